// Texts crossing between the model and the widgets.
#include "ui/uitext.h"

#include "core/codec.h"

QString uiToWidget(std::string_view bytes) {
    QString s = codecToQString(bytes);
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
