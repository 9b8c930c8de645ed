// Texts crossing between the model and the widgets.
#include "ui/uitext.h"

#include "codepages.h"
#include "core/codec.h"
#include "core/sysnames.h"

#include <QWidget>

#include <unordered_map>

namespace {

// The boxes (or windows) whose texts are another database's, with that
// database's text store; each leaves the table when it is destroyed (the
// table itself is never destroyed: a box may outlive the program's statics).
std::unordered_map<const QWidget*, int>& targetPages() {
    static auto* pages = new std::unordered_map<const QWidget*, int>;
    return *pages;
}

// text with CR LF (and a lone CR) as "\n".
QString widgetLines(QString s) {
    if (s.contains(QChar('\r'))) {
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        s.replace(QChar('\r'), QChar('\n'));
    }
    return s;
}

// raw with each "\n" as CR LF (a "\r\n" already there stays one break).
std::string modelLines(std::string raw) {
    if (raw.find('\n') == std::string::npos) return raw;
    std::string out;
    out.reserve(raw.size() + 8);
    for (const char c : raw) {
        if (c == '\n' && (out.empty() || out.back() != '\r')) out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

QString uiToWidget(std::string_view bytes) {
    // A file's name in a message or a log line keeps the letters the code
    // page lacks marked (glPathText); they are shown as the letters.
    QString s = bytes.find(kCodecUnfitMark) == std::string_view::npos || codecCodePage() == cp::kUtf8
                    ? codecToQString(bytes)
                    : codecMarkedToQString(bytes);
    return widgetLines(std::move(s));
}

std::string uiFromWidget(const QString& text) { return modelLines(codecFromQString(text)); }

QString uiToWidget(std::string_view bytes, int page) {
    return page == codecCodePage() ? uiToWidget(bytes) : widgetLines(codecToQString(bytes, page));
}

std::string uiFromWidget(const QString& text, int page) { return modelLines(codecFromQString(text, page)); }

void uiSetTargetPage(QWidget& box, int page) {
    auto& pages = targetPages();
    if (!pages.contains(&box))
        QObject::connect(&box, &QObject::destroyed, [key = &box] { targetPages().erase(key); });
    pages[&box] = page;
}

int uiTargetPage(const QWidget& box) {
    const auto& pages = targetPages();
    if (!pages.empty())
        for (const QWidget* w = &box; w; w = w->parentWidget())
            if (const auto it = pages.find(w); it != pages.end()) return it->second;
    return codecCodePage();
}
