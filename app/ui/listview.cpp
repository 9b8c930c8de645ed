// List view (see listview.h).
#include "ui/listview.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

#include "ui/imagelist.h"
#include "ui/keys.h"
#include "ui/uitext.h"
#include "ui/viewinput.h"

namespace {

// Builds a flat list with columns on a QTreeWidget. The data of each item lives in a map under a
// number that is also stored on its tree item; ListItem is a handle that looks its item up by that
// number at each call, so a handle to a removed item reads as empty and its setters do nothing.
// Changes go into the map first, then showItem copies them to the widget, while applyColumns does
// the same for headers, view and icon size. The event handlers report keys and mouse in
// virtual-key codes and twips around the base class's own handling.
constexpr int32_t kListWindowBack = static_cast<int32_t>(0x80000005);
constexpr int32_t kListWindowText = static_cast<int32_t>(0x80000008);
// The item's number is stored under this role in column 0; idOf reads it to get from a tree item
// back to its data.
constexpr int kListIdRole = Qt::UserRole + 1;

Qt::Alignment listAlignment(int alignment) {
    switch (alignment) {
    case ListViewCtl::lvwColumnRight: return Qt::AlignRight | Qt::AlignVCenter;
    case ListViewCtl::lvwColumnCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

// ---- ListItem -----------------------------------------------------------------

bool ListItem::Valid() const { return list_ && list_->data(id_); }

std::string ListItem::Key() const {
    // as_const picks the read-only overload of data. The other getters follow the same pattern and
    // give an empty or zero value when the item is gone.
    const auto* d = list_ ? std::as_const(*list_).data(id_) : nullptr;
    return d ? d->key : std::string();
}

std::string ListItem::Text() const {
    const auto* d = list_ ? std::as_const(*list_).data(id_) : nullptr;
    return d ? d->text : std::string();
}

void ListItem::SetText(std::string_view text) {
    auto* d = list_ ? list_->data(id_) : nullptr;
    if (!d) return;
    d->text = text;
    // The widget holds its own copy of the text, so it has to be written again. This does not
    // sort: in a sorted list the item keeps its place until sortItems next runs.
    list_->showItem(id_);
}

std::string ListItem::Tag() const {
    const auto* d = list_ ? std::as_const(*list_).data(id_) : nullptr;
    return d ? d->tag : std::string();
}

void ListItem::SetTag(std::string_view tag) {
    // The tag is not displayed, so no showItem is needed.
    if (auto* d = list_ ? list_->data(id_) : nullptr) d->tag = tag;
}

std::string ListItem::Icon() const {
    const auto* d = list_ ? std::as_const(*list_).data(id_) : nullptr;
    return d ? d->icon : std::string();
}

void ListItem::SetIcon(std::string_view key) {
    auto* d = list_ ? list_->data(id_) : nullptr;
    if (!d) return;
    d->icon = key;
    list_->showItem(id_);
}

std::string ListItem::SmallIcon() const {
    const auto* d = list_ ? std::as_const(*list_).data(id_) : nullptr;
    return d ? d->smallIcon : std::string();
}

void ListItem::SetSmallIcon(std::string_view key) {
    auto* d = list_ ? list_->data(id_) : nullptr;
    if (!d) return;
    d->smallIcon = key;
    list_->showItem(id_);
}

std::string ListItem::SubItem(int k) const {
    const auto* d = list_ ? std::as_const(*list_).data(id_) : nullptr;
    if (!d || k < 1 || k > static_cast<int>(d->subItems.size())) return {};
    return d->subItems[static_cast<size_t>(k - 1)];
}

void ListItem::SetSubItem(int k, std::string_view text) {
    auto* d = list_ ? list_->data(id_) : nullptr;
    if (!d || k < 1) return;
    // Skipped sub-items become empty: setting number 3 on an item that has one grows the vector to
    // 3, writes index 2 and leaves index 1 empty.
    if (static_cast<int>(d->subItems.size()) < k) d->subItems.resize(static_cast<size_t>(k));
    d->subItems[static_cast<size_t>(k - 1)] = text;
    list_->showItem(id_);
}

bool ListItem::Selected() const {
    const auto* d = list_ ? std::as_const(*list_).data(id_) : nullptr;
    return d && d->item->isSelected();
}

void ListItem::SetSelected(bool selected) {
    auto* d = list_ ? list_->data(id_) : nullptr;
    if (!d) return;
    // With single selection the item must become the current one as well, because SelectedItem
    // reads the current item. With multiple selection only the item's own mark changes.
    if (selected && !list_->multiSelect_) {
        list_->SetSelectedItem(*this);
        return;
    }
    d->item->setSelected(selected);
}

bool ListItem::Ghosted() const {
    const auto* d = list_ ? std::as_const(*list_).data(id_) : nullptr;
    return d && d->ghosted;
}

void ListItem::SetGhosted(bool ghosted) {
    auto* d = list_ ? list_->data(id_) : nullptr;
    if (!d) return;
    d->ghosted = ghosted;
    list_->showItem(id_);
}

int ListItem::Index() const {
    const auto* d = list_ ? std::as_const(*list_).data(id_) : nullptr;
    // A tree item that is not found gives -1, which becomes 0; the first item gives 1.
    return d ? list_->indexOfTopLevelItem(d->item) + 1 : 0;
}

QRect ListItem::rectPx() const {
    const auto* d = list_ ? std::as_const(*list_).data(id_) : nullptr;
    if (!d) return {};
    // visualItemRect counts from the viewport's corner, so the rectangle is moved by the
    // viewport's offset in the control (header and frame). With an offset of (1, 24), a top of 40
    // becomes 64.
    QRect r = list_->visualItemRect(d->item);
    return r.isValid() ? r.translated(list_->fromViewport(QPoint(0, 0))) : QRect();
}

int ListItem::Left() const { return uiPxToTwips(rectPx().left()); }
int ListItem::Top() const { return uiPxToTwips(rectPx().top()); }
int ListItem::Width() const { return uiPxToTwips(rectPx().width()); }
int ListItem::Height() const { return uiPxToTwips(rectPx().height()); }

void ListItem::EnsureVisible() {
    if (auto* d = list_ ? list_->data(id_) : nullptr) list_->scrollToItem(d->item);
}

// ---- ListViewCtl -----------------------------------------------------------

ListViewCtl::ListViewCtl(QWidget* parent)
    : QTreeWidget(parent),
      Control(*this, kListWindowBack, QPalette::Base, kListWindowText, QPalette::Text) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    // Without tracking, MouseMove would be reported only while a button is held.
    viewport()->setMouseTracking(true);
    header()->setStretchLastSection(false);
    // Keeps a width the user drags, so that the next applyColumns does not undo it. Resizes made
    // by applyColumns itself are left out: going from twips to pixels and back could change the
    // stored value by rounding.
    connect(header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (!applying_ && view_ == lvwReport && section < ColumnHeaderCount())
            headers_[static_cast<size_t>(section)].width = uiPxToTwips(size);
    });
    applyColumns();
}

ListViewCtl::~ListViewCtl() {
    // The items die with the base class, after the maps.
    blockSignals(true);
    // The lambda on sectionResized reads headers_, which is already destroyed when the base class
    // takes the header down.
    header()->blockSignals(true);
}

ListViewCtl::ItemData* ListViewCtl::data(uint64_t id) {
    auto it = items_.find(id);
    return it == items_.end() ? nullptr : &it->second;
}

const ListViewCtl::ItemData* ListViewCtl::data(uint64_t id) const {
    auto it = items_.find(id);
    return it == items_.end() ? nullptr : &it->second;
}

uint64_t ListViewCtl::idOf(const QTreeWidgetItem* item) const {
    if (!item) return 0;
    uint64_t id = item->data(0, kListIdRole).toULongLong();
    // A tree item whose number has left the map counts as no item. This covers the moments in
    // RemoveItem and ClearItems when the data is gone but the tree item still exists.
    return items_.count(id) ? id : 0;
}

ListItem ListViewCtl::handle(const QTreeWidgetItem* item) const {
    uint64_t id = idOf(item);
    return id ? ListItem(const_cast<ListViewCtl*>(this), id) : ListItem();
}

void ListViewCtl::SetView(int view) {
    view_ = std::clamp(view, 0, 3);
    applyColumns();
}

// Columns and icon size for the view, then every item shown again.
void ListViewCtl::applyColumns() {
    // Tells the sectionResized lambda that the resizes below are not the user's.
    applying_ = true;
    // Column 0 carries the item's text and icon, so it exists even when there are no headers.
    int n = std::max(1, ColumnHeaderCount());
    setColumnCount(n);
    bool report = view_ == lvwReport;
    setHeaderHidden(!report);
    QStringList labels;
    for (const auto& h : headers_) labels << uiToWidget(h.text);
    setHeaderLabels(labels);
    for (int c = 0; c < n; ++c) {
        setColumnHidden(c, !report && c > 0);
        if (c < ColumnHeaderCount())
            headerItem()->setTextAlignment(c, c == 0 ? listAlignment(lvwColumnLeft)
                                                     : listAlignment(headers_[size_t(c)].alignment));
        if (report) {
            // The mode has to change before the resize: in another view column 0 was set to
            // ResizeToContents, which does not accept a width.
            header()->setSectionResizeMode(c, QHeaderView::Interactive);
            if (c < ColumnHeaderCount()) header()->resizeSection(c, uiTwipsToPx(headers_[size_t(c)].width));
        } else if (c == 0) {
            header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        }
    }
    const ImageList* list = view_ == lvwIcon ? icons_ : smallIcons_;
    QImage first = list ? list->Image(1) : QImage();
    QSize fallback = view_ == lvwIcon ? QSize(32, 32) : QSize(16, 16);
    // The first picture of the list in use sets the icon size for all items; without a list or a
    // picture it is 32 or 16 pixels square.
    setIconSize(first.isNull() ? fallback : first.size());
    // Icons depend on the view and cell texts on the number of columns, so each item is written
    // again.
    for (int i = 0; i < topLevelItemCount(); ++i) showItem(idOf(topLevelItem(i)));
    applying_ = false;
}

void ListViewCtl::showItem(uint64_t id) {
    ItemData* d = data(id);
    if (!d) return;
    QTreeWidgetItem* item = d->item;
    item->setText(0, uiToWidget(d->text));
    for (int c = 1; c < columnCount(); ++c) {
        size_t k = static_cast<size_t>(c);
        // Column c shows subItems[c - 1]. A column without a sub-item is set to an empty text,
        // which also clears what it showed before.
        item->setText(c, k <= d->subItems.size() ? uiToWidget(d->subItems[k - 1]) : QString());
        if (c < ColumnHeaderCount()) item->setTextAlignment(c, listAlignment(headers_[k].alignment));
    }
    item->setIcon(0, view_ == lvwIcon ? uiImageListIcon(icons_, d->icon)
                                      : uiImageListIcon(smallIcons_, d->smallIcon));
    // An empty brush takes the item's own colour away, so an item no longer ghosted returns to the
    // palette's text colour.
    QBrush fore = d->ghosted ? palette().brush(QPalette::Disabled, QPalette::Text) : QBrush();
    for (int c = 0; c < columnCount(); ++c) item->setForeground(c, fore);
}

ListItem ListViewCtl::AddItem(int index, std::string_view key, std::string_view text,
                              std::string_view icon, std::string_view smallIcon) {
    // A key in use is refused with an empty handle and the list stays as it was. Items without a
    // key are not checked, so there can be several.
    if (!key.empty() && keys_.count(std::string(key))) return {};
    uint64_t id = nextId_++;
    auto* item = new QTreeWidgetItem();
    item->setData(0, kListIdRole, QVariant::fromValue<qulonglong>(id));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    ItemData& d = items_[id];
    d.item = item;
    d.key = key;
    d.text = text;
    d.icon = icon;
    d.smallIcon = smallIcon;
    if (!key.empty()) keys_.emplace(std::string(key), id);
    // With three items, index 2 inserts before the second; 0 or 4 puts the item at the end.
    if (index >= 1 && index <= topLevelItemCount()) insertTopLevelItem(index - 1, item);
    else addTopLevelItem(item);
    showItem(id);
    // Sorting may move the new item away from index; the returned handle still fits, as it goes by
    // number and not by position.
    sortItems();
    return ListItem(this, id);
}

ListItem ListViewCtl::Item(std::string_view key) const {
    if (key.empty()) return {};
    auto it = keys_.find(std::string(key));
    return it == keys_.end() ? ListItem() : ListItem(const_cast<ListViewCtl*>(this), it->second);
}

ListItem ListViewCtl::ItemAt(int index) const {
    if (index < 1 || index > ItemCount()) return {};
    return handle(topLevelItem(index - 1));
}

bool ListViewCtl::RemoveItem(const ListItem& item) {
    // Numbers are unique only within one list, so a handle from another list is refused before the
    // lookup.
    ItemData* d = item.list_ == this ? data(item.id_) : nullptr;
    if (!d) return false;
    QTreeWidgetItem* qitem = d->item;
    // The key has to go first, as d points into items_ and is invalid after the erase below.
    if (!d->key.empty()) keys_.erase(d->key);
    // Otherwise releasing the button could still report a click on the removed item.
    if (pressed_ == item.id_) pressed_ = 0;
    items_.erase(item.id_);
    // Deleted after its data is erased, so that anything the deletion sets off finds no item under
    // this number.
    delete qitem;
    return true;
}

void ListViewCtl::ClearItems() {
    // The maps are emptied before the widget, for the same reason as in RemoveItem.
    items_.clear();
    keys_.clear();
    pressed_ = 0;
    clear();
}

int ListViewCtl::AddColumnHeader(std::string_view text, int width, int alignment) {
    // The first column is always left-aligned, whatever is asked for, and a negative width becomes
    // 0.
    headers_.push_back({std::string(text), std::max(0, width),
                        headers_.empty() ? int(lvwColumnLeft) : std::clamp(alignment, 0, 2)});
    applyColumns();
    return ColumnHeaderCount();
}

void ListViewCtl::ClearColumnHeaders() {
    headers_.clear();
    applyColumns();
}

std::string ListViewCtl::ColumnHeaderText(int n) const {
    return n >= 1 && n <= ColumnHeaderCount() ? headers_[size_t(n - 1)].text : std::string();
}

int ListViewCtl::ColumnHeaderWidth(int n) const {
    return n >= 1 && n <= ColumnHeaderCount() ? headers_[size_t(n - 1)].width : 0;
}

void ListViewCtl::SetColumnHeaderWidth(int n, int twips) {
    if (n < 1 || n > ColumnHeaderCount()) return;
    headers_[size_t(n - 1)].width = std::max(0, twips);
    applyColumns();
}

int ListViewCtl::ColumnHeaderAlignment(int n) const {
    return n >= 1 && n <= ColumnHeaderCount() ? headers_[size_t(n - 1)].alignment : 0;
}

void ListViewCtl::SetMultiSelect(bool on) {
    multiSelect_ = on;
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

ListItem ListViewCtl::SelectedItem() const { return handle(currentItem()); }

void ListViewCtl::SetSelectedItem(const ListItem& item) {
    ItemData* d = item.list_ == this ? data(item.id_) : nullptr;
    clearSelection();
    if (!d) {
        // Leaves the list without a current item, so SelectedItem returns an empty handle.
        setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
        return;
    }
    setCurrentItem(d->item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollToItem(d->item);
}

std::vector<ListItem> ListViewCtl::SelectedItems() const {
    std::vector<ListItem> out;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected()) out.push_back(handle(topLevelItem(i)));
    return out;
}

void ListViewCtl::SetSorted(bool on) {
    sorted_ = on;
    sortItems();
}

void ListViewCtl::SetSortKey(int key) {
    // 0 sorts by the item's text, k by its sub-item k; a negative key becomes 0.
    sortKey_ = std::max(0, key);
    sortItems();
}

void ListViewCtl::SetSortOrder(int order) {
    sortOrder_ = order == lvwDescending ? lvwDescending : lvwAscending;
    sortItems();
}

// Puts the items in the order of the sort key (stable: equal texts keep
// their order), keeping the current and the selected items.
void ListViewCtl::sortItems() {
    if (!sorted_ || topLevelItemCount() < 2) return;
    std::vector<uint64_t> ids;
    for (int i = 0; i < topLevelItemCount(); ++i) ids.push_back(idOf(topLevelItem(i)));
    auto sortText = [this](uint64_t id) {
        const ItemData& d = items_.at(id);
        if (sortKey_ == 0) return uiToWidget(d.text);
        size_t k = static_cast<size_t>(sortKey_);
        // Items without that sub-item sort as an empty text.
        return k <= d.subItems.size() ? uiToWidget(d.subItems[k - 1]) : QString();
    };
    std::vector<uint64_t> sorted = ids;
    std::stable_sort(sorted.begin(), sorted.end(), [&](uint64_t a, uint64_t b) {
        int c = QString::compare(sortText(a), sortText(b), Qt::CaseInsensitive);
        // Both directions use a strict comparison, so equal texts keep their order when descending
        // too; reversing an ascending result would turn them round.
        return sortOrder_ == lvwAscending ? c < 0 : c > 0;
    });
    // Nothing would move, so the widget and its scroll position are left alone.
    if (sorted == ids) return;
    // Taking items out of the widget loses the current item and the selection, so both are
    // remembered by number and set again below.
    uint64_t current = idOf(currentItem());
    std::vector<uint64_t> selected;
    for (uint64_t id : ids)
        if (items_.at(id).item->isSelected()) selected.push_back(id);
    // Taking the items out and adding them back would otherwise emit the widget's selection
    // signals for changes the user never made. The items themselves are not deleted in between.
    QSignalBlocker block(this);
    while (topLevelItemCount() > 0) takeTopLevelItem(topLevelItemCount() - 1);
    for (uint64_t id : sorted) addTopLevelItem(items_.at(id).item);
    // NoUpdate keeps this from selecting the current item, which need not be among the selected
    // ones.
    if (current) setCurrentItem(items_.at(current).item, 0, QItemSelectionModel::NoUpdate);
    for (uint64_t id : selected) items_.at(id).item->setSelected(true);
}

void ListViewCtl::SetIcons(const ImageList* images) {
    // Only the pointer is kept, so the image list must live until it is replaced here or the
    // control is gone.
    icons_ = images;
    applyColumns();
}

void ListViewCtl::SetSmallIcons(const ImageList* images) {
    smallIcons_ = images;
    applyColumns();
}

QPoint ListViewCtl::fromViewport(QPoint viewportPos) const { return viewport()->mapTo(this, viewportPos); }

QPoint ListViewCtl::toViewport(QPoint controlPos) const { return viewport()->mapFrom(this, controlPos); }

ListItem ListViewCtl::HitTestPx(QPoint pos) const {
    QPoint v = toViewport(pos);
    // Positions on the header, the frame or a scroll bar lie outside the viewport and give no
    // item.
    if (!viewport()->rect().contains(v)) return {};
    return handle(itemAt(v));
}

ListItem ListViewCtl::HitTest(int x, int y) const {
    return HitTestPx(QPoint(uiTwipsToPx(x), uiTwipsToPx(y)));
}

// ---- Keys and mouse -----------------------------------------------------------

void ListViewCtl::keyPressEvent(QKeyEvent* event) {
    int code = uiVkFromQtKey(event->key());
    emit KeyDown(code, uiShiftState(event->modifiers()));
    // A key without a virtual-key code stops here and does not reach the base class.
    if (code == 0) return;
    if (int ascii = uiKeyAscii(*event)) {
        emit KeyPress(ascii);
        // ascii is not 0 on entry, so this holds only when a KeyPress handler has set it to 0; the
        // key is then dropped.
        if (ascii == 0) return;
    }
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    // Return and Enter stay here (reported as KeyPress 13): they never reach
    // the window to press its default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) event->accept();
    // Keys that move the current item, such as the arrows, count as a click on the new one. This
    // comes after the base class has moved it.
    if (currentItem() != before && idOf(currentItem())) emit ItemClick(handle(currentItem()));
}

void ListViewCtl::keyReleaseEvent(QKeyEvent* event) {
    // A held key sends repeated releases; KeyUp is reported only for the real one.
    if (!event->isAutoRepeat()) {
        int code = uiVkFromQtKey(event->key());
        emit KeyUp(code, uiShiftState(event->modifiers()));
    }
    QTreeWidget::keyReleaseEvent(event);
}

void ListViewCtl::mousePressEvent(QMouseEvent* event) {
    QPoint v = event->position().toPoint();
    QPoint c = fromViewport(v);
    emit MouseDown(uiMouseButton(event->button()), uiShiftState(event->modifiers()),
                   uiPxToTwips(c.x()), uiPxToTwips(c.y()));
    // Looked up after MouseDown, whose handler may have changed the list. The base class selects
    // only afterwards, so that handler still sees the old selection.
    pressed_ = event->button() == Qt::LeftButton ? idOf(itemAt(v)) : 0;
    QTreeWidget::mousePressEvent(event);
}

void ListViewCtl::mouseMoveEvent(QMouseEvent* event) {
    QPoint c = fromViewport(event->position().toPoint());
    emit MouseMove(uiMouseButtons(event->buttons()), uiShiftState(event->modifiers()),
                   uiPxToTwips(c.x()), uiPxToTwips(c.y()));
    QTreeWidget::mouseMoveEvent(event);
}

void ListViewCtl::mouseReleaseEvent(QMouseEvent* event) {
    QPoint v = event->position().toPoint();
    QPoint c = fromViewport(v);
    QTreeWidget::mouseReleaseEvent(event);
    // A click needs the press and the release on the same item; dragging off it cancels the click.
    // The base class has run by now, so handlers see the new selection, and MouseUp follows
    // ItemClick.
    if (event->button() == Qt::LeftButton && pressed_ && idOf(itemAt(v)) == pressed_)
        emit ItemClick(ListItem(this, pressed_));
    if (event->button() == Qt::LeftButton) pressed_ = 0;
    emit MouseUp(uiMouseButton(event->button()), uiShiftState(event->modifiers()),
                 uiPxToTwips(c.x()), uiPxToTwips(c.y()));
}

void ListViewCtl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    emit DblClick();
}

int ListViewCtl::ColumnEntriesWidthPx(int column) const {
    // The wider of the cells and the header, so neither is cut off.
    return std::max(sizeHintForColumn(column), header()->sectionSizeHint(column));
}

void ListViewCtl::WidenColumnsToEntries() {
    for (int c = 0; c < columnCount(); ++c) {
        const int need = ColumnEntriesWidthPx(c);
        // Columns only grow. In the report view this resize also passes through the sectionResized
        // lambda, which stores the new width for the next applyColumns.
        if (need > columnWidth(c)) setColumnWidth(c, need);
    }
}
