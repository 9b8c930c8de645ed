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

std::string toDeclareHtmlCharset(std::string page, const std::string& charset, const std::string& path) {
    const std::string name = lower(path);
    auto endsWith = [&name](const std::string& tail) {
        return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (!endsWith(".htm") && !endsWith(".html")) return page;
    const std::string low = lower(page);
    if (!codecCharsetNamedAfter(low, "charset").empty()) return page;
    const std::string declared = codecCharsetPage(charset) == 0 ? std::string("utf-8") : charset;
    const std::string meta = "<meta charset=\"" + declared + "\">";
    // After the <head> tag ("<head>" or "<head ...>", never "<header>"),
    // else in a head of its own after the <html> tag; a fragment without
    // either is left as written.
    auto tagEnd = [&low](const char* tag) -> size_t {
        const size_t n = std::char_traits<char>::length(tag);
        for (size_t at = low.find(tag); at != std::string::npos; at = low.find(tag, at + n)) {
            const char after = at + n < low.size() ? low[at + n] : '\0';
            if (after != '>' && !std::isspace(static_cast<unsigned char>(after))) continue;
            const size_t close = low.find('>', at);
            return close == std::string::npos ? close : close + 1;
        }
        return std::string::npos;
    };
    if (const size_t head = tagEnd("<head"); head != std::string::npos) {
        page.insert(head, meta);
        return page;
    }
    const size_t html = tagEnd("<html");
    if (html == std::string::npos) return page;
    page.insert(html, "<head>" + meta + "</head>");
    return page;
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

QString toOutputUnfitText(const QString& unfit, const std::string& charset) {
    QStringList each;
    for (qsizetype i = 0; i < unfit.size(); ++i) {
        const bool pair = unfit[i].isHighSurrogate() && i + 1 < unfit.size();
        each << unfit.mid(i, pair ? 2 : 1);
        if (pair) ++i;
    }
    return QStringLiteral("The character set %1 that the export writes has no %2: nothing was written. "
                          "Choose UTF-8 (or a character set that has these letters) for the export.")
        .arg(QString::fromStdString(charset), each.join(QLatin1Char(' ')));
}
