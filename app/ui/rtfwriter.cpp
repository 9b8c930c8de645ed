// The RTF writer: see rtfwriter.h.
#include "ui/rtfwriter.h"

#include "ui/rtfdoc.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include "codepages.h"

#include <cmath>
#include <vector>

namespace {

using rtfdoc::Char;
using rtfdoc::Para;

// The font character set of a code page.
int charSetOf(int codePage) {
    // Written as \fcharset beside each text font, so that a reader decodes the \'hh bytes in the
    // code page they were made with. Code pages not listed, 1252 among them, get 0.
    switch (codePage) {
    case 1250: return 238;
    case 1251: return 204;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1258: return 163;
    case 874: return 222;
    default: return 0;
    }
}

// Turns a document into RTF in one pass over its blocks. The body is collected first, because the
// font and colour tables fill up while runs are written, and write() then puts the header with the
// finished tables before it. cur_ and needSpace_ carry the state between the pieces, so an object
// serves for one write() call.
class Writer {
public:
    Writer(const QTextDocument& doc, int codePage)
        : doc_(doc), cp_(cp::isSupported(codePage) ? codePage : cp::kDefaultCodePage) {}

    std::string write() {
        // The first text's font is \f0, the default font.
        const QTextBlock firstBlock = doc_.begin();
        // Registered before anything else so that it gets index 0, the one \deff0 names. An empty
        // first paragraph supplies its block's character format instead.
        const QTextBlock::iterator firstRun = firstBlock.begin();
        fontIndex(rtfdoc::charOf(firstRun.atEnd() ? firstBlock.charFormat() : firstRun.fragment().charFormat(), doc_)
                      .font);
        body_ = "\\viewkind4\\uc1";
        bool first = true;
        Para prev;
        for (QTextBlock b = doc_.begin(); b.isValid(); b = b.next()) {
            const Para p = rtfdoc::paraOf(b);
            // Paragraph formatting carries over \par in RTF, so an equal paragraph needs no words.
            // A different one starts from \pard, which resets everything paraProps leaves out.
            if (first || !(p == prev)) {
                body_ += "\\pard";
                needSpace_ = true;
                if (p.bullet) {
                    bulletText();
                    body_ += "{\\*\\pn\\pnlvlblt\\pnf" + std::to_string(symbolFont()) +
                             "\\pnindent0{\\pntxtb\\'B7}}";
                    needSpace_ = false;
                }
                paraProps(p);
            } else if (p.bullet) {
                // The \pn group carries over with the formatting, but the bullet's fallback text
                // belongs to each paragraph.
                bulletText();
            }
            first = false;
            prev = p;
            bool any = false;
            for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                if (!frag.isValid()) continue;
                any = true;
                const QTextCharFormat f = frag.charFormat();
                charProps(rtfdoc::charOf(f, doc_));
                if (f.isImageFormat()) {
                    // Qt can join neighbouring pictures of equal format into one fragment, with
                    // one placeholder character for each, so the picture is written once per
                    // character.
                    for (int k = 0; k < frag.length(); ++k) picture(f.toImageFormat());
                } else {
                    text(frag.text());
                }
            }
            // An empty paragraph has no run, yet its character format sets the height of the blank
            // line.
            if (!any) charProps(rtfdoc::charOf(b.charFormat(), doc_));
            // The line break ends the control word, so text after it needs no space.
            body_ += "\\par\r\n";
            needSpace_ = false;
        }

        std::string out = "{\\rtf1\\ansi\\ansicpg" + std::to_string(cp_) + "\\deff0\\deflang1033{\\fonttbl";
        for (size_t i = 0; i < fonts_.size(); ++i) {
            // Charset 2 marks the symbol font, whose bullet byte B7 is not to be read in the
            // text's code page.
            const bool symbol = static_cast<int>(i) == symbol_;
            out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset" +
                   std::to_string(symbol ? 2 : charSetOf(cp_)) + ' ' + escaped(fonts_[i]) + ";}";
        }
        out += "}\r\n";
        if (!colors_.empty()) {
            // The lone semicolon is entry 0, the automatic colour that \cf0 and \highlight0 refer
            // to.
            out += "{\\colortbl ;";
            for (const QColor& c : colors_) {
                out += "\\red" + std::to_string(c.red()) + "\\green" + std::to_string(c.green()) + "\\blue" +
                       std::to_string(c.blue()) + ';';
            }
            out += "}\r\n";
        }
        out += body_;
        out += "}\r\n";
        return out;
    }

private:
    int fontIndex(const QString& name) {
        for (size_t i = 0; i < fonts_.size(); ++i) {
            // Passes over the bullet font, so text set in a font also called Symbol gets an entry
            // of its own with the text's character set.
            if (fonts_[i] == name && static_cast<int>(i) != symbol_) return static_cast<int>(i);
        }
        fonts_.push_back(name);
        return static_cast<int>(fonts_.size() - 1);
    }

    // Added on the first bullet only. Entries are just appended, so indexes already written into
    // the body stay right.
    int symbolFont() {
        if (symbol_ < 0) {
            fonts_.push_back(QStringLiteral("Symbol"));
            symbol_ = static_cast<int>(fonts_.size() - 1);
        }
        return symbol_;
    }

    int colorIndex(const QColor& c) {
        // Drops the alpha, which RTF cannot hold; colours differing only in it share an entry.
        const QRgb rgb = c.rgb();
        for (size_t i = 0; i < colors_.size(); ++i) {
            // One more than the vector index, because entry 0 is the automatic colour.
            if (colors_[i].rgb() == rgb) return static_cast<int>(i + 1);
        }
        colors_.push_back(QColor::fromRgb(rgb));
        return static_cast<int>(colors_.size());
    }

    // The space that ends a word is put off until text follows: "\b" then "abc" must become "\b
    // abc", while another backslash or a brace ends the word by itself.
    void word(const std::string& w) {
        body_ += '\\';
        body_ += w;
        needSpace_ = true;
    }

    void bulletText() {
        body_ += "{\\pntext\\f" + std::to_string(symbolFont()) + "\\'B7\\tab}";
        needSpace_ = false;
    }

    // Zero values and left alignment are left out because \pard, written just before, already set
    // them.
    void paraProps(const Para& p) {
        if (p.first != 0) word("fi" + std::to_string(p.first));
        if (p.left != 0) word("li" + std::to_string(p.left));
        if (p.right != 0) word("ri" + std::to_string(p.right));
        if (p.before != 0) word("sb" + std::to_string(p.before));
        if (p.after != 0) word("sa" + std::to_string(p.after));
        if (p.spacing != 0) {
            word("sl" + std::to_string(p.spacing));
            word(p.multiple ? "slmult1" : "slmult0");
        }
        if (p.align == 1) word("qr");
        if (p.align == 2) word("qc");
        if (p.align == 3) word("qj");
    }

    // Writes the changes from the current character formatting to c.
    void charProps(const Char& c) {
        if (c == cur_) return;
        if (c.color != cur_.color) word(c.color ? "cf" + std::to_string(colorIndex(*c.color)) : "cf0");
        if (c.back != cur_.back) word(c.back ? "highlight" + std::to_string(colorIndex(*c.back)) : "highlight0");
        if (c.underline != cur_.underline) word(c.underline ? "ul" : "ulnone");
        if (c.bold != cur_.bold) word(c.bold ? "b" : "b0");
        if (c.italic != cur_.italic) word(c.italic ? "i" : "i0");
        if (c.strike != cur_.strike) word(c.strike ? "strike" : "strike0");
        if (c.font != cur_.font) word("f" + std::to_string(fontIndex(c.font)));
        // \fs counts half points: 12 points become \fs24, and 8.25 becomes \fs17 by rounding.
        if (c.size != cur_.size) word("fs" + std::to_string(std::lround(c.size * 2)));
        if (c.offset != cur_.offset) {
            const long half = std::lround(std::abs(c.offset) / 10.0);
            word(c.offset < 0 ? "dn" + std::to_string(half) : "up" + std::to_string(half));
        }
        cur_ = c;
    }

    void text(const QString& t) {
        // Goes by UTF-16 units, so a character outside the basic plane is passed on as its two
        // surrogates.
        for (const QChar ch : t) {
            const char16_t u = ch.unicode();
            if (u == u'\t') {
                word("tab");
                continue;
            }
            if (u == 0x2028 || u == 0x000B) {
                word("line");
                continue;
            }
            // The picture placeholder, the paragraph separator and the remaining control
            // characters have no text form here and are dropped.
            if (u < 0x20 || u == 0xFFFC || u == 0x2029) continue;
            if (needSpace_) body_ += ' ';
            needSpace_ = false;
            appendChar(body_, u);
        }
    }

    void appendChar(std::string& out, char16_t u) const {
        // These three are RTF syntax and need a backslash even though they are plain ASCII.
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += static_cast<char>(u);
            return;
        }
        if (u >= 0x20 && u < 0x7F) {
            out += static_cast<char>(u);
            return;
        }
        const int b = cp::fromUnicode(cp_, u);
        if (b >= 0x20 && b < 0x7F && b != '\\' && b != '{' && b != '}') {
            out += static_cast<char>(b);
        } else if (b >= 0x80) {
            static const char kHex[] = "0123456789abcdef";
            // Always two digits: byte E9 becomes \'e9.
            out += "\\'";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += "\\u" + std::to_string(u > 32767 ? static_cast<int>(u) - 65536 : static_cast<int>(u)) + '?';
        }
    }

    std::string escaped(const QString& s) const {
        std::string out;
        for (const QChar ch : s) {
            // A semicolon would end the font's entry in the table early.
            if (ch.unicode() >= 0x20 && ch != u';') appendChar(out, ch.unicode());
        }
        return out;
    }

    void picture(const QTextImageFormat& f) {
        const QVariant res = doc_.resource(QTextDocument::ImageResource, QUrl(f.name()));
        QByteArray data;
        const char* kind = "pngblip";
        QSize pixels;
        // Stored PNG and JPEG bytes are embedded unchanged, which avoids encoding them again.
        // Clearing data for other formats sends them to the PNG conversion below.
        if (res.userType() == QMetaType::QByteArray) {
            data = res.toByteArray();
            QBuffer buf(&data);
            QImageReader reader(&buf);
            const QByteArray format = reader.format();
            pixels = reader.size();
            if (format == "jpeg" || format == "jpg") {
                kind = "jpegblip";
            } else if (format != "png") {
                data.clear();
            }
        }
        if (data.isEmpty()) {
            QImage image = res.value<QImage>();
            if (image.isNull() && res.userType() == QMetaType::QByteArray) image.loadFromData(res.toByteArray());
            // A picture that cannot be loaded or encoded leaves nothing in the body, as the group
            // is opened only after this.
            if (image.isNull()) return;
            QBuffer buf(&data);
            buf.open(QIODevice::WriteOnly);
            if (!image.save(&buf, "PNG")) return;
            kind = "pngblip";
            pixels = image.size();
        }
        // The goal is the displayed size in twips. Without a size in the format the picture's
        // pixels count at 96 dpi, 15 twips each: 100 pixels give 1500.
        const int32_t goalW = f.width() > 0 ? rtfdoc::dipToTwips(f.width()) : pixels.width() * 15;
        const int32_t goalH = f.height() > 0 ? rtfdoc::dipToTwips(f.height()) : pixels.height() * 15;
        if (needSpace_) body_ += ' ';
        body_ += "{\\pict\\" + std::string(kind) + "\\picw" + std::to_string(pixels.width()) + "\\pich" +
                 std::to_string(pixels.height()) + "\\picwgoal" + std::to_string(goalW) + "\\pichgoal" +
                 std::to_string(goalH) + "\r\n";
        const QByteArray hex = data.toHex();
        // 128 digits, or 64 bytes, a line; readers skip line breaks within the hex data.
        for (qsizetype i = 0; i < hex.size(); i += 128) {
            body_.append(hex.constData() + i, static_cast<size_t>(std::min<qsizetype>(128, hex.size() - i)));
            body_ += "\r\n";
        }
        body_ += '}';
        needSpace_ = false;
    }

    // The state before the first run: no font and size yet, every other
    // property at the RTF default.
    static Char initialChar() {
        Char c;
        c.font = QStringLiteral("\x01");
        c.size = -1;
        return c;
    }

    const QTextDocument& doc_;
    int cp_;
    // The position in this vector is the number used in \f, so entries must not be removed or
    // reordered.
    std::vector<QString> fonts_;
    int symbol_ = -1;
    std::vector<QColor> colors_;
    std::string body_;
    Char cur_ = initialChar();
    // True while the body ends in a control word that following text would run into.
    bool needSpace_ = false;
};

}  // namespace

std::string rtfWrite(const QTextDocument& doc, int codePage) {
    Writer w(doc, codePage);
    return w.write();
}
