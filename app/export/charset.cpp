// The character set of an export's text files (see charset.h).
#include "export/charset.h"

#include <algorithm>
#include <cctype>

#include <QStringList>

#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textcharset.h"

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

std::string toOutputCharset(const TextOutTemplate& t) {
    std::string named = lower(ParGet(t.settings, "charset"));
    for (size_t p = 0; named.empty() && p < t.parts.size(); ++p) {
        const std::string text = lower(t.parts[p]);
        named = codecCharsetNamedAfter(text, "charset");
        if (named.empty()) named = codecCharsetNamedAfter(text, "encoding");
    }
    return named.empty() ? std::string("utf-8") : named;
}

std::string toEncodeOutput(std::string bytes, const std::string& charset) {
    // Texts already in the named code page are written as they are.
    const int page = codecCodePage();
    const int target = codecCharsetPage(charset);
    if (target == page) return bytes;
    // So are texts of ASCII bytes alone from a Windows code page into
    // UTF-8 or Latin-1: every one of them reads as the same character and
    // is written as the same byte.
    const bool asciiKept =
        (target == 0 || target == kCharsetUtf8 || target == kCharsetLatin1) && codecKeepsAscii(page);
    if (asciiKept && codecIsAscii(bytes)) return bytes;
    return codecWriteText(codecToQString(bytes), charset);
}

QString toOutputUnfit(const std::string& bytes, const std::string& charset) {
    const int target = codecCharsetPage(charset);
    if (target == 0 || target == kCharsetUtf8 || codecIsAscii(bytes)) return {};
    const QString text = codecToQString(bytes);
    if (target != kCharsetLatin1) return codecUnfit(text, target);
    QString out;
    for (const QChar c : text)
        if (c.unicode() > 0xFF && !out.contains(c)) out += c;
    return out;
}

void toTellOutputUnfit(const QString& unfit, const std::string& charset) {
    QStringList each;
    for (qsizetype i = 0; i < unfit.size(); ++i) {
        const bool pair = unfit[i].isHighSurrogate() && i + 1 < unfit.size();
        each << unfit.mid(i, pair ? 2 : 1);
        if (pair) ++i;
    }
    suMsgBoxText(QStringLiteral("The character set %1 that the export writes has no %2: nothing was written. "
                                "Choose UTF-8 (or a character set that has these letters) for the export.")
                     .arg(QString::fromStdString(charset), each.join(QLatin1Char(' '))),
                 vbExclamation);
}
