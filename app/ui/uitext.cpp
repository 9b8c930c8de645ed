// Texts crossing between the model and the widgets.
#include "ui/uitext.h"

#include "codepages.h"
#include "core/codec.h"
#include "core/sysnames.h"

#include <QVariant>
#include <QWidget>

namespace {

// Property of a box whose text is another database's: its text store.
constexpr const char* kTargetPage = "kzmTargetPage";
// Whether any box was given one (until then no box is looked at).
bool gAnyTargetPage = false;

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
    gAnyTargetPage = true;
    box.setProperty(kTargetPage, page);
}

int uiTargetPage(const QWidget& box) {
    if (!gAnyTargetPage) return codecCodePage();
    for (const QWidget* w = &box; w; w = w->parentWidget())
        if (const QVariant page = w->property(kTargetPage); page.isValid()) return page.toInt();
    return codecCodePage();
}
