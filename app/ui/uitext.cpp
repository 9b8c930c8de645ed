// Texts crossing between the model and the widgets.
#include "ui/uitext.h"

#include "codepages.h"
#include "core/codec.h"
#include "core/sysnames.h"

QString uiToWidget(std::string_view bytes) {
    // A file's name in a message or a log line keeps the letters the code
    // page lacks marked (glPathText); they are shown as the letters.
    QString s = bytes.find(kCodecUnfitMark) == std::string_view::npos || codecCodePage() == cp::kUtf8
                    ? codecToQString(bytes)
                    : codecMarkedToQString(bytes);
    if (s.contains(QChar('\r'))) {
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        s.replace(QChar('\r'), QChar('\n'));
    }
    return s;
}

std::string uiFromWidget(const QString& text) {
    std::string raw = codecFromQString(text);
    if (raw.find('\n') == std::string::npos) return raw;
    std::string out;
    out.reserve(raw.size() + 8);
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '\n') {
            // A "\r\n" already in the widget text stays one line break.
            if (out.empty() || out.back() != '\r') out += '\r';
            out += '\n';
        } else {
            out += c;
        }
    }
    return out;
}
