// The contract of every window that shows a designed form (the main window,
// the record window, the form designer): the form, page and record shown,
// the form area's picture boxes and scroll bars, and one control array per
// element kind, whose items show the elements. The windows derive from
// HostForm beside their Qt window class; HostForm is also the records
// layer's data-only host of a shown record (RecordHost).
//
// Element controls are children of MainPic, created on demand by kind and
// control index (frGetObj), reused when another form is placed and hidden
// rather than removed; only frUnloadEls removes them. Item 0 of every array
// is created with the window; index 32000 is kept for the windows' own
// template items and is never counted or removed here.
#pragma once

#include <QMenu>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "grids/gridview.h"
#include "records/recordhost.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"
#include "ui/richtextbox.h"
#include "ui/textboxm.h"

// Element kinds (ElementRec::kind) and the array that shows each.
enum ElementKindCode : int16_t {
    kElImage = 0,        // SomeImage, image control
    kElLabel = 1,        // SomeLabel
    kElText = 2,         // SomeText, single-line text box
    kElLink = 3,         // SomeButt, picture box drawn as a button
    kElCombo = 4,        // SomeCombo, with ComboPic
    kElFlag = 5,         // SomeFlag, check box
    kElMultiText = 6,    // SomeTextM
    kElList = 7,         // SomeP, list box
    kElButton = 8,       // SomeRB, picture button
    kElGrid = 9,         // SomeMR2, multi-relational grid
    kElActionText = 10,  // SomeAT, text box
    kElShape = 11,       // SomeGr
    kElStaticImage = 12, // SomeStIm, image control
    kElRichText = 13,    // SomeRTF
};
inline constexpr int16_t kElKindCount = 14;
// The windows' template item index (never counted by frGetObjN).
inline constexpr int kTemplateItemIndex = 32000;

enum class HostKind { Main, Record, Designer };

// An event of an element control, handed to the host's router.
// ContextMenu: the right click (or the menu key) on a text field, at x, y
// (pixels on the control).
enum class ElEventType { Change, Click, EditingEnded, GotFocus, LostFocus, ContextMenu };
struct ElementEvent {
    int16_t kind = 0;
    int controlIndex = 0;
    ElEventType type = ElEventType::Change;
    int x = 0, y = 0;
};

class HostForm : public RecordHost {
public:
    // window: the Qt window the host is (already constructed); kind: which
    // of the three hosts. Creates the form-area controls as children of the
    // window and item 0 of every array.
    HostForm(QWidget& window, HostKind kind);
    ~HostForm() override;
    HostForm(const HostForm&) = delete;
    HostForm& operator=(const HostForm&) = delete;

    HostKind hostKind() const { return kind_; }
    QWidget& hostWindow() const { return window_; }
    bool isDesigner() const { return kind_ == HostKind::Designer; }

    // FormsTable position of the form shown (-1 none), page shown, record
    // shown.
    int32_t FormFormI = -1;
    int16_t FormFormPart = 0;
    int32_t FormRecordID = -1;
    // Main window and record windows only (the designer leaves them empty).
    std::string FormOldValsParSS;
    std::string FormIsTabSetParSS;
    std::string FormTabSetEditParSS;

    // The visible form area, the page surface on it (the element controls'
    // parent), the scroll bars, their corner and the page-tab strip.
    PicBox BackPic;
    PicBox MainPic;
    ScrollBar VScroll1;
    ScrollBar HScroll1;
    PicBox CornerPic;
    PicBox FormsSwitch;

    ControlArray<ImageCtl> SomeImage;
    ControlArray<Label> SomeLabel;
    ControlArray<TextBox> SomeText;
    ControlArray<PicBox> SomeButt;
    ControlArray<ComboBox> SomeCombo;
    ControlArray<CheckBox> SomeFlag;
    ControlArray<TextBoxM> SomeTextM;
    ControlArray<ListBox> SomeP;
    ControlArray<CommandButton> SomeRB;
    ControlArray<Grid> SomeMR2;
    ControlArray<TextBox> SomeAT;
    ControlArray<Shape> SomeGr;
    ControlArray<ImageCtl> SomeStIm;
    ControlArray<RichTextBox> SomeRTF;
    ControlArray<PicBox> ComboPic;

    // The designer's own members (nullptr on the other hosts).
    struct DesignerPart {
        explicit DesignerPart(HostForm& host);
        ControlArray<Shape> SomeGrR;   // the figure of each shape element
        ControlArray<PicBox> SelPic;   // the eight selection handles
        PicBox PlaceHerePic;
        ComboBox FormTitleCombo;
    };
    std::unique_ptr<DesignerPart> designer;

    // The record menus of the main and record windows (nullptr on the
    // designer): the attachments menu with its manager item, separator and
    // file items, and the record links menu with its delete item,
    // separator and link items (each item's data the linked record's id).
    struct RecordMenus {
        RecordMenus();
        QMenu mnuAtts;
        QAction* mnuAttMan;
        QAction* mnuLine34555;
        MenuArray mnuAtt2;
        QMenu mnuRecLinks;
        QAction* mnuRecLinkDel;
        QAction* mnuLine345;
        MenuArray mnuRecLinks2;
    };
    std::unique_ptr<RecordMenus> recordMenus;
    ControlArray<Shape>* SomeGrR() { return designer ? &designer->SomeGrR : nullptr; }

    // Asked by other subsystems; empty by default.
    virtual void UpdateFormRecord() {}
    virtual void CloseWindow() {}
    // Releases the designer's new-element tool; nothing elsewhere.
    virtual void MakeNoElPrepared() {}
    // Sets the window's caption (the designer's after a form is placed).
    virtual void SetCaption(const std::string& caption);

    // The element event router: every array's items send their events here.
    virtual void ElementEventRouted(const ElementEvent& event) { (void)event; }

    // RecordHost.
    int32_t formIndex() override { return FormFormI; }
    int32_t recordId() override { return FormRecordID; }
    std::string oldValues() override { return FormOldValsParSS; }
    void setOldValues(const std::string& values) override { FormOldValsParSS = values; }
    // Redraws the page tabs through the form hooks.
    void drawFormsSwitch(const RecordRec& record) override;
    // Gives the control of the element with that id the focus.
    void focusElement(int32_t elementId) override;
    // Takes over the pending edits of the text controls (frCommitTextEdits).
    bool commitTextEdits(RecordRec& record) override;

private:
    class FocusRouter;
    void route(int16_t kind, int index, ElEventType type);
    // A text field's right click goes to the host (its own menu) outside
    // the designer; the designer keeps the control's default.
    void routeContextMenu(QWidget& control, int16_t kind, int index);
    // Marks a new item with its kind and index and routes its focus events.
    void adopt(QWidget& control, int16_t kind, int index);

    QWidget& window_;
    HostKind kind_;
    std::unique_ptr<QObject> focusRouter_;
};

// The number of loaded items of the array of kind: the highest loaded
// index below kTemplateItemIndex plus 1 (1 on a fresh host). A kind outside
// 0..13 is a fault report (logged, the user notified, no box) and gives 0.
int16_t frGetObjN(HostForm& host, int16_t kind);
// Item controlIndex of the array of kind, created when it does not exist
// (only then: a label is raised, a shape lowered and, on the designer, its
// SomeGrR item made and lowered, a combo gets its ComboPic item with the
// picture "icons/combo.gif", a rich-text box is reset). On the designer a
// combo answers its ComboPic item. A kind outside 0..13 is a fault
// report (logged, the user notified, no box) and gives nullptr. New items start hidden.
Control* frGetObj(HostForm& host, int16_t kind, int controlIndex);
// The control of element elementIndex of the form the host shows; nullptr
// when the host shows no form or the form has no such element.
Control* frElObj(HostForm& host, int elementIndex);
// Empties the host: FormFormI -1 and every loaded item but item 0 (and the
// template item) removed, with its ComboPic and (designer) SomeGrR item;
// item 0 of every array hidden.
void frUnloadEls(HostForm& host);

// The host whose MainPic picture is; nullptr for any other picture box.
HostForm* frHostOfMainPic(const PicBox& picture);

// The form at the host's FormFormI, nullptr when none.
FormRec* frHostForm(HostForm& host);
