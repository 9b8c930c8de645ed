// The rich-text box: see richtextbox.h.
#include "ui/richtextbox.h"

#include "core/codec.h"
#include "ui/geometry.h"
#include "ui/rtfdoc.h"
#include "ui/rtfreader.h"
#include "ui/rtfwriter.h"
#include "ui/uitext.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

using rtfdoc::Char;
using rtfdoc::Para;

namespace {

// Wraps a QTextEdit as a control whose content and selection are read and changed through text
// offsets, twips and colour numbers instead of Qt's own units. Character properties go through
// selChars and common for reading and editChars for writing; paragraph properties go through
// selParas and editParas in the same way. Both routes start from the widget's current text cursor,
// so a caller sets SelStart, then SelLength, before it touches a Sel property. The optional
// getters return nullopt for a mixed selection, while the plain ones report its first piece or
// paragraph. Conversion between Qt formats and the Char and Para values is left to rtfdoc.
constexpr int32_t kRichWindowBack = static_cast<int32_t>(0x80000005);
constexpr int32_t kRichWindowText = static_cast<int32_t>(0x80000008);

}  // namespace

// After a picture the current format still carries the picture's properties. With these left in,
// text inserted in this format would be marked as an image, so the format is stripped before
// SetText, appearanceChanged or the character edits build on it.
QTextCharFormat RichTextBox::typingFormat() const {
    QTextCharFormat format = currentCharFormat();
    if (format.isImageFormat()) {  // the caret stands after a picture: its text formatting only
        format.clearProperty(QTextFormat::ObjectType);
        format.clearProperty(QTextFormat::ImageName);
        format.clearProperty(QTextFormat::ImageWidth);
        format.clearProperty(QTextFormat::ImageHeight);
    }
    return format;
}

RichTextBox::RichTextBox(QWidget* parent)
    : QTextEdit(parent), Control(*this, kRichWindowBack, QPalette::Base, kRichWindowText, QPalette::Text) {
    setAcceptRichText(true);
    setTabStopDistance(720.0 / rtfdoc::kTwipsPerDip);  // rich text's default tab stops
    // Runs before the signals are connected, so setting the first format cannot raise Change or
    // SelChange.
    appearanceChanged();
    connect(this, &QTextEdit::textChanged, this, [this] { emit Change(); });
    // One user action can fire both signals; selectionMoved compares with the last range and
    // reports it once.
    connect(this, &QTextEdit::cursorPositionChanged, this, &RichTextBox::selectionMoved);
    connect(this, &QTextEdit::selectionChanged, this, &RichTextBox::selectionMoved);
}

void RichTextBox::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    // The base class has already handled the event here, so isReadOnly() gives the new state.
    if (event->type() == QEvent::ReadOnlyChange) readOnlyChanged(*viewport(), isReadOnly());
}

void RichTextBox::appearanceChanged() {
    QTextCharFormat f = typingFormat();
    rtfdoc::setFamily(f, uiToWidget(Font().name));
    // A size of zero or less is not a valid point size, so 8 points stand in.
    f.setFontPointSize(Font().size > 0 ? Font().size : 8);
    f.setFontWeight(Font().bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(Font().italic);
    setCurrentCharFormat(f);
}

// Compares the range in text offsets with the last one reported. Swapping caret and anchor over
// the same range therefore emits nothing. The new range is stored before the signal goes out, so a
// handler that moves the selection again is compared with the current values.
void RichTextBox::selectionMoved() {
    const int32_t start = SelStart();
    const int32_t length = SelLength();
    if (start == lastSelStart_ && length == lastSelLength_) return;
    lastSelStart_ = start;
    lastSelLength_ = length;
    emit SelChange();
}

std::string RichTextBox::Text() const {
    QString text = rtfdoc::plainText(*document());
    // Paragraph ends leave here as a single LF, not CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return uiFromWidget(text);
}

void RichTextBox::SetText(std::string_view text) {
    const QString s = uiToWidget(text);
    // Read before the content is replaced, because the format depends on where the caret stands
    // now.
    const QTextCharFormat format = typingFormat();
    QTextCursor c(document());
    // Inserting over a full selection replaces the whole content in one step; an empty text just
    // clears it.
    c.select(QTextCursor::Document);
    c.insertText(s, format);
    c.movePosition(QTextCursor::Start);
    setTextCursor(c);
}

std::string RichTextBox::TextRTF() const {
    return rtfWrite(*document(), codecCodePage());
}

void RichTextBox::SetTextRTF(std::string_view rtf) {
    // The test is exact and case-sensitive on the first five characters. Anything else, including
    // an empty or shorter string, is taken as plain text.
    if (rtf.substr(0, 5) != "{\\rtf") {
        SetText(rtf);
        return;
    }
    rtfRead(rtf, *document(), codecCodePage());
    QTextCursor c(document());
    c.movePosition(QTextCursor::Start);
    setTextCursor(c);
}

int32_t RichTextBox::SelStart() const {
    return rtfdoc::docToText(*document(), textCursor().selectionStart());
}

// Setting the start collapses the selection to a caret, so SelLength has to be set afterwards. A
// negative start counts as 0.
void RichTextBox::SetSelStart(int32_t start) {
    QTextCursor c = textCursor();
    c.setPosition(rtfdoc::textToDoc(*document(), std::max(0, start)));
    setTextCursor(c);
}

int32_t RichTextBox::SelLength() const {
    const QTextCursor c = textCursor();
    // Both ends are converted before subtracting, so the length is in the same text offsets as
    // SelStart, not in document positions.
    return rtfdoc::docToText(*document(), c.selectionEnd()) - rtfdoc::docToText(*document(), c.selectionStart());
}

void RichTextBox::SetSelLength(int32_t length) {
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    // The sum is made in 64 bits: start 10 with length INT32_MAX would overflow an int32_t, and is
    // cut back to INT32_MAX below. A negative length selects nothing.
    const int64_t end = int64_t{rtfdoc::docToText(*document(), start)} + std::max(0, length);
    c.setPosition(start);
    c.setPosition(rtfdoc::textToDoc(*document(), static_cast<int>(std::min<int64_t>(end, INT32_MAX))),
                  QTextCursor::KeepAnchor);
    setTextCursor(c);
}

// The character formats of the selection: one per fragment it covers, or the
// caret's typing format.
std::vector<Char> RichTextBox::selChars() const {
    const QTextDocument& doc = *document();
    const QTextCursor c = textCursor();
    std::vector<Char> out;
    if (c.hasSelection()) {
        const int s = c.selectionStart();
        const int e = c.selectionEnd();
        for (QTextBlock b = doc.findBlock(s); b.isValid() && b.position() < e; b = b.next()) {
            for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                // Skips fragments that only touch the selection: for 5 to 9, a fragment covering 0
                // to 5 ends at the start and one beginning at 9 lies past the end.
                if (f.position() + f.length() <= s || f.position() >= e) continue;
                out.push_back(rtfdoc::charOf(f.charFormat(), doc));
            }
        }
    }
    // A selection can cover no fragment at all, such as one over empty paragraphs. The typing
    // format fills in, so the result is never empty and callers may use front().
    if (out.empty()) out.push_back(rtfdoc::charOf(typingFormat(), doc));
    return out;
}

// Reads one property from each piece and compares it with the first; a single difference gives
// nullopt. Values are compared exactly, font sizes included.
template <typename T, typename Get>
std::optional<T> RichTextBox::common(Get get) const {
    const std::vector<Char> chars = selChars();
    const T first = get(chars.front());
    for (const Char& c : chars) {
        if (!(get(c) == first)) return std::nullopt;
    }
    return first;
}

// Applies edit to the format of every fragment of the selection (or to the
// typing format at the caret); edit gets the fragment's formatting too.
void RichTextBox::editChars(const std::function<void(QTextCharFormat&, const Char&)>& edit) {
    QTextDocument& doc = *document();
    QTextCursor c = textCursor();
    if (!c.hasSelection()) {
        QTextCharFormat f = typingFormat();
        edit(f, rtfdoc::charOf(f, doc));
        setCurrentCharFormat(f);
        return;
    }
    const int s = c.selectionStart();
    const int e = c.selectionEnd();
    struct Piece {
        int from;
        int to;
        QTextCharFormat format;
    };
    // The pieces are gathered before anything is changed, because setting a format can split or
    // merge fragments and upset the iterators walking them.
    std::vector<Piece> pieces;
    for (QTextBlock b = doc.findBlock(s); b.isValid() && b.position() < e; b = b.next()) {
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int from = std::max(s, f.position());
            const int to = std::min(e, f.position() + f.length());
            // Clips the fragment to the selection: for 3 to 8, a fragment 5 to 12 gives 5 to 8,
            // and one ending at 3 gives an empty range that is dropped.
            if (from < to) pieces.push_back(Piece{from, to, f.charFormat()});
        }
    }
    QTextCursor w(&doc);
    // The edit block makes the changes to the pieces a single undo step.
    w.beginEditBlock();
    for (Piece& p : pieces) {
        edit(p.format, rtfdoc::charOf(p.format, doc));
        w.setPosition(p.from);
        w.setPosition(p.to, QTextCursor::KeepAnchor);
        w.setCharFormat(p.format);
    }
    w.endEditBlock();
    // Typing after the selection continues in the new formatting.
    QTextCharFormat typing = typingFormat();
    edit(typing, rtfdoc::charOf(typing, doc));
    setCurrentCharFormat(typing);
}

std::optional<bool> RichTextBox::SelBold() const {
    return common<bool>([](const Char& c) { return c.bold; });
}

void RichTextBox::SetSelBold(bool on) {
    editChars([on](QTextCharFormat& f, const Char&) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
}

std::optional<bool> RichTextBox::SelItalic() const {
    return common<bool>([](const Char& c) { return c.italic; });
}

void RichTextBox::SetSelItalic(bool on) {
    editChars([on](QTextCharFormat& f, const Char&) { f.setFontItalic(on); });
}

std::optional<bool> RichTextBox::SelUnderline() const {
    return common<bool>([](const Char& c) { return c.underline; });
}

void RichTextBox::SetSelUnderline(bool on) {
    editChars([on](QTextCharFormat& f, const Char&) { f.setFontUnderline(on); });
}

std::optional<std::string> RichTextBox::SelFontName() const {
    const auto name = common<QString>([](const Char& c) { return c.font; });
    if (!name) return std::nullopt;
    return uiFromWidget(*name);
}

void RichTextBox::SetSelFontName(std::string_view name) {
    const QString family = uiToWidget(name);
    editChars([&family](QTextCharFormat& f, const Char&) { rtfdoc::setFamily(f, family); });
}

std::optional<double> RichTextBox::SelFontSize() const {
    return common<double>([](const Char& c) { return c.size; });
}

void RichTextBox::SetSelFontSize(double points) {
    // Written this way round so that NaN is refused along with zero and negative sizes.
    if (!(points > 0)) return;
    const double size = std::min(points, 1638.0);
    editChars([size](QTextCharFormat& f, const Char& c) {
        f.setFontPointSize(size);
        // The offset is set again with the new size, since setOffset works from both; c still
        // holds the offset from before the edit.
        rtfdoc::setOffset(f, c.offset, size);
    });
}

std::optional<int32_t> RichTextBox::SelCharOffset() const {
    return common<int32_t>([](const Char& c) { return c.offset; });
}

void RichTextBox::SetSelCharOffset(int32_t twips) {
    editChars([twips](QTextCharFormat& f, const Char& c) { rtfdoc::setOffset(f, twips, c.size); });
}

std::optional<int32_t> RichTextBox::SelColor() const {
    // Text without a colour of its own counts as having the palette's text colour, so it matches
    // text explicitly given that same colour.
    const int32_t automatic = uiVbColor(palette().color(QPalette::Text));
    return common<int32_t>([automatic](const Char& c) { return c.color ? uiVbColor(*c.color) : automatic; });
}

void RichTextBox::SetSelColor(int32_t vbColor) {
    const QColor color = uiColor(vbColor);
    editChars([&color](QTextCharFormat& f, const Char&) { f.setForeground(QBrush(color)); });
}

// Looks at the first piece only, and gives 0 when that has no background.
int32_t RichTextBox::SelBackColor() const {
    const Char first = selChars().front();
    return first.back ? uiVbColor(*first.back) : 0;
}

void RichTextBox::SetSelBackColor(int32_t vbColor) {
    const QColor color = uiColor(vbColor);
    editChars([vbColor, &color](QTextCharFormat& f, const Char&) {
        // -1 removes the background instead of painting one.
        if (vbColor == -1) {
            f.clearBackground();
        } else {
            f.setBackground(QBrush(color));
        }
    });
}

std::vector<Para> RichTextBox::selParas() const {
    const QTextDocument& doc = *document();
    const QTextCursor c = textCursor();
    const QTextBlock last = doc.findBlock(c.selectionEnd());
    std::vector<Para> out;
    for (QTextBlock b = doc.findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
        out.push_back(rtfdoc::paraOf(b));
        // The paragraph holding the selection's end is included, even when the selection stops
        // right at its beginning.
        if (b == last) break;
    }
    if (out.empty()) out.push_back(rtfdoc::paraOf(doc.begin()));
    return out;
}

void RichTextBox::editParas(const std::function<void(Para&)>& edit) {
    QTextDocument& doc = *document();
    const QTextCursor sel = textCursor();
    // Changing paragraph formats moves no text, so this position stays valid as the stopping mark
    // throughout the loop.
    const int lastPos = doc.findBlock(sel.selectionEnd()).position();
    QTextCursor w(&doc);
    w.beginEditBlock();
    for (QTextBlock b = doc.findBlock(sel.selectionStart()); b.isValid(); b = b.next()) {
        Para p = rtfdoc::paraOf(b);
        edit(p);
        QTextCursor c(b);
        rtfdoc::setPara(c, p);
        if (b.position() >= lastPos) break;
    }
    w.endEditBlock();
}

std::optional<int32_t> RichTextBox::SelIndent() const {
    const std::vector<Para> paras = selParas();
    // The indent is where the first line starts: left 720 with first -360 gives 360.
    const int32_t first = paras.front().left + paras.front().first;
    for (const Para& p : paras) {
        if (p.left + p.first != first) return std::nullopt;
    }
    return first;
}

void RichTextBox::SetSelIndent(int32_t twips) {
    // Moves the paragraph's left edge and keeps the first line's relative offset: with first -360,
    // an indent of 360 gives left 720. The limit applies to left, not to the resulting indent.
    editParas([twips](Para& p) { p.left = std::clamp(twips - p.first, -31680, 31680); });
}

std::optional<bool> RichTextBox::SelBullet() const {
    const std::vector<Para> paras = selParas();
    for (const Para& p : paras) {
        if (p.bullet != paras.front().bullet) return std::nullopt;
    }
    return paras.front().bullet;
}

void RichTextBox::SetSelBullet(bool on) {
    const int32_t hang = static_cast<int32_t>(std::lround(std::clamp(bulletIndent_, 0.0f, 31680.0f)));
    editParas([on, hang](Para& p) {
        // A paragraph already in the wanted state is left alone, so its own hanging indent
        // survives.
        if (p.bullet == on) return;
        const int32_t start = p.left + p.first;
        p.bullet = on;
        p.first = on ? -hang : 0;
        // Keeps the first line's start in place. With left 0, first 0 and a hang of 360, switching
        // on gives first -360 and left 360; switching off returns both to 0.
        p.left = start - p.first;
    });
}

int RichTextBox::SelAlignment() const {
    // Para counts alignments from 0, callers from 1; SetSelAlignment ignores codes outside 1 to 4.
    return selParas().front().align + 1;
}

void RichTextBox::SetSelAlignment(int alignment) {
    if (alignment < 1 || alignment > 4) return;
    editParas([alignment](Para& p) { p.align = alignment - 1; });
}

int32_t RichTextBox::SelLineSpacing() const {
    const Para p = selParas().front();
    // Multiple spacing is stored as twelve units per twentieth of a line, so 360 reads as 30.
    // Other spacing is returned as stored, without its sign.
    if (p.multiple) return static_cast<int32_t>(std::lround(p.spacing / 12.0));
    return std::abs(p.spacing);
}

void RichTextBox::SetSelLineSpacing(int32_t twentieths) {
    // Clamping before the multiplication keeps the product at 31680 or less, so it cannot
    // overflow.
    const int32_t spacing = std::clamp(twentieths, 0, 2640) * 12;
    editParas([spacing](Para& p) {
        p.spacing = spacing;
        p.multiple = true;
        // Setting the line spacing also drops the space after the paragraph.
        p.after = 0;
    });
}
