// The font dialog and applying fonts to controls.
#include "dialogs/fonts.h"

#include <QWidget>

#include "core/fonttext.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/geometry.h"

std::string FontCancelFlag;

namespace {
// One record for the whole program, not one per control: each font text applied replaces what the
// previous call left.
struct LastFontRec {
    bool valid = false;
    std::string text;
    int32_t key = 0;
    FontRec font;
};
LastFontRec gLast;
}  // namespace

FontRec suChooseFont(const FontRec& font) {
    FontCancelFlag.clear();
    std::optional<FontRec> chosen = uiFontDialog(font, {});
    if (!chosen) {
        FontCancelFlag = "1";
        return font;
    }
    return *chosen;
}

void suApplyFont(const FontRec& font, QWidget& control) {
    if (auto* c = dynamic_cast<Control*>(&control)) {
        c->SetFont(font);
        return;
    }
    control.setFont(uiFont(font));
}

void suApplyFontText(const std::string& fontText, QWidget& control, int32_t controlKey) {
    // The control itself is not compared, so the key has to tell controls apart: the same text and
    // key twice running skip the second call, even for another widget. A negative key applies the
    // font every time.
    if (gLast.valid && fontText == gLast.text && controlKey == gLast.key && controlKey >= 0) return;
    gLast.valid = true;
    gLast.text = fontText;
    gLast.font = suTextToFont(fontText);
    suApplyFont(gLast.font, control);
    gLast.key = controlKey;
}

void suResetFontCache() { gLast = LastFontRec{}; }
