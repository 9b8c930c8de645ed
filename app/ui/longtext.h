// One-line text boxes (TextBox) given a text they cannot hold whole: longer
// than the box's MaxLength, or longer than kTextBoxLongChars characters. A
// line of megabytes puts its glyphs at positions too far out for their
// precision (they overlap) and lays the whole text out again at every key;
// a text over the MaxLength would be cut, and an edit would then store the
// cut text. Such a text is therefore kept beside the box: the box shows its
// start (kTextBoxShownChars characters and "...", within its MaxLength),
// read-only, with a note in its tooltip (text 8620, after the box's own
// tip), while TextBox::Text() keeps giving the whole text, so that a save
// writes it back unchanged. A text the box holds set later ends this and
// gives the box back the lock it had; unlocking the box meanwhile is kept
// for then (a lock asked meanwhile is not seen, since the box is read-only
// already: the form locks its fields after writing their values).
#pragma once

#include <QtGlobal>

#include <cstdint>
#include <string>
#include <string_view>

class QLineEdit;
class TextBox;

constexpr qsizetype kTextBoxLongChars = 65535;
constexpr qsizetype kTextBoxShownChars = 2000;
constexpr int16_t kTextBoxLongNote = 8620;

// True while the box shows only the start of a long text.
bool uiTextBoxShowsStart(const TextBox& box);

// Used by TextBox. The whole text while the box shows only its start, else
// nullptr.
const std::string* uiTextBoxLongText(const QLineEdit& box);
// Shows the start of text in the box and keeps the whole text; true when the whole text differs from the
// one kept before (or none was).
bool uiTextBoxShowStart(QLineEdit& box, std::string_view text);
// Ends showing a start: the kept text goes, the lock and the tooltip the
// box had come back. True when the box was showing a start.
bool uiTextBoxEndStart(QLineEdit& box);
