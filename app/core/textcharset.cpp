// The character sets of text files (see textcharset.h).
#include "core/textcharset.h"

#include <QByteArray>

#include <algorithm>
#include <cctype>

#include "codepages.h"
#include "core/codec.h"

namespace {

// Works out the character set of a text file and converts between its bytes and QString.
// codecReadText lets the bytes decide first: when codecIsUtf8 accepts them, the given name is
// ignored; otherwise codecCharsetPage turns the name into a page. codecWriteText has no bytes to
// judge and goes by the name alone. codecCharsetNamedAfter picks such a name out of text, which
// must already be lower-case, as must the key. Nothing is kept between calls.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The number after prefix in name ("windows-1250" -> 1250); 0 when name is
// not prefix followed by digits alone.
int numberAfter(const std::string& name, std::string_view prefix) {
    // At most five digits pass, so n stays below 100000 and cannot overflow.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 || name.size() > prefix.size() + 5)
        return 0;
    int n = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(name[i])) == 0) return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

// With the key "charset", the text charset = "utf-8" gives utf-8. An occurrence without "=" or
// without a name after it is passed over, and the search goes on one character further.
std::string codecCharsetNamedAfter(std::string_view lowerText, std::string_view key) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; };
    const auto nameChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.' || c == ':';
    };
    for (size_t at = lowerText.find(key); at != std::string_view::npos; at = lowerText.find(key, at + 1)) {
        size_t i = at + key.size();
        while (i < lowerText.size() && blank(lowerText[i])) ++i;
        if (i >= lowerText.size() || lowerText[i] != '=') continue;
        ++i;
        while (i < lowerText.size() && (blank(lowerText[i]) || lowerText[i] == '"' || lowerText[i] == '\'')) ++i;
        const size_t from = i;
        while (i < lowerText.size() && nameChar(lowerText[i])) ++i;
        // A bracket expression ("[encoding]") is not a name.
        if (i > from) return std::string(lowerText.substr(from, i - from));
    }
    return {};
}

int codecCharsetPage(std::string_view name) {
    const std::string n = lower(name);
    if (n == "utf-8" || n == "utf8") return kCharsetUtf8;
    if (n == "iso-8859-1" || n == "latin1" || n == "latin-1") return kCharsetLatin1;
    for (std::string_view prefix : {std::string_view("windows-"), std::string_view("cp")})
        if (const int page = numberAfter(n, prefix); page != 0 && cp::isSupported(page)) return page;
    return 0;
}

// Empty and plain ASCII input count as UTF-8.
bool codecIsUtf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t more = 0;
        unsigned char low = 0x80;  // the range of the second byte
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0) low = 0xA0;   // overlong below U+0800
            if (c == 0xED) high = 0x9F;  // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0) low = 0x90;   // overlong below U+10000
            if (c == 0xF4) high = 0x8F;  // above U+10FFFF
        } else {
            return false;  // a continuation byte, C0, C1 or F5..FF
        }
        // The lead byte is still counted in size - i: with E2 as the second-last byte, 2 <= 2 ends
        // the check and keeps s[i + 2] from being read past the end.
        if (size - i <= more) return false;
        if (s[i + 1] < low || s[i + 1] > high) return false;
        for (size_t k = 2; k <= more; ++k)
            if (s[i + k] < 0x80 || s[i + k] > 0xBF) return false;
        i += more + 1;
    }
    return true;
}

QString codecReadText(std::string_view bytes, std::string_view charset) {
    // Text in a single-byte page seldom forms valid sequences by chance: in windows-1252 the byte
    // E9 before a plain letter already fails.
    if (codecIsUtf8(bytes)) {
        if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    const int page = codecCharsetPage(charset);
    if (page == kCharsetLatin1) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // The name utf-8 can arrive here only with bytes that failed the check, so it helps no more
    // than an unknown name, and both take the default page.
    return codecToQString(bytes, page == 0 || page == kCharsetUtf8 ? cp::kDefaultCodePage : page);
}

std::string codecReadStored(std::string_view bytes, std::string_view charset) {
    return codecFromQString(codecReadText(bytes, charset));
}

std::string codecWriteText(const QString& text, std::string_view charset) {
    // An unknown or empty name writes UTF-8 without a byte order mark, whereas codecReadText takes
    // the default page for it once the bytes are not UTF-8.
    const int page = codecCharsetPage(charset);
    QByteArray out;
    if (page == kCharsetLatin1) {
        out = text.toLatin1();
    } else if (page == 0 || page == kCharsetUtf8) {
        out = text.toUtf8();
    } else {
        return codecFromQString(text, page);
    }
    return std::string(out.constData(), static_cast<size_t>(out.size()));
}
