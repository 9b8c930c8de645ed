// The rich-text box: a QTextEdit that keeps the vocabulary of a rich-edit
// control, with what every control adds (ui/controls.h). Its text crosses as
// the model's bytes (database code page, CR LF line ends), its formatted
// content as stored RTF, and the formatting of the selection is read and set
// through selection properties. Character positions (SelStart, SelLength)
// count in the plain Text, where a paragraph end is the two characters CR LF.
//
// Change fires whenever the content changes (text or formatting, by the user
// or by code); SelChange whenever the caret or the selection moves.
//
// A selection property that the selection holds in more than one value
// answers "mixed" (an empty optional), as the original control answered Null.
// With an empty selection every property answers the formatting that typing
// would use at the caret.
#pragma once

#include <QTextEdit>

#include "ui/controls.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rtfdoc {
struct Char;
struct Para;
}

class RichTextBox : public QTextEdit, public Control {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget* parent = nullptr);

    bool Locked() const { return isReadOnly(); }
    void SetLocked(bool locked) { setReadOnly(locked); }

    // The plain text (bytes in the database's code page, CR LF between
    // paragraphs). Setting it replaces the content with that text in the
    // current character formatting.
    std::string Text() const;
    void SetText(std::string_view text);

    // The content as RTF in the database's code page. Setting a value that
    // does not start with "{\rtf" sets it as plain text; damaged RTF shows
    // the text that could be read.
    std::string TextRTF() const;
    void SetTextRTF(std::string_view rtf);

    // The selection, in plain-text positions. Setting SelStart collapses the
    // selection there; setting SelLength extends it from SelStart. Values out
    // of range are clamped.
    int32_t SelStart() const;
    void SetSelStart(int32_t start);
    int32_t SelLength() const;
    void SetSelLength(int32_t length);

    // Character formatting of the selection.
    std::optional<bool> SelBold() const;
    void SetSelBold(bool on);
    std::optional<bool> SelItalic() const;
    void SetSelItalic(bool on);
    std::optional<bool> SelUnderline() const;
    void SetSelUnderline(bool on);
    // The font name as the model stores texts.
    std::optional<std::string> SelFontName() const;
    void SetSelFontName(std::string_view name);
    // Points (13.5 stays 13.5).
    std::optional<double> SelFontSize() const;
    void SetSelFontSize(double points);
    // Twips above (+) or below (-) the base line.
    std::optional<int32_t> SelCharOffset() const;
    void SetSelCharOffset(int32_t twips);
    // The text colour as a model colour; text in the automatic colour answers
    // the control's text colour.
    std::optional<int32_t> SelColor() const;
    void SetSelColor(int32_t vbColor);
    // The highlight of the selection's first character as a model colour, 0 when
    // it has none (as the rich-edit control reports it). Setting -1 removes
    // the highlight.
    int32_t SelBackColor() const;
    void SetSelBackColor(int32_t vbColor);

    // Paragraph formatting of the paragraphs the selection touches.
    // The indent of the first line from the left edge, twips; setting it moves
    // every line and keeps the hanging indent.
    std::optional<int32_t> SelIndent() const;
    void SetSelIndent(int32_t twips);
    // Bullets. Turning them on hangs the text BulletIndent twips after the
    // bullet; turning them off takes the hanging indent away.
    std::optional<bool> SelBullet() const;
    void SetSelBullet(bool on);
    // Alignment of the selection's first paragraph as the rich-edit control
    // numbers it: 1 left, 2 right, 3 centre, 4 justified. Setting applies to
    // every paragraph of the selection.
    int SelAlignment() const;
    void SetSelAlignment(int alignment);
    // Line spacing of the first paragraph: 0 for single spacing, twentieths of
    // a line for spacing in lines, else twips. Setting gives spacing in
    // twentieths of a line and no space after.
    int32_t SelLineSpacing() const;
    void SetSelLineSpacing(int32_t twentieths);

    // The hanging indent given to paragraphs that get bullets, twips.
    float BulletIndent() const { return bulletIndent_; }
    void SetBulletIndent(float twips) { bulletIndent_ = twips; }

signals:
    void Change();
    void SelChange();

protected:
    // The control's font becomes the typing format.
    void appearanceChanged() override;
    // A locked box shows the read-only look (uiReadOnlyBack).
    void changeEvent(QEvent* event) override;
    bool lockedText() const override { return isReadOnly(); }

private:
    // The character format typing uses at the caret (never a picture's).
    QTextCharFormat typingFormat() const;
    std::vector<rtfdoc::Char> selChars() const;
    void editChars(const std::function<void(QTextCharFormat&, const rtfdoc::Char&)>& edit);
    std::vector<rtfdoc::Para> selParas() const;
    void editParas(const std::function<void(rtfdoc::Para&)>& edit);
    template <typename T, typename Get>
    std::optional<T> common(Get get) const;

    void selectionMoved();

    float bulletIndent_ = 0;
    int32_t lastSelStart_ = 0;
    int32_t lastSelLength_ = 0;
};
