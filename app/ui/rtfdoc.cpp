// Rich-text formatting on QTextDocument: see rtfdoc.h.
#include "ui/rtfdoc.h"

#include "core/codec.h"
#include "ui/geometry.h"

#include <QBrush>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cmath>

namespace rtfdoc {

namespace {

// Translates between Qt's block and character formats and the plain Para and Char values, and
// between document positions and positions in the CR LF text. paraOf and setPara are the two
// directions for a paragraph, charOf and formatOf those for characters. Qt's margins and baseline
// shift hold layout values worked out from the stored ones, so the exact twips of bullets and
// raised text travel beside them in user properties, and the reading side looks at those first.
// The position functions and plainText must agree on what each document character weighs. Nothing
// is kept here between calls.
constexpr char16_t kLineBreak = 0x2028;
constexpr char16_t kObject = 0xFFFC;

// Characters of the plain text that one document character stands for.
int textWeight(QChar ch) {
    // U+2028 is Qt's line break inside a block. plainText writes it as CR LF, so it weighs two.
    if (ch.unicode() == kLineBreak) return 2;
    // A picture stands in the block's text as U+FFFC and adds nothing to plainText. A change to
    // these weights must be made there too, or selections shift.
    if (ch.unicode() == kObject) return 0;
    return 1;
}

}  // namespace

double twipsToDip(int32_t twips) { return twips / kTwipsPerDip; }

int32_t dipToTwips(double dip) {
    // Rounds to the nearest twip, halves away from zero: 0.5 dip is 7.5 twips and gives 8.
    const double t = std::round(dip * kTwipsPerDip);
    // The comparisons are negated so that a NaN also leaves here instead of reaching the cast,
    // which is undefined for it.
    if (!(t > -2147483648.0)) return INT32_MIN;
    if (!(t < 2147483647.0)) return INT32_MAX;
    return static_cast<int32_t>(t);
}

Para paraOf(const QTextBlock& block) {
    const QTextBlockFormat f = block.blockFormat();
    Para p;
    // Masks off the vertical flags. A block with none of the tested bits keeps align 0, left.
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter) {
        p.align = 2;
    } else if (a & Qt::AlignJustify) {
        p.align = 3;
    } else if (a & Qt::AlignRight) {
        p.align = 1;
    }
    p.bullet = block.textList() != nullptr;
    // The stored indents win over the margin, because setPara may have moved the margin right to
    // make room for the bullet.
    if (p.bullet && f.hasProperty(kBulletLeft)) {
        p.left = f.intProperty(kBulletLeft);
        p.first = f.intProperty(kBulletFirst);
    } else if (p.bullet) {
        // A list block without our properties has only its margin to go by, so first stays 0.
        p.left = dipToTwips(f.leftMargin());
    } else {
        p.left = dipToTwips(f.leftMargin());
        p.first = dipToTwips(f.textIndent());
    }
    p.right = dipToTwips(f.rightMargin());
    p.before = dipToTwips(f.topMargin());
    p.after = dipToTwips(f.bottomMargin());
    if (f.hasProperty(QTextFormat::LineHeightType)) {
        switch (f.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            p.multiple = true;
            // Qt holds a percentage and Para 240ths of a line: 150 % becomes 360.
            p.spacing = static_cast<int32_t>(std::lround(f.lineHeight() * 240.0 / 100.0));
            break;
        case QTextBlockFormat::MinimumHeight:
            p.spacing = dipToTwips(f.lineHeight());
            break;
        case QTextBlockFormat::FixedHeight:
            // An exact height is told from a minimum by its sign: 20 dip fixed reads as -300, 20
            // dip minimum as 300.
            p.spacing = -dipToTwips(f.lineHeight());
            break;
        default:
            break;
        }
    }
    return p;
}

void setPara(QTextCursor& cursor, const Para& para) {
    QTextBlock block = cursor.block();
    // A cursor of its own, without a selection, keeps the change to this one block whatever the
    // caller has selected.
    QTextCursor c(block);
    // List membership first: it rewrites the block's format.
    if (para.bullet) {
        if (!block.textList()) {
            // Joining the list of the block before keeps a run of bulleted paragraphs in one list.
            const QTextBlock prev = block.previous();
            if (prev.isValid() && prev.textList()) {
                prev.textList()->add(block);
            } else {
                QTextListFormat lf;
                lf.setStyle(QTextListFormat::ListDisc);
                // Qt's list indent would add to the margin; at 0 the margin alone places the text.
                lf.setIndent(0);
                c.createList(lf);
            }
        }
    } else if (QTextList* list = block.textList()) {
        list->remove(block);
    }
    // Read after the list change, since the block format carries the list membership and
    // setBlockFormat below replaces the whole format.
    QTextBlockFormat f = c.blockFormat();
    switch (para.align) {
    case 1: f.setAlignment(Qt::AlignRight); break;
    case 2: f.setAlignment(Qt::AlignHCenter); break;
    case 3: f.setAlignment(Qt::AlignJustify); break;
    default: f.setAlignment(Qt::AlignLeft); break;
    }
    f.setIndent(0);
    if (para.bullet) {
        // The text starts at least kBulletGap after the bullet. With left 360 and first -360 the
        // candidates are 360 and 150, so it starts at 360 twips (24 dip); with both 0 it starts at
        // 150 (10 dip). The sum is done in 64 bits so that extreme indents cannot overflow.
        const int64_t textAt = std::max<int64_t>(para.left, int64_t{para.left} + para.first + kBulletGap);
        f.setLeftMargin(static_cast<double>(textAt) / kTwipsPerDip);
        f.setTextIndent(0);
        f.setProperty(kBulletLeft, para.left);
        f.setProperty(kBulletFirst, para.first);
    } else {
        f.setLeftMargin(twipsToDip(para.left));
        f.setTextIndent(twipsToDip(para.first));
        f.clearProperty(kBulletLeft);
        f.clearProperty(kBulletFirst);
    }
    f.setRightMargin(twipsToDip(para.right));
    f.setTopMargin(twipsToDip(para.before));
    f.setBottomMargin(twipsToDip(para.after));
    // Single spacing is stored as the absence of a line height, which paraOf reads back as 0 with
    // multiple false.
    if (para.spacing == 0) {
        f.clearProperty(QTextFormat::LineHeight);
        f.clearProperty(QTextFormat::LineHeightType);
    } else if (para.multiple) {
        f.setLineHeight(para.spacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    } else if (para.spacing > 0) {
        f.setLineHeight(twipsToDip(para.spacing), QTextBlockFormat::MinimumHeight);
    } else {
        f.setLineHeight(-static_cast<double>(para.spacing) / kTwipsPerDip, QTextBlockFormat::FixedHeight);
    }
    c.setBlockFormat(f);
}

Char charOf(const QTextCharFormat& format, const QTextDocument& doc) {
    Char c;
    const QStringList families = format.fontFamilies().toStringList();
    // Only the first family counts: setFamily puts the stored name there and the installed
    // substitute after it.
    c.font = families.isEmpty() || families.first().isEmpty() ? doc.defaultFont().family()
                                                              : families.first();
    c.size = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                            : doc.defaultFont().pointSizeF();
    // A default font sized in pixels answers -1 points, which ends up here as 12.
    if (c.size <= 0) c.size = 12.0;
    c.bold = format.fontWeight() > QFont::Medium;
    c.italic = format.fontItalic();
    c.underline = format.fontUnderline();
    c.strike = format.fontStrikeOut();
    // Our property gives the exact twips. Text that has only Qt's superscript or subscript is
    // taken as shifted by 30 % of its size: at 12 points, 72 of 240 twips.
    if (format.hasProperty(kCharOffset)) {
        c.offset = format.intProperty(kCharOffset);
    } else if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript) {
        c.offset = static_cast<int32_t>(std::lround(c.size * 6));
    } else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript) {
        c.offset = -static_cast<int32_t>(std::lround(c.size * 6));
    }
    if (format.foreground().style() != Qt::NoBrush) c.color = format.foreground().color();
    if (format.background().style() != Qt::NoBrush) c.back = format.background().color();
    return c;
}

void setOffset(QTextCharFormat& format, int32_t twips, double sizePoints) {
    // Clears a superscript or subscript set earlier, whose shift would otherwise remain beside
    // ours.
    format.setVerticalAlignment(QTextCharFormat::AlignNormal);
    if (twips == 0) {
        format.clearProperty(kCharOffset);
        format.clearProperty(QTextFormat::TextBaselineOffset);
        return;
    }
    format.setProperty(kCharOffset, twips);
    // Qt wants the shift as a percentage of the font height: 60 twips at 12 points is 60 * 100 /
    // 240 = 25. The lower bound of 1 avoids dividing by zero, and the clamp touches the layout
    // value, not the stored twips.
    const double sizeTwips = std::max(1.0, sizePoints * 20.0);
    format.setBaselineOffset(std::clamp(twips * 100.0 / sizeTwips, -1000.0, 1000.0));
}

QTextCharFormat formatOf(const Char& c) {
    QTextCharFormat f;
    setFamily(f, c.font);
    f.setFontPointSize(c.size);
    f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(c.italic);
    f.setFontUnderline(c.underline);
    f.setFontStrikeOut(c.strike);
    setOffset(f, c.offset, c.size);
    // A missing colour leaves the brush unset, and charOf turns that back into no colour.
    if (c.color) f.setForeground(QBrush(*c.color));
    if (c.back) f.setBackground(QBrush(*c.back));
    return f;
}

void setFamily(QTextCharFormat& format, const QString& name) {
    QStringList families{name};
    const QString installed = uiFontFamily(codecFromQString(name));
    // Ignoring case avoids listing one font twice when only the spelling differs.
    if (installed.compare(name, Qt::CaseInsensitive) != 0) families.append(installed);
    format.setFontFamilies(families);
}

QString plainText(const QTextDocument& doc) {
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // Separators go between blocks, so one empty paragraph gives an empty string and two give
        // one CR LF.
        if (b != doc.begin()) out += QStringLiteral("\r\n");
        for (const QChar ch : b.text()) {
            if (ch.unicode() == kLineBreak) {
                out += QStringLiteral("\r\n");
            } else if (ch.unicode() != kObject) {
                out += ch;
            }
        }
    }
    return out;
}

int docToText(const QTextDocument& doc, int docPos) {
    int text = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int start = b.position();
        const QString t = b.text();
        const bool last = !b.next().isValid();
        // Counts up to docPos when it lies in this block, else the whole block. In the last block
        // a position past the end is clamped to it.
        const int stop = (docPos <= start + t.size() || last) ? std::clamp(docPos - start, 0, int(t.size()))
                                                              : int(t.size());
        for (int i = 0; i < stop; ++i) text += textWeight(t[i]);
        if (stop < t.size() || docPos <= start + t.size() || last) return text;
        // The step over a paragraph end. With blocks "ab" and "cd", position 3 (before c) gives 2
        // + 2 = 4.
        text += 2;
    }
    return text;
}

int textToDoc(const QTextDocument& doc, int textPos) {
    int text = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int start = b.position();
        const QString t = b.text();
        for (int i = 0; i < t.size(); ++i) {
            const int w = textWeight(t[i]);
            // Weightless pictures are stepped over, so a text position next to one lands after it.
            // A position between the CR and LF of a line break maps to the start of the break.
            if (w > 0 && textPos < text + w) return start + i;
            text += w;
        }
        // A position between the CR and LF of a paragraph end maps to the end of that paragraph:
        // in "ab", "cd", text position 3 gives 2.
        if (!b.next().isValid() || textPos < text + 2) return start + int(t.size());
        text += 2;
    }
    return 0;
}

}  // namespace rtfdoc
