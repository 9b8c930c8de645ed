// Button pictures, number combo boxes, the designer's event rows and text
// insertion at the caret.
#include "ui/ctlutil.h"

#include <QIcon>
#include <QPixmap>
#include <QTextCursor>

#include <string>

#include "core/textable.h"
#include "core/vbnum.h"
#include "ui/imagelist.h"
#include "ui/richtextbox.h"
#include "ui/uitext.h"

namespace {
// Helpers that work on controls handed in by the caller; the only state kept between calls is this
// pointer. uiSetDesignerEventPanel stores it and glShowDesignerPropRow reads through it, so the
// panel struct must stay alive until nullptr or another panel is registered.
const DesignerEventPanel* designerPanel = nullptr;
}  // namespace

void glSetButtonIcon(CommandButton& button, std::string_view key) {
    QImage image;
    if (!key.empty())
        if (const ImageList* images = uiMenuImages()) image = images->Image(key);
    if (image.isNull()) {
        button.setIcon(QIcon());
    } else {
        button.setIcon(QIcon(QPixmap::fromImage(image)));
        button.setIconSize(image.size());
    }
    // Height 300 and width 615 give 600 < 615, so the caption is replaced; at 300 by 600 it is
    // kept.
    if (2 * button.Height() < button.Width()) button.SetCaption(txtGet(848, 0));
}

void glFillComboNumbers(ListItems& combo, int first, int last, int step, std::string_view suffix) {
    combo.Clear();
    if (step == 0) return;
    // The counter is wider than int, so stepping past a last near the int limit ends the loop
    // instead of overflowing. 10 down to 1 by -4 gives 10, 6, 2.
    for (long long n = first; step > 0 ? n <= last : n >= last; n += step)
        combo.AddItem(std::to_string(n) + std::string(suffix));
}

void glSelectComboNumber(ListItems& combo, double number) {
    for (int i = 0; i < combo.ListCount(); ++i) {
        if (ccVal(combo.List(i)) == number) {
            combo.SetListIndex(i);
            return;
        }
    }
}

void uiSetDesignerEventPanel(const DesignerEventPanel* panel) { designerPanel = panel; }

void glShowDesignerPropRow(int i, bool visible) {
    if (!designerPanel) return;
    const auto show = [visible](Control* c) {
        if (c) c->SetVisible(visible);
    };
    // find() leaves an empty index empty, where operator[] would create a control.
    if (designerPanel->evButt) show(designerPanel->evButt->find(i));
    if (designerPanel->evCombo) show(designerPanel->evCombo->find(i));
    if (designerPanel->evLab) {
        show(designerPanel->evLab->find(2 * i));
        show(designerPanel->evLab->find(2 * i + 1));
    }
}

void txtInsertAtCaret(TextBox& box, std::string_view text) {
    box.insert(uiToWidget(text));
    box.setFocus();
}

void txtInsertAtCaret(RichTextBox& box, std::string_view text) {
    QTextCursor cursor = box.textCursor();
    cursor.insertText(uiToWidget(text));
    // textCursor() hands out a copy, so it is set back to move the visible caret behind the
    // inserted text.
    box.setTextCursor(cursor);
    box.setFocus();
}
