// The designer window's commands, events and closing, and the one instance
// of the run (designerform.h).
#include <QCloseEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QMimeData>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>

#include "core/codec.h"
#include "core/textable.h"
#include "designer/designerform.h"
#include "designer/band.h"
#include "designer/designstate.h"
#include "designer/eldrag.h"
#include "designer/panel.h"
#include "designer/placing.h"
#include "designer/selection.h"
#include "designer/taborder.h"
#include "dialogs/help.h"
#include "dialogs/optpages.h"
#include "forms/formglobals.h"
#include "forms/placeform.h"
#include "forms/showrecord.h"
#include "persist/dbclose.h"
#include "persist/forms.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "ui/geometry.h"
#include "ui/modal.h"
#include "ui/subclass.h"
#include "ui/uitext.h"
#include "views/drops.h"
#include "views/elementdeps.h"
#include "views/foldermenu.h"

namespace {

// The buttons held, as a mask (1 left, 2 right, 4 middle).
int mouseButtonMask(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

// What a click beside the form says while a tool is armed.
constexpr int16_t kPlacingCancelledText = 8487;
constexpr int kTextSlotBase = 0;
constexpr int kMultiTextSlotBase = 10000;
constexpr int kActionTextSlotBase = 30000;

std::unique_ptr<DesignerForm>& designerInstance() {
    static std::unique_ptr<DesignerForm> form;
    return form;
}

}  // namespace

DesignerForm& edDesignerForm() {
    auto& form = designerInstance();
    if (!form) form = std::make_unique<DesignerForm>();
    return *form;
}

bool edDesignerFormLoaded() { return designerInstance() != nullptr; }

DesignerForm* edDesignerOf(HostForm& host) {
    auto& form = designerInstance();
    return form && static_cast<HostForm*>(form.get()) == &host ? form.get() : nullptr;
}

void edUnloadDesigner() {
    auto& form = designerInstance();
    if (!form) return;
    form->closeDesigner(false);
    form.reset();
}

void edShowDesigner() {
    // The designer changes the forms in memory; they reach the file with
    // the next save of the database, which must know whether they did.
    if (!NoDatabaseOpen) neNoteFormsEditing();
    DesignerForm& d = edDesignerForm();
    // The window outlives the database it was loaded on: its tree follows
    // the forms of the database open now.
    d.SetFormsList();
    uiShowModal(d);
    // The Add menu follows the forms' names and their Add-menu settings.
    if (!NoDatabaseOpen) frSetAddMenus();
    // Closing reordered the element records: the main window places its
    // form again (which also makes it the host of the actions) and shows
    // its record on the rebuilt controls.
    HostForm* main = frMainHost();
    if (!main || main->FormFormI < 1) return;
    // Forms may have been deleted or moved: the shown form is found again
    // by the current record's form, not by its old place.
    const bool recordShown = RecordNow.id != -1 && RecordNow.id == main->FormRecordID;
    int32_t fi = recordShown ? frFormIndex(RecordNow.formId) : main->FormFormI;
    if (fi < 1 || fi > Head.formCount) fi = 1;
    if (Head.formCount < 1) return;
    frSet(*main, fi, 0);
    if (RecordNow.id != -1 && RecordNow.id == main->FormRecordID) frShowRecordInHost(*main, RecordNow);
}

void DesignerForm::closeDesigner(bool byUser) {
    if (closing_) return;
    closing_ = true;
    // 1. The text controls give their context menus back.
    for (int i = 0; i < frGetObjN(*this, kElText); ++i)
        if (SomeText.Exists(i)) sysNoContextMenuOff(&SomeText[i], kTextSlotBase + i);
    for (int i = 0; i < frGetObjN(*this, kElMultiText); ++i)
        if (SomeTextM.Exists(i)) sysNoContextMenuOff(&SomeTextM[i], kMultiTextSlotBase + i);
    for (int i = 0; i < frGetObjN(*this, kElActionText); ++i)
        if (SomeAT.Exists(i)) sysNoContextMenuOff(&SomeAT[i], kActionTextSlotBase + i);
    // 2. The panel into the model; the binding ends, so that the first
    // selection of the next opening stores nothing into this object.
    edStorePanel();
    DesState.PanelObjectId = 0;
    // 3., 4. Every form's elements in tab order, their dependencies anew.
    edSortAllByTabOrder();
    ieBuildElementDeps();
    // 5. The canvas empty, nothing selected on it.
    frUnloadEls(*this);
    MainPic.SetVisible(false);
    VScroll1.SetVisible(false);
    HScroll1.SetVisible(false);
    FormsSwitch.SetVisible(false);
    DesState.SelKind = -1;
    DesState.SelControl = nullptr;
    DesState.MultiSelFlags.clear();
    for (int h = 0; h < kHandles; ++h) designer->SelPic[h].SetVisible(false);
    msSelPic.SetVisible(false);
    msPic.SetVisible(false);
    edShowGuideLines(false, false, false);
    // The panel shows nothing bound: no header, no name row, no commands.
    ElPropPic.Cls();
    edShowPropertyPage();
    edUpdateEditButtons();
    FormsList.SetSelectedItem(TreeNode());
    setWindowTitle(codecToQString(txtGet(15, 0)));
    closing_ = false;
    // 6.
    if (!byUser) sysWheelUnhook(this);
    hide();
}

void DesignerForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    closeDesigner(true);
}

void DesignerForm::keyPressEvent(QKeyEvent* event) {
    // Escape leaves placing mode at the timer's next tick, once however
    // long the key is held.
    if (event->key() == Qt::Key_Escape && edPlacing()) {
        if (!event->isAutoRepeat()) EscapePressed = true;
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DesignerForm::reject() { closeDesigner(true); }

void DesignerForm::showEvent(QShowEvent* event) {
    DesignerOpen = -1;
    QDialog::showEvent(event);
}

void DesignerForm::hideEvent(QHideEvent* event) {
    DesignerOpen = 0;
    QDialog::hideEvent(event);
}

bool DesignerForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    if (watched == &Client) {
        if (t == QEvent::Resize) FormResize();
        return false;
    }
    if (watched == ClientScroll.viewport()) {
        if (t == QEvent::Resize) FitClientToView();
        return false;
    }
    if (designer && watched == &designer->PlaceHerePic) {
        // A press on the banner is a press on the canvas under it.
        if (t == QEvent::MouseButtonPress) {
            const auto* m = static_cast<QMouseEvent*>(event);
            const PicBox& here = designer->PlaceHerePic;
            edCanvasPress(m->button() == Qt::LeftButton ? 1 : 2,
                          here.Left() - MainPic.Left() + uiPxToTwips(static_cast<int>(m->position().x())),
                          here.Top() - MainPic.Top() + uiPxToTwips(static_cast<int>(m->position().y())));
            return true;
        }
        return false;
    }
    if (watched == &MainPic) {
        // The canvas: the rubber band, and the pointer during an element
        // drag.
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonRelease) {
            const auto* m = static_cast<QMouseEvent*>(event);
            const double x = m->position().x() * TwipsPerPixel, y = m->position().y() * TwipsPerPixel;
            if (t == QEvent::MouseButtonPress) edCanvasPress(m->button() == Qt::LeftButton ? 1 : 2, x, y);
            else if (t == QEvent::MouseMove) edCanvasMove(mouseButtonMask(m->buttons()), x, y);
            else {
                // The release is the canvas's own: BackPic's (which selects
                // the form) must not undo what the band selected.
                edCanvasRelease(m->button() == Qt::RightButton ? 2 : m->button() == Qt::LeftButton ? 1 : 4);
                return true;
            }
            return false;
        }
    }
    if (watched == &BackPic || watched == &MainPic) {
        if (t == QEvent::FocusIn) {
            SetCanvasFocused();
            return false;
        }
        if (t == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason) ClearCanvasFocused();
            return false;
        }
        if (watched == &BackPic && (t == QEvent::DragEnter || t == QEvent::DragMove)) {
            auto* drag = static_cast<QDropEvent*>(event);
            if (drag->mimeData() && (drag->mimeData()->hasUrls() || drag->mimeData()->hasText()))
                drag->acceptProposedAction();
            return true;
        }
        if (watched == &BackPic && t == QEvent::Drop) {
            // Files and text from other programs.
            auto* drop = static_cast<QDropEvent*>(event);
            adHandleDrop(drop->mimeData(), 0, "");
            drop->acceptProposedAction();
            return true;
        }
        if (t == QEvent::Wheel) {
            sysWheelScrollBar(&VScroll1, static_cast<QWheelEvent*>(event)->angleDelta().y());
            return true;
        }
        if (watched == &BackPic && t == QEvent::MouseButtonRelease) {
            backPicReleased();
            return false;
        }
        if (watched == &MainPic && t == QEvent::ChildPolished) {
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                filterIfElement(*child);
        }
        return false;
    }
    return elementInput(watched, event);
}

void DesignerForm::exitClick() { closeDesigner(true); }

void DesignerForm::MakeNoElPrepared() { edMakeNoElPrepared(); }

bool DesignerForm::TryCreateEl(double x, double y) { return edTryCreateEl(x, y); }

void DesignerForm::helpClick() { suShowHelp("forms_designer.htm"); }

void DesignerForm::optionsClick() {
    suShowOptionsDialog(suOptionsDialog(0), 1);
    suUnloadOptionsDialog();
}

void DesignerForm::elPropListClick() { edShowPropertyPage(); }

void DesignerForm::scFrameHelpClick(int index) {
    if (index == 0) suShowHelp("form_editor.htm#layout");
    else edSelectElement(-1, 0);
}

void DesignerForm::backPicReleased() {
    // A click beside the form while a tool is armed places nothing: placing
    // mode ends and the pointer says so.
    if (edPlacing()) {
        edMakeNoElPrepared();
        QToolTip::showText(QCursor::pos(), uiToWidget(txtGet(kPlacingCancelledText, 0)), &BackPic);
        return;
    }
    if (FormFormI < 1) return;
    edSelectElement(-1, 0);
}

void DesignerForm::fpropClick() {
    if (FormFormI < 1) return;
    edSelectElement(-1, 0);
}
