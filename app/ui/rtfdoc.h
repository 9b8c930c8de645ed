// How rich text is kept in a QTextDocument: the paragraph and character
// formatting that stored rich text carries (lengths in twips, sizes in
// half-points, bullets, raised and lowered text) mapped onto Qt's formats,
// and the character positions of the plain text (paragraph ends counted as
// CR LF). Shared by the RTF reader and writer, the rich-text box and the
// rich-text renderer so that all of them read and set the same properties.
#pragma once

#include <QColor>
#include <QString>
#include <QTextFormat>

#include <cstdint>
#include <optional>

class QTextBlock;
class QTextCursor;
class QTextDocument;

namespace rtfdoc {

// Layout lengths of the document (margins, indents, line heights, image
// sizes) are in device-independent pixels, 15 twips each.
inline constexpr double kTwipsPerDip = 15.0;
double twipsToDip(int32_t twips);
int32_t dipToTwips(double dip);

// Properties of our own on Qt's formats.
enum Property : int {
    // Character: the raise (+) or lowering (-) of the text, in twips.
    kCharOffset = QTextFormat::UserProperty + 0x105,
    // Block of a bulleted paragraph: its left and first-line indents in twips
    // (a bulleted paragraph is laid out with its text at the left indent and
    // the bullet in the space before it, so Qt's margins do not hold them).
    kBulletLeft,
    kBulletFirst,
};

// Paragraph formatting as rich text stores it.
struct Para {
    int align = 0;         // 0 left, 1 right, 2 centre, 3 justified
    int32_t left = 0;      // left indent of every line but the first, twips
    int32_t first = 0;     // first-line indent relative to left, twips
    int32_t right = 0;     // right indent, twips
    int32_t before = 0;    // space before, twips
    int32_t after = 0;     // space after, twips
    int32_t spacing = 0;   // line spacing: 0 single; see multiple
    bool multiple = false; // spacing in 240ths of a line (else twips: > 0
                           // at least, < 0 exactly)
    bool bullet = false;

    friend bool operator==(const Para&, const Para&) = default;
};

// Character formatting as rich text stores it, with the document's default
// font filled in where the format names none.
struct Char {
    QString font;
    double size = 12.0;    // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int32_t offset = 0;    // twips, + raised, - lowered
    std::optional<QColor> color;  // none: the automatic text colour
    std::optional<QColor> back;   // none: no highlight

    friend bool operator==(const Char&, const Char&) = default;
};

// The gap kept for the bullet before a bulleted paragraph's text when its
// indents leave less, twips.
inline constexpr int32_t kBulletGap = 150;

// The paragraph formatting of a block.
Para paraOf(const QTextBlock& block);
// Sets the paragraph formatting of the cursor's block (only that block):
// Qt's margins for the layout, list membership for the bullet.
void setPara(QTextCursor& cursor, const Para& para);

// The character formatting a format stands for in a document.
Char charOf(const QTextCharFormat& format, const QTextDocument& doc);
// A character format that stands for c (every property set).
QTextCharFormat formatOf(const Char& c);
// Sets the raise or lowering (twips) on a format, with the layout's baseline
// shift for a font of sizePoints.
void setOffset(QTextCharFormat& format, int32_t twips, double sizePoints);

// Sets the font family of a format: the name as stored, then the family
// installed here that stands for it (see uiFontFamily) when that differs, so
// that the stored name is kept and the text is shown in the installed font.
void setFamily(QTextCharFormat& format, const QString& name);

// The plain text of a document with CR LF between paragraphs and for line
// breaks; pictures are left out.
QString plainText(const QTextDocument& doc);
// Character positions between the plain text and the document: a paragraph
// end or line break is two characters of the plain text and one of the
// document; a picture is a character of the document only. Positions out of
// range are clamped.
int docToText(const QTextDocument& doc, int docPos);
int textToDoc(const QTextDocument& doc, int textPos);

}  // namespace rtfdoc
