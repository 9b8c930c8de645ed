// The text of a fetched web page by its declared character set (see
// webpagetext.h).
#include "mail/webpagetext.h"

#include <algorithm>
#include <cctype>

#include "core/codec.h"
#include "core/sysservices.h"
#include "core/textcharset.h"

namespace {

// A page names its character set within its head; this many bytes are
// looked through for the meta tags.
constexpr size_t kMetaScanBytes = 4096;

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The value after the first "charset" followed by "=" in s (lower case):
// blanks and one quote skipped, letters, digits and ".-_:" taken.
std::string charsetParameter(std::string_view s) {
    for (size_t at = s.find("charset"); at != std::string_view::npos; at = s.find("charset", at + 1)) {
        size_t i = at + 7;
        while (i < s.size() && isBlank(s[i])) ++i;
        if (i >= s.size() || s[i] != '=') continue;
        ++i;
        while (i < s.size() && isBlank(s[i])) ++i;
        if (i < s.size() && (s[i] == '"' || s[i] == '\'')) ++i;
        const size_t from = i;
        while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) != 0 || s[i] == '-' || s[i] == '_' ||
                                s[i] == '.' || s[i] == ':'))
            ++i;
        if (i > from) return std::string(s.substr(from, i - from));
    }
    return {};
}

}  // namespace

std::string mlDeclaredCharset(std::string_view bytes, std::string_view contentType) {
    if (std::string named = charsetParameter(lowerAscii(contentType)); !named.empty()) return named;
    const std::string head = lowerAscii(bytes.substr(0, kMetaScanBytes));
    for (size_t at = head.find("<meta"); at != std::string::npos; at = head.find("<meta", at + 5)) {
        const size_t end = head.find('>', at);
        const std::string_view tag =
            std::string_view(head).substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (std::string named = charsetParameter(tag); !named.empty()) return named;
    }
    return {};
}

QString mlWebPageText(std::string_view bytes, std::string_view contentType) {
    // The database's single-byte code page, for a page that declares no
    // set the program knows and is not UTF-8.
    const std::string fallback = sysCharsetName();
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return codecReadText(bytes, fallback);
    const int page = codecCharsetPage(mlDeclaredCharset(bytes, contentType));
    if (page == kCharsetLatin1) return codecToQString(bytes, 1252);
    if (page != 0 && page != kCharsetUtf8) return codecToQString(bytes, page);
    // UTF-8 when declared and valid, or when undeclared and valid; a page
    // that declares UTF-8 but is not falls back as one declaring nothing.
    return codecReadText(bytes, fallback);
}
