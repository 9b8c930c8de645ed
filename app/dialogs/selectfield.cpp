// The pick-list window.
#include "dialogs/selectfield.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/dlgutil.h"
#include "dialogs/options.h"
#include "persist/lookups.h"
#include "persist/openfront.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "sheets/presets.h"
#include "ui/storedbox.h"
#include "ui/geometry.h"
#include "ui/imagelist.h"
#include "ui/modal.h"
#include "ui/uitext.h"

// Runs one pick window that serves as a sortable or plain list, tick rows, a text box or a field
// mapping between two forms. The mode stands in actText.Tag, and a change of actText's text runs
// layoutForMode, so the mode must be set first, and for a mapping MapForms and MapSameForm too.
// confirm leaves the answer in Tag, ListText or MapFieldIds, while cancel puts "1" into
// CancelButt.Tag. Both merely hide the window, so the caller can still read the result, and the
// single instance lives on until suUnloadSelectFieldForm.
std::array<FormRec, 2> MapForms;
// Indexed by the position of the source element in MapForms[0]; the value is the id of the target
// element in MapForms[1], or 0 for a field that is not mapped.
std::vector<int32_t> MapFieldIds(kMapPositions, 0);
// When true, the mapping starts position by position instead of by field names.
bool MapSameForm = false;

namespace {

constexpr int kKeyRole = Qt::UserRole;
// Kept on column 1 as a number, beside the same number as text, so that sorting does not put 10
// before 2.
constexpr int kOrderRole = Qt::UserRole + 1;
constexpr int kListTopBare = 120;
constexpr int kListTopLabelled = 720;
// Between the list and the buttons' row, and below that row, twips.
constexpr int kButtonGap = 100;
constexpr int kFootMargin = 120;
constexpr int kSortCheckW = 2000;
// The tooltip of OK while no row is chosen.
constexpr int16_t kChooseRowText = 8480;
// Colours are red + green * 256 + blue * 65536; equal parts give a grey, here 14474460.
constexpr int32_t kLockedBack = 220 + 220 * 256 + 220 * 65536;
constexpr int32_t kLockedText = 150 + 150 * 256 + 150 * 65536;
// Two ticks of 50 ms: a double click confirms about 100 ms later, after its own mouse events have
// been handled.
constexpr int kDblClickTicks = 2;
constexpr int kDblClickInterval = 50;

// Sorts by the text (any case), equal texts by the caller's order; or by
// that order alone.
class PickItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        // Read from column 1 whichever column is being sorted, since the order also decides
        // between equal texts.
        const auto order = [](const QTreeWidgetItem& i) { return i.data(1, kOrderRole).toLongLong(); };
        if (treeWidget() && treeWidget()->sortColumn() == 0) {
            const int c = text(0).compare(other.text(0), Qt::CaseInsensitive);
            if (c != 0) return c < 0;
        }
        return order(*this) < order(other);
    }
};

// The stored count may be negative or larger than the vector; the result can be used as a loop
// limit in both cases.
int32_t elementCount(const FormRec& form) {
    return static_cast<int32_t>(
        std::min(static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)), form.elements.size()));
}

}  // namespace

// ---------------------------------------------------------------- the list

PickListView::PickListView(QWidget* parent)
    : QTreeWidget(parent),
      Control(*this, 0xFFFFFF, QPalette::Base, 0, QPalette::Text) {
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("text"), QStringLiteral("ind")});
    setHeaderHidden(true);
    // The hidden column exists to be sorted by: column 0 means by text, column 1 the caller's
    // order.
    setColumnHidden(1, true);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
}

void PickListView::Clear() { clear(); }

bool PickListView::AddItem(const std::string& key, const std::string& text, const std::string& iconKey,
                           int64_t order) {
    // Keys are unique in the list, as IndexOfKey and the mapping find rows by them; a duplicate is
    // dropped and reported as false. The test walks through the rows, so filling a long list costs
    // quadratic time.
    if (IndexOfKey(key) >= 0) return false;
    auto* item = new PickItem;
    item->setText(0, uiToWidget(text));
    // The key is stored as raw bytes and comes back from Key unchanged, whereas the text is
    // converted for the widget and converted back by Text.
    item->setData(0, kKeyRole, QByteArray::fromStdString(key));
    item->setText(1, QString::number(order));
    item->setData(1, kOrderRole, static_cast<qlonglong>(order));
    // An item without an icon code shows no picture.
    if (const ImageList* images = uiMenuImages(); images && !iconKey.empty()) {
        const QImage image = images->Image(iconKey);
        if (!image.isNull()) item->setIcon(0, QIcon(QPixmap::fromImage(image)));
    }
    addTopLevelItem(item);
    return true;
}

std::string PickListView::Key(int index) const {
    const QTreeWidgetItem* item = topLevelItem(index);
    return item ? item->data(0, kKeyRole).toByteArray().toStdString() : std::string();
}

std::string PickListView::Text(int index) const {
    const QTreeWidgetItem* item = topLevelItem(index);
    return item ? uiFromWidget(item->text(0)) : std::string();
}

std::string PickListView::OrderText(int index) const {
    const QTreeWidgetItem* item = topLevelItem(index);
    return item ? item->text(1).toStdString() : std::string();
}

int PickListView::IndexOfKey(const std::string& key) const {
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (Key(i) == key) return i;
    return -1;
}

void PickListView::Select(int index, bool add) {
    if (!add) clearSelection();
    QTreeWidgetItem* item = index >= 0 ? topLevelItem(index) : nullptr;
    // An index of -1 or past the end thus only clears the selection, and with add does nothing at
    // all.
    if (!item) return;
    setCurrentItem(item, 0, add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
    item->setSelected(true);
    scrollToItem(item);
}

std::vector<std::string> PickListView::SelectedKeys() const {
    std::vector<std::string> keys;
    // Walks the rows from top to bottom, so the keys come in the order shown and not in the order
    // in which they were selected.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected()) keys.push_back(Key(i));
    return keys;
}

int PickListView::Current() const {
    // The current item is not the selected one: it can remain after the selection was cleared, so
    // callers that need a choice must use SelectedKeys.
    QTreeWidgetItem* item = currentItem();
    return item ? indexOfTopLevelItem(item) : -1;
}

void PickListView::SortByText(bool byText) { sortItems(byText ? 0 : 1, Qt::AscendingOrder); }

void PickListView::mousePressEvent(QMouseEvent* event) {
    // Noted before the base class handles the press, because that already sends selection signals
    // whose receivers may ask for it.
    pressHit_ = itemAt(event->position().toPoint()) != nullptr;
    QTreeWidget::mousePressEvent(event);
}

void PickListView::mouseReleaseEvent(QMouseEvent* event) {
    const bool over = itemAt(event->position().toPoint()) != nullptr;
    QTreeWidget::mouseReleaseEvent(event);
    // Sent after the base class has finished, so the receiver finds the current row already
    // updated. A right click is 2, other buttons are 1.
    emit MouseUp(event->button() == Qt::RightButton ? 2 : 1, over);
}

void PickListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt delivers the second press of a double click as this event and not through
    // mousePressEvent, so the hit is noted here as well.
    pressHit_ = itemAt(event->position().toPoint()) != nullptr;
    QTreeWidget::mouseDoubleClickEvent(event);
    emit DblClick();
}

void PickListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit EnterPressed();
        // The base class does not see Enter, which leaves the window to decide between the field
        // menu and confirming.
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- check rows

void dlgAddChecklistRow(Grid& grid, int state, const std::string& text, const std::string& key,
                        int64_t index) {
    GridStore& m = grid.Model();
    // The cells are joined by a control character that texts hardly contain, so tabs and commas
    // stay inside their cell. State 2 with "Name", "k1" and 5 gives the cells 1, Name, k1 and 5.
    const std::string sep(1, '\x08');
    const int32_t row = m.AddRow(std::string(state == 0 ? "0" : "1") + sep + text + sep + key + sep +
                                     std::to_string(index),
                                 '\x08');
    if (state != 2) return;
    // This read-only mark on the tick cell is the lock itself: dlgChecklistRowLocked reads it
    // back, while the colours are for the eye. The key and the index need no mark of their own.
    m.SetCellReadOnly(row, 1, true);
    m.CellStyleRef(row, 1).backColor = kLockedBack;
    m.CellStyleRef(row, 2).backColor = kLockedBack;
    m.CellStyleRef(row, 2).foreColor = kLockedText;
}

bool dlgChecklistRowLocked(const Grid& grid, int32_t row) {
    return grid.Model().RowExists(row) && grid.Model().CellReadOnly(row, 1);
}

// ---------------------------------------------------------------- the window

SelectFieldForm::SelectFieldForm() {
    setObjectName(QStringLiteral("SelectFieldForm"));
    resize(uiTwipsToPx(4800), uiTwipsToPx(5400));
    // The box is a hidden switch: its Tag names the mode and its Change event starts the layout.
    actText.SetVisible(false);
    Label1.Move(120, 120, 4500, 495);
    lv1.Move(120, kListTopBare, 4500, 4200);
    ListGrid.Move(120, kListTopBare, 4500, 4200);
    ListGrid.SetVisible(false);
    ListText.setVisible(false);
    SortCheck.Move(120, 4800, kSortCheckW, 300);
    OkButt.Move(2100, 4800, 1200, 375);
    CancelButt.Move(3420, 4800, 1200, 375);
    OkButt.SetCaption(txtGetOr(3, 0, "OK"));
    CancelButt.SetCaption(txtGetOr(4, 0, "Cancel"));
    // Says what it sorts by: a bare "Sort" left users guessing.
    SortCheck.SetCaption(txtGetOr(8117, 1, "Sort by name"));
    // What the tick does, where a user points at it.
    SortCheck.setToolTip(uiToWidget(txtGetOr(8117, 0, "Lists the items by name; clear, in their own order.")));
    for (QPushButton* b : {static_cast<QPushButton*>(&OkButt), static_cast<QPushButton*>(&CancelButt)}) {
        // No button may take Enter as the dialog's default, since the list and the grid give that
        // key meanings of their own.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    DblClickTimer.SetInterval(0);
    mnuF2.Item(0);

    connect(&actText, &TextBox::Change, this, [this] { layoutForMode(); });
    connect(&OkButt, &CommandButton::Click, this, [this] { confirm(); });
    connect(&CancelButt, &CommandButton::Click, this, [this] { cancel(); });
    connect(&SortCheck, &CheckBox::Click, this, [this] { sortList(); });
    connect(&DblClickTimer, &TimerCtl::Timer, this, [this] {
        // The Tag counts down: "2" becomes 1 on the first tick and 0 on the second, which
        // confirms.
        const int left = static_cast<int>(std::lround(ccVal(DblClickTimer.Tag))) - 1;
        DblClickTimer.Tag = std::to_string(left);
        if (left <= 0) {
            // Stopped before confirm hides the window, so that no later tick can confirm a second
            // time.
            DblClickTimer.SetInterval(0);
            confirm();
        }
    });
    connect(&lv1, &PickListView::DblClick, this, [this] {
        // A double click on the empty area below the rows must not confirm the row that happens to
        // be selected.
        if (!lv1.PressHitItem()) return;
        if (actText.Tag == "formtoform") {
            ShowFieldMenu();
            return;
        }
        DblClickTimer.Tag = std::to_string(kDblClickTicks);
        DblClickTimer.SetInterval(kDblClickInterval);
    });
    connect(&lv1, &PickListView::EnterPressed, this, [this] {
        if (actText.Tag == "formtoform")
            ShowFieldMenu();
        else if (OkButt.isEnabled())
            confirm();
    });
    connect(&lv1, &QTreeWidget::itemSelectionChanged, this, [this] { updateOkButton(); });
    connect(&lv1, &PickListView::MouseUp, this, [this](int button, bool over) {
        if (actText.Tag != "formtoform") return;
        CheckMapMenu();
        if (button == 2 && over) ShowFieldMenu();
    });
    connect(&mnuF2, &MenuArray::Click, this, [this](int k) { ChooseMapTarget(k); });
    connect(&ListGrid, &Grid::KeyDown, this, [this](int& code, int) { gridKeyDown(code); });
    connect(&ListGrid, &Grid::KeyPress, this, [this](int& ascii) { gridKeyPress(ascii); });
    connect(&ListGrid, &Grid::MouseUp, this, [this](int, int, int, int) { gridMouseUp(); });
}

void SelectFieldForm::layoutForMode() {
    const std::string& mode = actText.Tag;
    // The normal list with its sort box is set up first and each mode then changes what differs,
    // so nothing remains from the mode used before. An empty mode keeps this state.
    ListText.setVisible(false);
    lv1.SetVisible(true);
    SortCheck.SetVisible(true);
    ListGrid.SetVisible(false);
    if (mode == "text") {
        ListText.setVisible(true);
        lv1.SetVisible(false);
        SortCheck.SetVisible(false);
    } else if (mode == "plain") {
        SortCheck.SetVisible(false);
    } else if (mode == "checks") {
        lv1.SetVisible(false);
        ListGrid.SetVisible(true);
    } else if (mode == "formtoform") {
        // Entry 0: no mapping; then every value-holding target element.
        for (int k = 1; mnuF2.Exists(k); ++k) mnuF2.Unload(k);
        mnuF2.SetCaption(0, txtGetOr(1502, 1, "(none)"));
        // Runs parallel to the menu: mnuF2Targets[k] is the element id behind entry k, and 0
        // behind entry 0 means no mapping.
        mnuF2Targets.assign(1, 0);
        const FormRec& target = MapForms[1];
        for (int32_t i = 0; i < elementCount(target); ++i) {
            const ElementRec& el = target.elements[static_cast<size_t>(i)];
            if (!neElementHoldsData(el, true)) continue;
            // Taken before the id is appended, so the menu entry and its id get the same index
            // although elements without data are skipped.
            const int k = static_cast<int>(mnuF2Targets.size());
            mnuF2.SetCaption(k, glCaptionText(el.name));
            mnuF2Targets.push_back(el.id);
        }
        for (QAction* a : mnuF.actions()) a->setCheckable(true);
        MapFieldIds.assign(kMapPositions, 0);
        const FormRec& source = MapForms[0];
        for (int32_t i = 0; i < std::min(elementCount(source), kMapPositions); ++i) {
            if (MapSameForm) {
                // Same position, same field: source position 3 starts on the target's element 3,
                // and positions beyond the target's end start unmapped.
                MapFieldIds[static_cast<size_t>(i)] =
                    i < elementCount(target) ? target.elements[static_cast<size_t>(i)].id : 0;
                continue;
            }
            // Another form: a field starts mapped onto the target's field of
            // the same name (letter case aside), each target field once.
            const ElementRec& from = source.elements[static_cast<size_t>(i)];
            if (!neElementHoldsData(from, true) || from.name.empty()) continue;
            for (size_t k = 1; k < mnuF2Targets.size(); ++k) {
                const ElementRec* to = nullptr;
                for (const ElementRec& el : target.elements)
                    if (el.id == mnuF2Targets[k]) to = &el;
                if (!to || codecLower(to->name) != codecLower(from.name)) continue;
                // A target already given to an earlier source field is passed over, so of two
                // source fields with the same name only the first gets it and the second looks for
                // another match.
                if (std::find(MapFieldIds.begin(), MapFieldIds.end(), to->id) != MapFieldIds.end()) continue;
                MapFieldIds[static_cast<size_t>(i)] = to->id;
                break;
            }
        }
        // The list is in the forms' order: no sort box.
        SortCheck.SetVisible(false);
        SetMapList();
        Label1.SetCaption(txtGetOr(1800, 0, "Map the fields:"));
        Label1.SetVisible(true);
        // Rebuilding the list lost the current row, and CheckMapMenu below works on the current
        // row; an empty list selects nothing.
        lv1.Select(lv1.Count() > 0 ? 0 : -1);
        CheckMapMenu();
    }
    // Without a label the list starts at the top and no empty label lies
    // over it.
    Label1.SetVisible(!Label1.Caption().empty());
    lv1.SetTop(Label1.Caption().empty() ? kListTopBare : kListTopLabelled);
    ListGrid.SetTop(lv1.Top());
    // Follows the setting of the tops, because the heights are worked out from them.
    layoutControls();
    updateOkButton();
    // Takes back the "1" of an earlier cancel, which would make the next OK look like a cancel.
    CancelButt.Tag = "0";
}

void SelectFieldForm::updateOkButton() {
    // Only the unnamed mode with single selection demands a row. With multiple selection an empty
    // answer is valid, and the named modes do not depend on a selected row.
    const bool singleList = actText.Tag.empty() && lv1.selectionMode() == QAbstractItemView::SingleSelection;
    const bool enabled = !singleList || !lv1.selectedItems().isEmpty();
    OkButt.SetEnabled(enabled);
    OkButt.setToolTip(enabled ? QString() : uiToWidget(txtGet(kChooseRowText, 0)));
}

void SelectFieldForm::layoutControls() {
    // The size of a minimised window would squeeze the controls; the next resize lays them out
    // again.
    if (isMinimized()) return;
    const int cw = uiPxToTwips(width());
    const int ch = uiPxToTwips(height());
    Label1.SetWidth(std::max(0, cw - Label1.Left() - 100));
    // The list runs from its top (below the label when there is one) down
    // to the buttons' row, which keeps a margin to the window's foot.
    lv1.SetHeight(std::max(0, ch - lv1.Top() - kButtonGap - OkButt.Height() - kFootMargin));
    lv1.SetWidth(Label1.Width());
    ListGrid.Move(lv1.Left(), lv1.Top(), lv1.Width(), lv1.Height());
    ListText.setGeometry(lv1.geometry());
    // The buttons are placed from the right edge inwards, so Cancel has to move before OK, and OK
    // before the sort box takes its width. In a window 4800 wide Cancel lands at 3500 and OK at
    // 2200, which leaves the sort box 1980.
    CancelButt.Move(lv1.Left() + lv1.Width() - CancelButt.Width(), lv1.Top() + lv1.Height() + kButtonGap);
    OkButt.Move(CancelButt.Left() - OkButt.Width() - 100, CancelButt.Top());
    SortCheck.SetTop(CancelButt.Top());
    // The sort box keeps to the room left of the buttons.
    SortCheck.SetWidth(std::clamp(OkButt.Left() - kButtonGap - SortCheck.Left(), 0, kSortCheckW));
}

void SelectFieldForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layoutControls();
}

void SelectFieldForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    suSetFocus(&lv1);
    // The grid takes the focus from the list when it is in use. isHidden asks for its own setting
    // and does not depend on the window being visible yet.
    if (!ListGrid.isHidden()) suSetFocus(&ListGrid);
    layoutControls();
}

int SelectFieldForm::sourcePosition(int item) const {
    const std::string key = lv1.Key(item);
    // Without a current row Key returns "", which ends here as -1.
    if (key.size() < 4) return -1;
    const int32_t id = suKeyNumber(key);
    const FormRec& source = MapForms[0];
    for (int32_t i = 0; i < std::min(elementCount(source), kMapPositions); ++i)
        if (source.elements[static_cast<size_t>(i)].id == id) return i;
    return -1;
}

void SelectFieldForm::SetMapList() {
    // The rows are built anew because their texts contain the mapping. This drops the current row,
    // so callers select one again afterwards.
    lv1.Clear();
    const FormRec& source = MapForms[0];
    for (int32_t i = 0; i < std::min(elementCount(source), kMapPositions); ++i) {
        const ElementRec& el = source.elements[static_cast<size_t>(i)];
        if (!neElementHoldsData(el, true)) continue;
        const int32_t target = MapFieldIds[static_cast<size_t>(i)];
        const std::string shown =
            target == 0 ? txtGetOr(1502, 1, "(none)") : frGetEl(target, MapForms[1]).name;
        // A row reads like "Name -> Title" under the key "eeee12" for source element 12, from
        // which sourcePosition finds the element again.
        lv1.AddItem("eeee" + std::to_string(el.id), el.name + " -> " + shown, "dbnext", i);
    }
}

void SelectFieldForm::CheckMapMenu() {
    const int pos = sourcePosition(lv1.Current());
    // With no row to go by, the entry for no mapping gets the tick.
    const int32_t mapped = pos >= 0 ? MapFieldIds[static_cast<size_t>(pos)] : 0;
    mnuFTag = 0;
    for (int k = 0; k < static_cast<int>(mnuF2Targets.size()); ++k) {
        QAction& a = mnuF2.Item(k);
        a.setCheckable(true);
        a.setChecked(mnuF2Targets[static_cast<size_t>(k)] == mapped);
        // Remembers the ticked entry for ShowFieldMenu, which makes it the menu's default action.
        if (mnuF2Targets[static_cast<size_t>(k)] == mapped) mnuFTag = k;
    }
}

void SelectFieldForm::ShowFieldMenu() {
    const int item = lv1.Current();
    if (item < 0) return;
    // The current row may have changed by keyboard since the ticks were last set.
    CheckMapMenu();
    const QRect r = lv1.visualItemRect(lv1.topLevelItem(item));
    mnuF.setDefaultAction(&mnuF2.Item(mnuFTag));
    // The row's rectangle is relative to the list, so the list's position is added before the
    // point is mapped to the screen.
    const QPoint at(lv1.x() + uiTwipsToPx(300) + r.left(), lv1.y() + r.top() + uiTwipsToPx(50));
    uiPopupMenuAt(mnuF, mapToGlobal(at));
}

void SelectFieldForm::ChooseMapTarget(int k) {
    if (k < 0 || k >= static_cast<int>(mnuF2Targets.size())) return;
    const int item = lv1.Current();
    const int pos = sourcePosition(item);
    const int32_t target = mnuF2Targets[static_cast<size_t>(k)];
    // One target element receives at most one source element.
    if (target != 0)
        for (int32_t& id : MapFieldIds)
            if (id == target) id = 0;
    // Comes after the clearing above: choosing the target that the row already has would otherwise
    // end with 0.
    if (pos >= 0) MapFieldIds[static_cast<size_t>(pos)] = target;
    SetMapList();
    // The new list has the same rows in the same order, so the old index still means the same
    // field.
    lv1.Select(item);
    CheckMapMenu();
}

bool SelectFieldForm::mappingAccepted() {
    const FormRec& source = MapForms[0];
    const FormRec& target = MapForms[1];
    std::string differing;
    for (int32_t i = 0; i < std::min(elementCount(source), kMapPositions); ++i) {
        const ElementRec& el = source.elements[static_cast<size_t>(i)];
        const int32_t to = MapFieldIds[static_cast<size_t>(i)];
        if (!neElementHoldsData(el, true) || to == 0) continue;
        // 0 lets the pair pass, 2 refuses the whole mapping at once with a message, and other
        // results are collected so that a single question covers them all.
        const int16_t cmp = adCompareValueKinds(adFieldValueKind(source, el.id, 0),
                                                adFieldValueKind(target, to, 0));
        if (cmp == 0) continue;
        const int item = lv1.IndexOfKey("eeee" + std::to_string(el.id));
        const std::string line = lv1.Text(item);
        if (cmp == 2) {
            suMsgBox(glMsgArg(txtGet(545, 0), line), vbExclamation);
            return false;
        }
        differing += "\r\n" + line;
    }
    if (differing.empty()) return true;
    // Answering No returns false, and confirm then leaves the window open with the mapping as it
    // stands.
    return suMsgBox(txtGet(545, 1) + "\r\n" + differing, vbYesNo + vbQuestion) == vbYes;
}

void SelectFieldForm::confirm() {
    const std::string& mode = actText.Tag;
    if (mode == "checks") {
        std::string keys;
        const GridStore& m = ListGrid.Model();
        for (int32_t row = 1; row <= m.DataRows(); ++row) {
            // Column 1 holds the tick and column 3 the key, with rows counted from 1. Ticks on
            // "k1" and "k3" give "k1", a line break and "k3"; locked rows count if they are
            // ticked.
            if (gridNumber(m.Cell(row, 1)) != 1) continue;
            if (!keys.empty()) keys += "\r\n";
            keys += m.CellText(row, 3);
        }
        Tag = keys;
    } else if (mode == "formtoform") {
        // Returning without hide keeps the window open for corrections. The answer here is
        // MapFieldIds, and Tag is not touched.
        if (!mappingAccepted()) return;
    } else if (mode == "text") {
        // The list's lines are stored (a combo's or a list's items, a
        // script's list): letters the database lacks are refused, named,
        // and the lines stay as typed.
        if (uiRefuseUnfitIn(ListText)) return;
    } else {
        const std::vector<std::string> keys = lv1.SelectedKeys();
        if (lv1.selectionMode() != QAbstractItemView::SingleSelection) {
            // Emptied first, so that confirming without a selection gives "" and not the previous
            // answer.
            Tag.clear();
            for (const std::string& k : keys) Tag += (Tag.empty() ? "" : "\r\n") + k;
        } else if (!keys.empty()) {
            Tag = keys.front();
        }
    }
    hide();
}

void SelectFieldForm::cancel() {
    // Tag is left alone, so a caller must test this mark before taking Tag as an answer.
    CancelButt.Tag = "1";
    hide();
}

void SelectFieldForm::closeEvent(QCloseEvent* event) {
    // The close box is Cancel; the window stays loaded.
    event->ignore();
    cancel();
}

// QDialog calls this for Escape, which thus leaves the same cancel mark as the button.
void SelectFieldForm::reject() { cancel(); }

void SelectFieldForm::sortList() {
    const bool byText = SortCheck.Value() == 1;
    if (!lv1.isHidden()) {
        // The tick is kept in the options only for a list opened with an option name; the tick
        // rows below do not store it.
        if (!SortOption.empty()) ParSet(OptionsText, SortOption, byText ? "1" : "0");
        lv1.SortByText(byText);
        if (QTreeWidgetItem* item = lv1.currentItem()) lv1.scrollToItem(item);
        return;
    }
    if (ListGrid.isHidden()) return;
    // The grid rows are copied out, sorted and added again, so everything a row must keep has to
    // be in this record.
    struct Row {
        int check;
        std::string text, key;
        int64_t index;
        bool locked;
    };
    std::vector<Row> rows;
    GridStore& m = ListGrid.Model();
    for (int32_t r = 1; r <= m.DataRows(); ++r)
        rows.push_back({static_cast<int>(gridNumber(m.Cell(r, 1))), m.CellText(r, 2), m.CellText(r, 3),
                        static_cast<int64_t>(gridNumber(m.Cell(r, 4))), dlgChecklistRowLocked(ListGrid, r)});
    std::stable_sort(rows.begin(), rows.end(), [byText](const Row& a, const Row& b) {
        if (byText) {
            // Compared as widget text without regard to case, the way PickItem does it, so both
            // kinds of list sort alike.
            const int c = uiToWidget(a.text).compare(uiToWidget(b.text), Qt::CaseInsensitive);
            if (c != 0) return c < 0;
        }
        // The index restores the caller's order when the tick is cleared and decides between equal
        // texts when it is set.
        return a.index < b.index;
    });
    // This also discards the locks and colours, which dlgAddChecklistRow puts back for state 2.
    m.RemoveAllRows();
    for (const Row& r : rows) {
        dlgAddChecklistRow(ListGrid, r.locked ? 2 : (r.check == 1 ? 1 : 0), r.text, r.key, r.index);
        // State 2 adds the row ticked, but Enter can have cleared the tick of a locked row, so
        // that is set again on the row just added.
        if (r.locked && r.check != 1) m.SetCell(m.DataRows(), 1, int32_t{0});
    }
}

void SelectFieldForm::gridKeyDown(int& keyCode) {
    if (keyCode != 13) return;
    // Enter flips the current row, locked or not.
    grChecklistKeyToggle(ListGrid, 13);
    keyCode = 0;
}

void SelectFieldForm::gridKeyPress(int& keyAscii) {
    if (keyAscii != 32) return;
    // Unlike Enter, the space bar respects the lock. The key is cleared below in both cases.
    if (!dlgChecklistRowLocked(ListGrid, ListGrid.Row())) grChecklistKeyToggle(ListGrid, 32);
    keyAscii = 0;
}

void SelectFieldForm::gridMouseUp() {
    const int col = ListGrid.MouseCol();
    const int32_t index = ListGrid.MouseRow();
    // Clicks outside the tick column, on the row header or off the rows change nothing.
    if (col <= 0 || ListGrid.Model().Column(col).key != "chec" || index < 0) return;
    int32_t row = 0;
    try {
        // The mouse gives a position in the display, while the lock is kept by row number, so it
        // is translated first; a position without a row raises GridError and ends the click.
        row = ListGrid.Model().RowNumberAt(index);
    } catch (const GridError&) {
        return;
    }
    if (dlgChecklistRowLocked(ListGrid, row)) {
        frontHooks().beep();
        return;
    }
    grChecklistClickToggle(ListGrid);
}

// ---------------------------------------------------------------- instance

namespace {
std::unique_ptr<SelectFieldForm>& instance() {
    // The pointer is created on first use and starts empty; the window itself is made by
    // suSelectFieldForm.
    static std::unique_ptr<SelectFieldForm> form;
    return form;
}
}  // namespace

SelectFieldForm& suSelectFieldForm() {
    if (!instance()) instance() = std::make_unique<SelectFieldForm>();
    return *instance();
}

// References obtained from suSelectFieldForm are invalid after this; the next call there builds a
// new window with none of the old tags.
void suUnloadSelectFieldForm() { instance().reset(); }

// Asks without creating the window, which a call of suSelectFieldForm would do.
bool suSelectFieldFormLoaded() { return instance() != nullptr; }
