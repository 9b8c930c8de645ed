// The text fields' right-click menu (see textmenu.h).
#include "forms/textmenu.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "core/partext.h"
#include "core/spellcheck.h"
#include "core/textable.h"
#include "forms/elmenus.h"
#include "forms/elpopup.h"
#include "forms/elsetup.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "forms/rights.h"
#include "forms/textentry.h"
#include "forms/valueels.h"
#include "ui/geometry.h"
#include "ui/richtextbox.h"
#include "ui/textboxm.h"

namespace {

// Captions: the edit commands, "Check spelling", the own commands of a
// formula, a date and a password field.
constexpr int16_t kTextMenuTexts = 8600;

// The control of an element of the host's form, and its element.
struct TextField {
    // Points into the element vector held by FormsTable, so it is good only while that vector
    // stays put. Both pointers are set together or both stay null, which is why callers test
    // element alone.
    const ElementRec* element = nullptr;
    QWidget* control = nullptr;
};

// Checks both indexes before use and gives an empty TextField for an index out of range, for a
// kind other than the three text kinds and for an element without a control on this host.
TextField textField(HostForm& host, int32_t formIndex, int16_t elementIndex) {
    TextField f;
    if (formIndex < 0 || static_cast<size_t>(formIndex) >= FormsTable.size()) return f;
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    if (elementIndex < 0 || static_cast<size_t>(elementIndex) >= form.elements.size()) return f;
    const ElementRec& e = form.elements[static_cast<size_t>(elementIndex)];
    if (e.kind != kElText && e.kind != kElMultiText && e.kind != kElRichText) return f;
    if (Control* c = frElObj(host, elementIndex)) {
        f.element = &e;
        f.control = &c->widget();
    }
    return f;
}

// What the edit commands need of a text control, whichever kind it is.
struct EditState {
    // The starting values describe a control that allows nothing: a widget of a type editState
    // does not know keeps them, and every edit command is then disabled.
    bool readOnly = true;
    bool selection = false;
    bool empty = true;
    bool undo = false;
    bool redo = false;
    bool hidden = false;  // a password shown as "*"
};

// The state of a box that edits a text document (multi-line or rich).
template <class DocumentEdit>
EditState documentState(const DocumentEdit& edit) {
    // hidden keeps its false here, as only a one-line box has an echo mode.
    EditState s;
    s.readOnly = edit.isReadOnly();
    s.selection = edit.textCursor().hasSelection();
    s.empty = edit.document()->isEmpty();
    s.undo = edit.document()->isUndoAvailable();
    s.redo = edit.document()->isRedoAvailable();
    return s;
}

// QPlainTextEdit and QTextEdit do not derive from each other, so each needs its own cast although
// documentState reads both alike.
EditState editState(QWidget* w) {
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        EditState s;
        s.readOnly = line->isReadOnly();
        s.selection = line->hasSelectedText();
        s.empty = line->text().isEmpty();
        s.undo = line->isUndoAvailable();
        s.redo = line->isRedoAvailable();
        s.hidden = line->echoMode() != QLineEdit::Normal;
        return s;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return documentState(*plain);
    if (auto* rich = qobject_cast<QTextEdit*>(w)) return documentState(*rich);
    return {};
}

// Runs an edit command on the control through its own slots, so that its
// change handling stores the edit as typing does.
void runEdit(QWidget* w, int command) {
    auto* line = qobject_cast<QLineEdit*>(w);
    auto* plain = qobject_cast<QPlainTextEdit*>(w);
    auto* rich = qobject_cast<QTextEdit*>(w);
    if (!line && !plain && !rich) return;
    // Without a selection, QLineEdit's del() removes the character after the caret while the
    // cursor calls remove nothing. elTextMenuStates therefore enables Delete only with a
    // selection.
    const auto removeSelected = [&] {
        if (line) line->del();
        else if (plain) plain->textCursor().removeSelectedText();
        else rich->textCursor().removeSelectedText();
    };
    // The three classes share these slot names but no base class that declares them, hence the
    // call by name.
    const char* slot = nullptr;
    switch (command) {
        case kTextUndo: slot = "undo"; break;
        case kTextRedo: slot = "redo"; break;
        case kTextCut: slot = "cut"; break;
        case kTextCopy: slot = "copy"; break;
        case kTextPaste: slot = "paste"; break;
        case kTextSelectAll: slot = "selectAll"; break;
        // Delete has no slot common to the three classes. Removal through a text cursor changes
        // the document even when its widget is read-only, so that is checked here first.
        case kTextDelete:
            if (!editState(w).readOnly) removeSelected();
            return;
        default: return;
    }
    // A direct connection runs the slot before this call returns.
    QMetaObject::invokeMethod(w, slot, Qt::DirectConnection);
}

// Whether the field's element asks for a spell check on leaving, with a
// spell check there to run.
bool spellingOn(const ElementRec& e) {
    // Asked both when the menu is set up and when the command runs, so the two follow the same
    // rule.
    return (e.kind == kElMultiText || e.kind == kElRichText) && ParGetNum(e.props, "tspellcheck") == 1 &&
           spellCheckService() != nullptr;
}

// The text line of the field's own command (-1: none): what a double click
// on it does.
int ownCommandLine(HostForm& host, const ElementRec& e) {
    // The results are lines of text kTextMenuTexts, not item numbers: 10 is the password caption
    // here, though kTextOwnCommand happens to be 10 too.
    if (e.kind != kElText) return -1;
    switch (ParGetNum(e.props, "ttype")) {
        case kTextFormula:
            return frIsMainHost(&host) && ParGetNum(e.props, "mathstatic") == 0 ? 8 : -1;
        case kTextDate: return 9;
        case kTextPassword: return 10;
        default: return -1;
    }
}

}  // namespace

void elTextMenuStates(HostForm& host, RecordRec& record, int32_t formIndex, int16_t elementIndex) {
    ElementMenus& m = elementMenus();
    const TextField f = textField(host, formIndex, elementIndex);
    if (!f.element) {
        // The range 0 to 11 takes in the separators 2, 7 and 9 as well.
        for (int i = kTextUndo; i <= kTextCheckSpelling; ++i) m.mnuText.Item(i).setVisible(false);
        return;
    }
    const EditState s = editState(f.control);
    const bool hasClipText = !QGuiApplication::clipboard()->text().isEmpty();
    const struct {
        int item;
        int line;
        bool enabled;
    } edits[] = {
        {kTextUndo, 0, !s.readOnly && s.undo},
        {kTextRedo, 1, !s.readOnly && s.redo},
        {kTextCut, 2, !s.readOnly && s.selection && !s.hidden},
        {kTextCopy, 3, s.selection && !s.hidden},
        {kTextPaste, 4, !s.readOnly && hasClipText},
        {kTextDelete, 5, !s.readOnly && s.selection},
        {kTextSelectAll, 6, !s.empty},
    };
    for (const auto& e : edits) {
        QAction& a = m.mnuText.Item(e.item);
        m.mnuText.SetCaption(e.item, txtGet(kTextMenuTexts, e.line));
        // Needed because an earlier call for an element without a text field may have hidden the
        // item.
        a.setVisible(true);
        a.setEnabled(e.enabled);
    }
    for (int separator : {2, 7}) m.mnuText.Item(separator).setVisible(true);

    const int own = ownCommandLine(host, *f.element);
    QAction& ownItem = m.mnuText.Item(kTextOwnCommand);
    ownItem.setVisible(own >= 0);
    if (own >= 0) {
        m.mnuText.SetCaption(kTextOwnCommand, txtGet(kTextMenuTexts, own));
        const bool editable = frCanEditEl(record, formIndex, elementIndex, -1) == -1;
        ownItem.setEnabled(own == 10 ? !s.empty : editable);
    }
    const bool spelling = spellingOn(*f.element);
    QAction& spell = m.mnuText.Item(kTextCheckSpelling);
    spell.setVisible(spelling);
    if (spelling) {
        m.mnuText.SetCaption(kTextCheckSpelling, txtGet(kTextMenuTexts, 7));
        spell.setEnabled(!s.readOnly && !s.empty);
    }
    // One separator serves both optional items, so it shows when either does.
    m.mnuText.Item(9).setVisible(own >= 0 || spelling);
}

void elTextMenuCommand(HostForm& host, RecordRec& record, int32_t formIndex, int16_t elementIndex, int command) {
    const TextField f = textField(host, formIndex, elementIndex);
    if (!f.element) return;
    const int16_t kind = f.element->kind;
    // The handlers in textentry.h take the position in the control array of the kind, not the
    // element's index in the form.
    const int16_t controlIndex = frCtlIndex(formIndex, kind, elementIndex);
    if (command == kTextOwnCommand) {
        // The conditions are tested again instead of relying on the menu's state. The closing
        // false marks the call as not from an action, which the password copy requires.
        if (kind == kElText && ownCommandLine(host, *f.element) >= 0)
            elTextDblClick(host, record, formIndex, controlIndex, false);
        return;
    }
    if (command == kTextCheckSpelling) {
        if (!spellingOn(*f.element) || editState(f.control).readOnly) return;
        // The replacements count as the user's edit: the change handler stores them and sets Tag,
        // and the commit follows when the box is left. The checked text is remembered, so leaving
        // it unchanged starts no second check.
        if (auto* box = qobject_cast<TextBoxM*>(f.control)) elSpellCheckTextBox(*box);
        else if (auto* rich = qobject_cast<RichTextBox*>(f.control)) elSpellCheckRichText(*rich);
        return;
    }
    runEdit(f.control, command);
}

void elTextContextMenu(HostForm& host, RecordRec& record, QWidget* control, double x, double y) {
    if (!control || host.isDesigner()) return;
    const int32_t formIndex = host.FormFormI;
    if (formIndex < 0 || static_cast<size_t>(formIndex) >= FormsTable.size()) return;
    // The element whose control this is.
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    int16_t elementIndex = -1;
    // The control carries no element index, so its widget's address is compared with that of each
    // element's control; elements without a control are skipped.
    for (size_t i = 0; i < form.elements.size(); ++i) {
        Control* c = frElObj(host, static_cast<int>(i));
        if (c && &c->widget() == control) {
            elementIndex = static_cast<int16_t>(i);
            break;
        }
    }
    if (elementIndex < 0) return;
    // The point on the control (a scroll area's on its viewport) in the
    // host window, as the popup takes it.
    QWidget* surface = control;
    // The viewport's origin can differ from the widget's by the frame and margins, so mapping from
    // the widget would shift the menu.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) surface = area->viewport();
    // Qt maps in pixels, so the twips are converted before and back after. With 15 twips to the
    // pixel, x 150 in a box 100 pixels from the window's left edge gives 10, then 110, then 1650
    // twips.
    const QPoint at = surface->mapTo(&host.hostWindow(), QPoint(uiTwipsToPx(x), uiTwipsToPx(y)));
    const std::string position = std::to_string(uiPxToTwips(at.x())) + " " + std::to_string(uiPxToTwips(at.y()));
    elPopupMenu(elementIndex, host, record, "text", false, position);
}
