// The pick-list window: one modal dialog shared by every list choice of the
// program, in four modes chosen by actText.Tag: "" a list of items with
// icons (one or, when allowed, several chosen by key), "checks" a check
// list, "text" a free multi-line text, "formtoform" a mapping of the fields
// of one form onto the fields of another.
//
// A caller fills the window, writes a new text into actText (the window
// lays itself out for the mode), shows it modally and, after the window hid
// itself, reads CancelButt.Tag ("1" cancelled) and the answer: Tag (list
// and check list), ListText (free text) or MapFieldIds (mapping). The list
// dialog service (dialogs/listdlg.h) is the usual caller.
#pragma once

#include <QDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "grids/gridview.h"
#include "persist/model.h"
#include "ui/controls.h"
#include "ui/timers.h"

// The field-mapping request and answer: MapForms[0] the source form,
// MapForms[1] the target form; MapFieldIds[i] the id of the target element
// that source element position i maps onto (0 none), positions 0..2056;
// MapSameForm: start with every position mapped onto the target element at
// the same position.
inline constexpr int kMapPositions = 2057;
extern std::array<FormRec, 2> MapForms;
extern std::vector<int32_t> MapFieldIds;
extern bool MapSameForm;

// The icon list of the plain and mapping modes: items with a key, a text,
// an icon from the menu image list and an order number (the caller's order,
// restored when sorting is switched off). Keys are unique.
class PickListView : public QTreeWidget, public Control {
    Q_OBJECT
public:
    explicit PickListView(QWidget* parent = nullptr);

    // Removes every item.
    void Clear();
    // Appends an item; false (nothing added) when the key is already listed.
    bool AddItem(const std::string& key, const std::string& text, const std::string& iconKey,
                 int64_t order);
    int Count() const { return topLevelItemCount(); }
    std::string Key(int index) const;
    std::string Text(int index) const;
    // The order text of the "ind" column ("20000" + position).
    std::string OrderText(int index) const;
    // Index of the item with that key, -1 when none.
    int IndexOfKey(const std::string& key) const;
    // Selects the item (and makes it current); -1 selects none.
    void Select(int index, bool add = false);
    // Keys of the selected items in list order.
    std::vector<std::string> SelectedKeys() const;
    // The current item, -1 when none.
    int Current() const;
    // Sorts by text (any letter case; equal texts keep the caller's order)
    // or by the caller's order.
    void SortByText(bool byText);
    // Whether the last mouse press hit an item.
    bool PressHitItem() const { return pressHit_; }

signals:
    // Mouse release with its button (1 left, 2 right) and whether it was
    // over an item; a double-click; Enter.
    void MouseUp(int button, bool overItem);
    void DblClick();
    void EnterPressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool pressHit_ = false;
};

class SelectFieldForm : public QDialog {
    Q_OBJECT
public:
    SelectFieldForm();

    TextBox actText{this};       // hidden; Tag the mode, a new text lays out
    Label Label1{this};
    PickListView lv1{this};
    Grid ListGrid{this};
    QPlainTextEdit ListText{this};
    CheckBox SortCheck{this};
    CommandButton OkButt{this};
    CommandButton CancelButt{this};  // Tag "0" after layout, "1" cancelled
    TimerCtl DblClickTimer{this};
    QMenu mnuF{this};
    MenuArray mnuF2{mnuF};
    // The answer of the list modes (the caller's current key until OK).
    std::string Tag;
    // The options key under which this request's list keeps its Sort tick
    // ("1" ticked, "0" clear): every click of the tick writes it. "": the
    // tick is not kept.
    std::string SortOption;
    // Entry of mnuF2 ticked for the selected source element.
    int mnuFTag = 0;
    // The target element id of each mnuF2 entry (entry 0: 0, no mapping).
    std::vector<int32_t> mnuF2Targets;

    // OK: writes the answer of the mode and hides the window; in mapping
    // mode a file field mapped onto another kind (545/0) or a refused
    // question about differing kinds (545/1) keeps it open.
    void confirm();
    // Cancel: CancelButt.Tag "1", hidden.
    void cancel();
    // The mapping list rebuilt from MapFieldIds.
    void SetMapList();
    // Opens the target menu beside the selected source item.
    void ShowFieldMenu();
    // Maps the selected source element onto entry k's target (after freeing
    // that target from any other source element).
    void ChooseMapTarget(int k);
    // Ticks the menu entry of the selected source element's mapping.
    void CheckMapMenu();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void layoutForMode();
    void layoutControls();
    // OK of a single-choice icon list is offered only while a row is
    // selected: the row the list frames as current is not a choice.
    void updateOkButton();
    void sortList();
    void gridKeyDown(int& keyCode);
    void gridKeyPress(int& keyAscii);
    void gridMouseUp();
    int sourcePosition(int item) const;
    bool mappingAccepted();
};

// Adds one check-list row: the check value, the shown text, the key and
// the position; a locked row (state 2) is ticked, its check cell read-only
// and the row greyed.
void dlgAddChecklistRow(Grid& grid, int state, const std::string& text, const std::string& key,
                        int64_t index);
// Whether a check-list row is locked.
bool dlgChecklistRowLocked(const Grid& grid, int32_t row);

// The one window of the run, made on first use; suUnloadSelectFieldForm
// destroys it (end of the run, tests).
SelectFieldForm& suSelectFieldForm();
void suUnloadSelectFieldForm();
bool suSelectFieldFormLoaded();
