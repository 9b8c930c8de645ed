// The stored form of rich-text values (see richvalue.h).
#include "records/richvalue.h"

#include <QString>

#include "core/codec.h"

namespace {

constexpr char kRichMark = '\x08';

// The RTF code page: the database's single-byte page (a database storing
// UTF-8 writes its letters as \uN, as the rich-text box does).
int rtfCodePage() {
    const int page = codecCodePage();
    return page == 65001 ? 1252 : page;
}

void appendHex(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\'";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
}

// One character of the text into the RTF body.
void appendChar(std::string& out, QChar c, int page) {
    const char16_t u = c.unicode();
    if (u == '\\' || u == '{' || u == '}') {
        out += '\\';
        out += static_cast<char>(u);
    } else if (u == '\t') {
        out += "\\tab ";
    } else if (u < 0x80) {
        out += static_cast<char>(u);
    } else {
        const std::string byte = codecFromQString(QString(c), page);
        if (byte.size() == 1 && codecToQString(byte, page) == QString(c)) {
            appendHex(out, static_cast<unsigned char>(byte[0]));
        } else {
            // A letter the code page lacks: its UTF-16 unit, "?" for readers
            // that do not know \u.
            out += "\\u" + std::to_string(static_cast<int16_t>(u)) + '?';
        }
    }
}

}  // namespace

bool adIsRichTextStored(std::string_view value) {
    const size_t at = value.find(kRichMark);
    return at != std::string_view::npos && value.substr(at + 1, 5) == "{\\rtf";
}

std::string adRichTextStored(std::string_view plain, const FontRec* font) {
    if (plain.empty() || adIsRichTextStored(plain)) return std::string(plain);
    const int page = rtfCodePage();
    std::string rtf = "{\\rtf1\\ansi\\ansicpg" + std::to_string(page) + "\\deff0\\deflang1033";
    std::string chars;
    if (font && !font->name.empty()) {
        // The font's name is a stored text too: its letters as the text's.
        std::string name;
        for (const QChar c : codecToQString(font->name)) appendChar(name, c, page);
        rtf += "{\\fonttbl{\\f0\\fnil\\fcharset0 " + name + ";}}";
        chars = "\\f0";
    }
    if (font && font->size > 0) chars += "\\fs" + std::to_string(font->size * 2);
    if (font && font->bold) chars += "\\b";
    if (font && font->italic) chars += "\\i";
    rtf += "\r\n\\viewkind4\\uc1\\pard" + chars + ' ';
    const QString text = codecToQString(plain);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) continue;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            rtf += "\\par\r\n";
        else
            appendChar(rtf, c, page);
    }
    rtf += "\\par\r\n}\r\n";
    return std::string(plain) + kRichMark + rtf;
}

std::string_view adRichTextPlain(std::string_view value) {
    const size_t at = value.find(kRichMark);
    return at == std::string_view::npos ? value : value.substr(0, at);
}
