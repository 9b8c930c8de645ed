// The RTF reader: a tokenizer over the bytes, a stack of group states and a
// list of paragraphs of formatted runs, turned into a QTextDocument at the
// end. See rtfreader.h.
#include "ui/rtfreader.h"

#include "ui/rtfdoc.h"

#include <QBrush>
#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include "codepages.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using rtfdoc::Para;

// Reads RTF in one pass and builds the document only after the input is used up. parse hands each
// control word, symbol or byte on according to the destination of the innermost group, and body
// characters meet in unicode, which adds them to the current paragraph until endPara files it.
// Fonts, colours and pictures are collected in tables that runs refer to by number, and charFormat
// resolves the numbers while build writes the document. Damage clears a flag and reading goes on,
// so the text that could be read still arrives. A Reader holds the state of one input and serves
// for one read.
constexpr size_t kMaxDepth = 512;         // deeper groups share their parent's state
constexpr int32_t kMaxLength = 31680;     // 22 inches in twips
constexpr int kMaxHalfPoints = 3276;      // 1638 points

int32_t clampLen(int32_t v) { return std::clamp(v, -kMaxLength, kMaxLength); }

// Where the content of a group goes. Text is the body, PnText the written-out bullet or number of
// a paragraph, Pn yields just the bullet flag, and Skip drops everything. Inner groups start with
// a copy of the outer state, so they inherit the destination.
enum class Dest { Text, FontTable, ColorTable, Skip, PnText, Pn, Pict };

// Character formatting in RTF's own terms: font and colour numbers, and half-points for fs. The
// numbers stay unresolved until build, font -1 means the document's default font, and colour 0
// means none is applied.
struct CharState {
    int font = -1;
    int fs = 24;
    bool b = false;
    bool i = false;
    bool ul = false;
    bool strike = false;
    int32_t offset = 0;
    int cf = 0;
    int bg = 0;
    friend bool operator==(const CharState&, const CharState&) = default;
};

// What a brace saves and restores. An opening brace copies the innermost state and the closing one
// drops the copy, so formatting set inside a group ends with it.
struct State {
    Dest dest = Dest::Text;
    CharState ch;
    Para pa;
    int uc = 1;
};

struct Font {
    QString name;
    int charset = 0;
};

// An entry of the colour table. It stays automatic when none of red, green and blue was given for
// it, and is then not applied to text.
struct Color {
    QColor color;
    bool automatic = true;
};

struct Picture {
    // The encoded PNG or JPEG bytes as read, not the decoded image.
    QByteArray data;
    double width = 0;   // dip
    double height = 0;  // dip
};

struct Run {
    QString text;
    CharState ch;
    // Index into pictures_, or -1 for a run of text. A picture run has no text.
    int picture = -1;
};

struct Paragraph {
    std::vector<Run> runs;
    Para pa;
    QString fallback;  // bullet or number text of a \pntext group
    CharState fallbackCh;
    CharState endCh;   // character format at the paragraph's end
    // Formatting alone does not make a paragraph: endCh and pa are left out, so read adds no extra
    // paragraph after a final \par.
    bool empty() const { return runs.empty() && fallback.isEmpty(); }
};

class Reader {
public:
    Reader(std::string_view in, int codePage)
        : in_(in), ansiCp_(cp::isSupported(codePage) ? codePage : cp::kDefaultCodePage) {}

    RtfReadResult read(QTextDocument& doc) {
        parse();
        // Text after the last \par has not been filed by endPara. "a\par b" gives two paragraphs,
        // "a\par" one.
        if (!cur_.empty()) paras_.push_back(std::move(cur_));
        build(doc);
        return {wellFormed_};
    }

private:
    State& st() { return stack_.back(); }

    void parse() {
        // A missing header is only noted; the input is still parsed.
        wellFormed_ = in_.substr(0, 5) == "{\\rtf";
        bool started = false;
        while (pos_ < in_.size()) {
            const char c = in_[pos_++];
            if (c == '{') {
                skip_ = 0;
                ignorable_ = false;
                if (stack_.size() < kMaxDepth) {
                    stack_.push_back(st());
                } else {
                    // Past the depth limit braces are only counted, so that the closing ones still
                    // pair up and the stack stays bounded.
                    ++overflow_;
                }
                started = true;
            } else if (c == '}') {
                skip_ = 0;
                popGroup();
                // The outermost group has closed, and what follows it is ignored. started keeps a
                // stray closing brace before the first group from ending the parse.
                if (started && stack_.size() == 1 && overflow_ == 0) break;
            } else if (c == '\\') {
                control();
            } else if (c != '\r' && c != '\n') {
                byte(static_cast<unsigned char>(c), false);
            }
        }
        // Groups still open at the end mean truncated input.
        if (stack_.size() != 1 || overflow_ != 0) wellFormed_ = false;
    }

    void popGroup() {
        if (overflow_ > 0) {
            --overflow_;
            return;
        }
        // The base state must stay on the stack, since st() needs one. An unmatched closing brace
        // is noted and dropped.
        if (stack_.size() <= 1) {
            wellFormed_ = false;
            return;
        }
        // Copied before the pop, because the decisions below need both the closed group and the
        // one around it.
        const State child = st();
        stack_.pop_back();
        State& parent = st();
        // Catches a font name that its group ended without a semicolon.
        if (child.dest == Dest::FontTable) commitFontName();
        // The closing brace would otherwise discard the bullet flag, although \pn describes the
        // paragraph outside the group. Comparing destinations makes this happen at the outermost
        // Pn group, not at groups nested in it.
        if (child.dest == Dest::Pn && parent.dest != Dest::Pn) parent.pa.bullet = child.pa.bullet;
        // Nested groups inside a picture share its data, so it is finished once, when the
        // outermost one closes.
        if (child.dest == Dest::Pict && parent.dest != Dest::Pict) finishPicture();
    }

    // A control word or symbol; pos_ is just after the backslash.
    void control() {
        if (pos_ >= in_.size()) {
            wellFormed_ = false;
            return;
        }
        const char c = in_[pos_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            symbol(c);
            return;
        }
        const size_t start = pos_;
        while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_]))) ++pos_;
        // pos_ moves past the whole word, but only 32 characters are compared with the known
        // names.
        const std::string_view word = in_.substr(start, std::min<size_t>(pos_ - start, 32));
        bool hasParam = false;
        int64_t value = 0;
        bool negative = false;
        // A minus sign belongs to the parameter only when a digit follows; otherwise it is text.
        if (pos_ + 1 < in_.size() && in_[pos_] == '-' && std::isdigit(static_cast<unsigned char>(in_[pos_ + 1]))) {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
            hasParam = true;
            // The cap keeps a long row of digits from overflowing, while still lying far outside
            // the final 32-bit clamp.
            value = std::min<int64_t>(value * 10 + (in_[pos_] - '0'), int64_t{1} << 40);
            ++pos_;
        }
        // One space after a control word is its delimiter and not text; a second space is.
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        // The range leaves out INT32_MIN, so no font number from the input can equal kNoFont.
        const int32_t param = static_cast<int32_t>(std::clamp<int64_t>(negative ? -value : value, -2147483647, 2147483647));
        // \* holds for the next control word alone, hence it is taken and cleared before anything
        // can return.
        const bool wasIgnorable = ignorable_;
        ignorable_ = false;
        // Comes before the Skip test because the raw bytes may contain braces and backslashes.
        // They must be jumped over even in a skipped group, or the group nesting would go wrong.
        if (word == "bin") {
            binary(hasParam ? param : 0);
            return;
        }
        if (st().dest == Dest::Skip) return;
        if (skip_ > 0) {
            --skip_;
            return;
        }
        // Known destinations are tried first, so that \*\pn is read. An unknown word after \* then
        // drops the rest of its group.
        if (destination(word)) return;
        if (wasIgnorable) {
            st().dest = Dest::Skip;
            return;
        }
        keyword(word, hasParam, param);
    }

    void symbol(char c) {
        switch (c) {
        case '\'': {
            int v = 0;
            for (int k = 0; k < 2; ++k) {
                const int d = pos_ < in_.size() ? hexDigit(in_[pos_]) : -1;
                // The offending character is not consumed and is read next as ordinary input.
                if (d < 0) {
                    wellFormed_ = false;
                    return;
                }
                // Two digits make the byte: \'e9 is 14 * 16 + 9 = 233.
                v = v * 16 + d;
                ++pos_;
            }
            byte(static_cast<unsigned char>(v), true);
            return;
        }
        case '*':
            ignorable_ = true;
            return;
        case '\\':
        case '{':
        case '}':
            byte(static_cast<unsigned char>(c), true);
            return;
        case '\r':
        case '\n':
            // A backslash before a line end means the same as \par.
            if (st().dest == Dest::Text && skip_ == 0) endPara();
            return;
        default:
            break;
        }
        if (st().dest == Dest::Skip) return;
        if (skip_ > 0) {
            --skip_;
            return;
        }
        if (c == '~') unicode(0x00A0);
        // The non-breaking hyphen becomes a plain one. Symbols not listed here, such as the
        // optional hyphen, add nothing.
        if (c == '_') unicode(u'-');
        if (c == '\t') unicode(u'\t');
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Destination words; true when word is one.
    bool destination(std::string_view word) {
        // Groups whose text does not belong in the body. Listing them drops them even when no \*
        // stands before the word.
        static constexpr std::string_view kSkipped[] = {
            "stylesheet", "info", "header", "footer", "headerl", "headerr", "headerf", "footerl",
            "footerr", "footerf", "footnote", "annotation", "fldinst", "filetbl", "revtbl",
            "rsidtbl", "listtable", "listoverridetable", "xmlnstbl", "themedata",
            "colorschememapping", "datastore", "latentstyles", "generator", "template", "docvar",
            "pgdsctbl", "mmathPr", "ftnsep", "ftnsepc", "aftnsep", "aftnsepc", "nonshppict",
            "pntxtb", "pntxta", "objdata", "objclass", "atnid", "atnauthor", "bkmkstart", "bkmkend",
            "userprops", "private", "pnseclvl", "listpicture"};
        State& s = st();
        if (word == "fonttbl") {
            s.dest = Dest::FontTable;
        } else if (word == "colortbl") {
            s.dest = Dest::ColorTable;
            resetColor();
        } else if (word == "pntext" || word == "listtext") {
            // Number text counts only directly in the body; elsewhere, as inside \pn, it is
            // dropped.
            s.dest = s.dest == Dest::Text ? Dest::PnText : Dest::Skip;
            if (s.dest == Dest::PnText) {
                // A paragraph keeps one fallback, so a later group replaces the earlier text.
                cur_.fallback.clear();
                cur_.fallbackCh = s.ch;
            }
        } else if (word == "pn") {
            s.dest = Dest::Pn;
        } else if (word == "pict") {
            // A second \pict inside a picture is skipped, so that its digits do not mix with the
            // data being collected in the single pict_.
            if (s.dest == Dest::Pict) {
                s.dest = Dest::Skip;
            } else {
                s.dest = Dest::Pict;
                pict_ = PictState{};
            }
        } else if (word == "shppict") {
            // The picture inside is read as any other.
        } else if (std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped)) {
            s.dest = Dest::Skip;
        } else {
            return false;
        }
        return true;
    }

    void keyword(std::string_view w, bool hasParam, int32_t p) {
        State& s = st();
        // Toggle words switch on without a parameter or with a nonzero one: \b and \b1 on, \b0
        // off.
        const bool on = !hasParam || p != 0;
        switch (s.dest) {
        case Dest::FontTable:
            if (w == "f") {
                // A pending name belongs to the previous font, so it must be committed before
                // curFont_ changes.
                commitFontName();
                curFont_ = p;
                // An entry that already exists is left as it is, with its name and charset.
                fonts_.try_emplace(curFont_);
            } else if (w == "fcharset" && curFont_ != kNoFont) {
                fonts_[curFont_].charset = p;
            }
            return;
        case Dest::ColorTable:
            if (w == "red" || w == "green" || w == "blue") {
                const int v = std::clamp(p, 0, 255);
                if (w == "red") color_.setRed(v);
                if (w == "green") color_.setGreen(v);
                if (w == "blue") color_.setBlue(v);
                colorSet_ = true;
            }
            return;
        case Dest::Pict:
            pictKeyword(w, p);
            return;
        case Dest::Pn:
            if (w == "pnlvlblt") s.pa.bullet = true;
            if (w == "pnlvlbody" || w == "pnlvlcont" || w == "pnlvl") s.pa.bullet = false;
            return;
        case Dest::Skip:
            return;
        case Dest::Text:
        case Dest::PnText:
            break;
        }
        // Document.
        if (w == "ansicpg") {
            if (cp::isSupported(p)) ansiCp_ = p;
        } else if (w == "deff") {
            deff_ = p;
        } else if (w == "uc") {
            s.uc = std::clamp(p, 0, 16);
        } else if (w == "u") {
            unicode(p < 0 ? p + 65536 : p);
            // Set after the character itself has been added, since unicode does not look at skip_
            // and the fallback follows.
            skip_ = s.uc;
        }
        // Characters.
        else if (w == "plain") {
            s.ch = CharState{};
        } else if (w == "f") {
            s.ch.font = p;
        } else if (w == "fs") {
            // Half-points: \fs27 is 13.5 points, and 24 (12 points) stands in for a missing
            // parameter.
            s.ch.fs = hasParam ? std::clamp(p, 2, kMaxHalfPoints) : 24;
        } else if (w == "b") {
            s.ch.b = on;
        } else if (w == "i") {
            s.ch.i = on;
        } else if (w == "strike") {
            s.ch.strike = on;
        } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "ulwave" || w == "uldash" ||
                   w == "ulth" || w == "uldashd" || w == "uldashdd" || w == "ulhwave" || w == "ulldash" ||
                   w == "ulthd" || w == "ulthdash") {
            s.ch.ul = on;
        } else if (w == "ulnone") {
            s.ch.ul = false;
        } else if (w == "up") {
            s.ch.offset = 10 * std::clamp(hasParam ? p : 6, -3276, 3276);
        } else if (w == "dn") {
            s.ch.offset = -10 * std::clamp(hasParam ? p : 6, -3276, 3276);
        } else if (w == "nosupersub") {
            s.ch.offset = 0;
        } else if (w == "cf") {
            s.ch.cf = p;
        } else if (w == "cb" || w == "highlight") {
            s.ch.bg = p;
        }
        // Paragraphs.
        else if (w == "pard") {
            // Also ends a bullet, because the flag is part of Para.
            s.pa = Para{};
        } else if (w == "ql") {
            s.pa.align = 0;
        } else if (w == "qr") {
            s.pa.align = 1;
        } else if (w == "qc") {
            s.pa.align = 2;
        } else if (w == "qj") {
            s.pa.align = 3;
        } else if (w == "li") {
            s.pa.left = clampLen(p);
        } else if (w == "fi") {
            s.pa.first = clampLen(p);
        } else if (w == "ri") {
            s.pa.right = clampLen(p);
        } else if (w == "sa") {
            s.pa.after = std::max(0, clampLen(p));
        } else if (w == "sb") {
            s.pa.before = std::max(0, clampLen(p));
        } else if (w == "sl") {
            s.pa.spacing = clampLen(p);
            // \sl starts as a length in twips and \slmult turns it into 240ths of a line, so the
            // order matters: \sl360\slmult1 is one and a half lines.
            s.pa.multiple = false;
        } else if (w == "slmult") {
            s.pa.multiple = on;
        } else if (w == "pnlvlblt") {
            s.pa.bullet = true;
        }
        // Special characters.
        else if (w == "par" || w == "sect" || w == "page" || w == "row") {
            // Inside the number text a paragraph end is ignored; it would file the paragraph too
            // early.
            if (s.dest == Dest::Text) endPara();
        } else if (w == "line") {
            unicode(0x2028);
        } else if (w == "tab" || w == "cell") {
            unicode(u'\t');
        } else if (w == "emdash") {
            unicode(0x2014);
        } else if (w == "endash") {
            unicode(0x2013);
        } else if (w == "emspace" || w == "enspace") {
            unicode(u' ');
        } else if (w == "bullet") {
            unicode(0x2022);
        } else if (w == "lquote") {
            unicode(0x2018);
        } else if (w == "rquote") {
            unicode(0x2019);
        } else if (w == "ldblquote") {
            unicode(0x201C);
        } else if (w == "rdblquote") {
            unicode(0x201D);
        }
    }

    // \binN: n raw bytes follow.
    void binary(int32_t n) {
        // Bounded by what is left, so a count larger than the input cannot move pos_ past its end.
        const size_t count = std::min<size_t>(n > 0 ? static_cast<size_t>(n) : 0, in_.size() - pos_);
        if (count < static_cast<size_t>(std::max(n, 0))) wellFormed_ = false;
        // Raw bytes join the picture directly, without the hex decoding that byte does.
        if (st().dest == Dest::Pict) pict_.data.append(in_.data() + pos_, static_cast<qsizetype>(count));
        pos_ += count;
    }

    // A byte of text (plain or \'hh).
    void byte(unsigned char b, bool escaped) {
        State& s = st();
        if (s.dest == Dest::Skip) return;
        if (skip_ > 0) {
            --skip_;
            return;
        }
        switch (s.dest) {
        case Dest::Text:
        case Dest::PnText:
            // Each byte is decoded on its own, in the code page of the current font. The font
            // table must therefore come before the text that uses it.
            unicode(cp::toUnicode(codePageOf(s.ch.font), b));
            return;
        case Dest::FontTable:
            // An unescaped semicolon ends a name; one written as \'3b is part of it.
            if (b == ';' && !escaped) {
                commitFontName();
            } else {
                fontName_ += QChar(cp::toUnicode(ansiCp_, b));
            }
            return;
        case Dest::ColorTable:
            if (b == ';') {
                // The semicolon closes an entry, whose position is its number: ";\red255;" gives
                // entry 0 automatic and entry 1 red.
                Color c;
                c.automatic = !colorSet_;
                c.color = color_;
                colors_.push_back(c);
                resetColor();
            }
            return;
        case Dest::Pict: {
            // Picture data is hex digits; line ends and other characters between them are passed
            // over.
            const int d = escaped ? -1 : hexDigit(static_cast<char>(b));
            if (d < 0) return;
            // The first digit waits in half until the second comes, perhaps after a line break: 4
            // then D gives the byte 0x4D.
            if (pict_.half < 0) {
                pict_.half = d;
            } else {
                pict_.data.append(static_cast<char>(pict_.half * 16 + d));
                pict_.half = -1;
            }
            return;
        }
        default:
            return;
        }
    }

    // A character of text in the current destination.
    void unicode(int32_t u) {
        State& s = st();
        if (u <= 0 || u > 0xFFFF) return;
        const char16_t c = static_cast<char16_t>(u);
        // Control characters other than tab, and codes that QTextDocument uses for structure, such
        // as U+2029 for a paragraph end and U+FFFC for a picture, must not enter as text.
        if ((c < 0x20 && c != u'\t') || c == 0x2029 || c == 0xFFFC || (c >= 0xFDD0 && c <= 0xFDEF) ||
            c == 0xFFFE || c == 0xFFFF) {
            return;
        }
        if (s.dest == Dest::PnText) {
            cur_.fallback += QChar(c);
            return;
        }
        if (s.dest == Dest::FontTable) {
            fontName_ += QChar(c);
            return;
        }
        if (s.dest != Dest::Text) return;
        // Equal formatting extends the last run. A picture run is never extended, as it must stay
        // free of text.
        if (cur_.runs.empty() || cur_.runs.back().picture >= 0 || !(cur_.runs.back().ch == s.ch)) {
            cur_.runs.push_back(Run{QString(), s.ch, -1});
        }
        cur_.runs.back().text += QChar(c);
        // Keeps the paragraph formatting up to date in case the input ends without a \par.
        cur_.pa = s.pa;
    }

    void endPara() {
        // The formatting in force at the paragraph's end applies to all of it, even when it was
        // set after the text.
        cur_.pa = st().pa;
        cur_.endCh = st().ch;
        paras_.push_back(std::move(cur_));
        // A moved-from paragraph has no dependable content, so the next one starts from a fresh
        // value.
        cur_ = Paragraph{};
    }

    int codePageOf(int font) const {
        auto it = fonts_.find(font < 0 ? deff_ : font);
        if (it == fonts_.end()) return ansiCp_;
        const int cs = it->second.charset;
        // These charsets select no code page of their own here; the document's is used, as for a
        // font missing from the table.
        if (cs == 0 || cs == 1 || cs == 2) return ansiCp_;
        return cp::codePageOfCharSet(cs);
    }

    void commitFontName() {
        QString name = fontName_.trimmed();
        // Cleared even when the name cannot be used, so that stray text does not run into the next
        // font's name.
        fontName_.clear();
        if (name.endsWith(u';')) name.chop(1);
        if (curFont_ == kNoFont || name.isEmpty()) return;
        Font& f = fonts_[curFont_];
        // The first name given for a number is kept.
        if (f.name.isEmpty()) f.name = name;
    }

    void resetColor() {
        color_ = QColor(0, 0, 0);
        colorSet_ = false;
    }

    void pictKeyword(std::string_view w, int32_t p) {
        if (w == "pngblip") {
            pict_.kind = 1;
        } else if (w == "jpegblip") {
            pict_.kind = 2;
        } else if (w == "emfblip" || w == "wmetafile" || w == "dibitmap" || w == "wbitmap" || w == "macpict" ||
                   w == "pmmetafile") {
            // Formats that are not shown. Kind 0 makes finishPicture drop the data.
            pict_.kind = 0;
        } else if (w == "picwgoal") {
            pict_.goalW = std::clamp(p, 0, kMaxLength);
        } else if (w == "pichgoal") {
            pict_.goalH = std::clamp(p, 0, kMaxLength);
        } else if (w == "picscalex") {
            pict_.scaleX = std::clamp(p, 1, 1000);
        } else if (w == "picscaley") {
            pict_.scaleY = std::clamp(p, 1, 1000);
        }
    }

    void finishPicture() {
        // Runs after the pop, so st() is the surrounding group: a picture in number text is
        // dropped.
        if (pict_.kind == 0 || st().dest != Dest::Text) return;
        QImage image;
        // Decoding here checks the data and supplies the size in pixels; the bytes stored below
        // stay encoded.
        if (!image.loadFromData(pict_.data, pict_.kind == 1 ? "PNG" : "JPEG") || image.isNull()) return;
        // The goal is in twips and the scale in percent: goal 3000 at 50 gives 1500 twips, or 100
        // dip. Without a goal a pixel counts as one dip. The result is kept to at least 1 dip.
        const double w = (pict_.goalW > 0 ? pict_.goalW : image.width() * rtfdoc::kTwipsPerDip) * pict_.scaleX / 100.0;
        const double h = (pict_.goalH > 0 ? pict_.goalH : image.height() * rtfdoc::kTwipsPerDip) * pict_.scaleY / 100.0;
        pictures_.push_back(Picture{pict_.data, std::max(1.0, w / rtfdoc::kTwipsPerDip),
                                    std::max(1.0, h / rtfdoc::kTwipsPerDip)});
        cur_.runs.push_back(Run{QString(), st().ch, static_cast<int>(pictures_.size() - 1)});
        cur_.pa = st().pa;
    }

    QTextCharFormat charFormat(const CharState& c) const {
        QTextCharFormat f;
        auto it = fonts_.find(c.font < 0 ? deff_ : c.font);
        // A number missing from the table falls back to the default font. If no name is found
        // either, no family is set and the document's own font applies.
        if (it == fonts_.end() && c.font >= 0) it = fonts_.find(deff_);
        if (it != fonts_.end() && !it->second.name.isEmpty()) rtfdoc::setFamily(f, it->second.name);
        const double size = c.fs / 2.0;
        f.setFontPointSize(size);
        f.setFontWeight(c.b ? QFont::Bold : QFont::Normal);
        f.setFontItalic(c.i);
        f.setFontUnderline(c.ul);
        f.setFontStrikeOut(c.strike);
        rtfdoc::setOffset(f, c.offset, size);
        // Numbers outside the table and automatic entries leave the brush unset, so the text takes
        // the automatic colour.
        if (c.cf > 0 && static_cast<size_t>(c.cf) < colors_.size() && !colors_[c.cf].automatic) {
            f.setForeground(QBrush(colors_[c.cf].color));
        }
        if (c.bg > 0 && static_cast<size_t>(c.bg) < colors_.size() && !colors_[c.bg].automatic) {
            f.setBackground(QBrush(colors_[c.bg].color));
        }
        return f;
    }

    void build(QTextDocument& doc) {
        const bool undo = doc.isUndoRedoEnabled();
        // Loading must not become an undo step. The caller's setting is put back at the end.
        doc.setUndoRedoEnabled(false);
        doc.clear();
        QTextCursor c(&doc);
        int image = 0;
        for (size_t k = 0; k < paras_.size(); ++k) {
            const Paragraph& p = paras_[k];
            // The cleared document already has one empty block, which takes the first paragraph.
            if (k > 0) c.insertBlock();
            // A new block inherits the format and list of the one before, so setPara is needed for
            // plain paragraphs too.
            rtfdoc::setPara(c, p.pa);
            // An empty paragraph has no run to carry its font, and its line height comes from the
            // block's character format.
            if (p.runs.empty()) c.setBlockCharFormat(charFormat(p.endCh));
            // A real bullet is drawn by the list, so its written-out text would show twice.
            // Numbers have no list here and stay as text.
            if (!p.fallback.isEmpty() && !p.pa.bullet) c.insertText(p.fallback, charFormat(p.fallbackCh));
            for (const Run& r : p.runs) {
                if (r.picture < 0) {
                    c.insertText(r.text, charFormat(r.ch));
                    continue;
                }
                const Picture& pic = pictures_[static_cast<size_t>(r.picture)];
                const QString name = QStringLiteral("rtfimg:%1").arg(++image);
                doc.addResource(QTextDocument::ImageResource, QUrl(name), pic.data);
                QTextImageFormat f;
                // Merged first, so that the picture keeps the formatting of its place, such as a
                // raise, beside its name and size.
                f.merge(charFormat(r.ch));
                f.setName(name);
                f.setWidth(pic.width);
                f.setHeight(pic.height);
                c.insertImage(f);
            }
        }
        doc.setUndoRedoEnabled(undo);
    }

    static constexpr int kNoFont = INT32_MIN;

    struct PictState {
        int kind = 0;  // 0 not shown, 1 PNG, 2 JPEG
        QByteArray data;
        int half = -1;
        int32_t goalW = 0;
        int32_t goalH = 0;
        int32_t scaleX = 100;
        int32_t scaleY = 100;
    };

    // A view: the caller's bytes must outlive the reader.
    std::string_view in_;
    size_t pos_ = 0;
    int ansiCp_;
    int deff_ = 0;
    bool wellFormed_ = true;
    bool ignorable_ = false;
    int skip_ = 0;
    size_t overflow_ = 0;
    // Starts with a base state that is never popped, so st() is valid even for text outside all
    // groups.
    std::vector<State> stack_{State{}};
    std::map<int, Font> fonts_;
    int curFont_ = kNoFont;
    QString fontName_;
    std::vector<Color> colors_;
    QColor color_{0, 0, 0};
    bool colorSet_ = false;
    PictState pict_;
    std::vector<Picture> pictures_;
    std::vector<Paragraph> paras_;
    Paragraph cur_;
};

}  // namespace

// Replaces the content of doc whatever the input is; the result tells whether the header and group
// structure held up.
RtfReadResult rtfRead(std::string_view rtf, QTextDocument& doc, int defaultCodePage) {
    Reader reader(rtf, defaultCodePage);
    return reader.read(doc);
}
