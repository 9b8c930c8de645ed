// The character set of an export's text files (see charset.h).
#include "export/charset.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cctype>

#include "core/codec.h"
#include "core/partext.h"

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool nameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.' || c == ':';
}

// The value after the first key (already in lower case) in text; "" when
// the key is absent or holds no name.
std::string valueAfter(const std::string& lowerText, const std::string& key) {
    size_t at = lowerText.find(key);
    while (at != std::string::npos) {
        size_t i = at + key.size();
        while (i < lowerText.size() && (lowerText[i] == ' ' || lowerText[i] == '"' || lowerText[i] == '\'')) ++i;
        size_t end = i;
        while (end < lowerText.size() && nameChar(lowerText[end])) ++end;
        // A bracket expression ("[encoding]") is not a name.
        if (end > i) return lowerText.substr(i, end - i);
        at = lowerText.find(key, at + key.size());
    }
    return {};
}

// The code page of "windows-N" or "cpN"; 0 for any other name.
int codePageOf(const std::string& name) {
    for (const char* prefix : {"windows-", "cp"}) {
        const std::string p = prefix;
        if (name.rfind(p, 0) == 0 && name.size() > p.size() &&
            std::all_of(name.begin() + static_cast<std::ptrdiff_t>(p.size()), name.end(),
                        [](unsigned char c) { return std::isdigit(c) != 0; }))
            return std::stoi(name.substr(p.size()));
    }
    return 0;
}

}  // namespace

std::string toOutputCharset(const TextOutTemplate& t) {
    std::string named = lower(ParGet(t.settings, "charset"));
    for (size_t p = 0; named.empty() && p < t.parts.size(); ++p) {
        const std::string text = lower(t.parts[p]);
        named = valueAfter(text, "charset=");
        if (named.empty()) named = valueAfter(text, "encoding=");
    }
    return named.empty() ? std::string("utf-8") : named;
}

std::string toEncodeOutput(const std::string& bytes, const std::string& charset) {
    const QString text = codecToQString(bytes);
    if (const int codePage = codePageOf(charset); codePage == 874 || (codePage >= 1250 && codePage <= 1258)) {
        if (codePage == codecCodePage()) return bytes;
        return codecFromQString(text, codePage);
    }
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "latin-1") {
        const QByteArray out = text.toLatin1();
        return std::string(out.constData(), static_cast<size_t>(out.size()));
    }
    const QByteArray out = text.toUtf8();
    return std::string(out.constData(), static_cast<size_t>(out.size()));
}
