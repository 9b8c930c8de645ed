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

}  // namespace

std::string mlDeclaredCharset(std::string_view bytes, std::string_view contentType) {
    if (std::string named = codecCharsetNamedAfter(lowerAscii(contentType), "charset"); !named.empty()) return named;
    const std::string head = lowerAscii(bytes.substr(0, kMetaScanBytes));
    for (size_t at = head.find("<meta"); at != std::string::npos; at = head.find("<meta", at + 5)) {
        const size_t end = head.find('>', at);
        const std::string_view tag =
            std::string_view(head).substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (std::string named = codecCharsetNamedAfter(tag, "charset"); !named.empty()) return named;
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
