// Fonts on windows: the font dialog and applying a font (or a font text) to
// a control. The font text itself is core/fonttext.h.
#pragma once

#include <cstdint>
#include <string>

#include "core/fontrec.h"

class QWidget;

// "1" when the last font dialog was cancelled (or failed), "" otherwise;
// reset by every suChooseFont.
extern std::string FontCancelFlag;

// Shows the font dialog preset with font. The chosen name, bold, italic and
// size (rounded) on success; the given font unchanged and FontCancelFlag
// "1" on cancel.
FontRec suChooseFont(const FontRec& font);

// Gives the font to the control (a control of the control layer keeps it as
// its Font). The character set of the options picks the codec, not the font,
// so nothing else is set.
void suApplyFont(const FontRec& font, QWidget& control);

// Kept for the callers of the character set: the character-set option
// chooses the code page of texts (core/codec.h), so a font gets nothing.
inline void suApplyCharSet(QWidget&) {}

// Applies a font given as font text, skipping the work when both the text
// and the (non-negative) controlKey are those of the previous call.
void suApplyFontText(const std::string& fontText, QWidget& control, int32_t controlKey);

// Forgets the previous suApplyFontText call (tests, a new report run).
void suResetFontCache();
