// Tree view (see treeview.h).
#include "ui/treeview.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "core/codec.h"
#include "core/storedtext.h"
#include "ui/imagelist.h"
#include "ui/keys.h"
#include "ui/storedbox.h"
#include "ui/uitext.h"
#include "ui/viewinput.h"

namespace {

// Wraps a QTreeWidget in a collection of nodes that callers reach by key, by position or through
// handles. Each node gets a number, stored on its item and used to find its data in nodes_; keys_
// maps text keys to the numbers and order_ lists them in the order added. A TreeNode holds the
// tree and the number and looks the data up again when used, so a stale handle finds nothing. The
// three containers and the items must change together, which AddNode, forget and ClearNodes see
// to. Input handlers emit the control's own events around the base class's handling.
constexpr int32_t kTreeWindowBack = static_cast<int32_t>(0x80000005);
constexpr int32_t kTreeWindowText = static_cast<int32_t>(0x80000008);
constexpr int kTreeIdRole = Qt::UserRole + 1;

}  // namespace

// ---- TreeNode ----------------------------------------------------------------

bool TreeNode::Valid() const { return tree_ && tree_->data(id_); }

std::string TreeNode::Key() const {
    // The tree pointer is a QPointer, so it turns null when the tree is destroyed; the number is
    // looked up anew, so a removed node yields nullptr. The other accessors rest on the same two
    // checks.
    const auto* d = tree_ ? std::as_const(*tree_).data(id_) : nullptr;
    return d ? d->key : std::string();
}

std::string TreeNode::Text() const {
    const auto* d = tree_ ? std::as_const(*tree_).data(id_) : nullptr;
    return d ? d->text : std::string();
}

void TreeNode::SetText(std::string_view text) {
    auto* d = tree_ ? tree_->data(id_) : nullptr;
    if (!d) return;
    // The node keeps the caller's string while the item shows its converted form, so Text returns
    // exactly what was set.
    d->text = text;
    d->item->setText(0, uiToWidget(text, uiTargetPage(*tree_)));
}

std::string TreeNode::Tag() const {
    const auto* d = tree_ ? std::as_const(*tree_).data(id_) : nullptr;
    return d ? d->tag : std::string();
}

void TreeNode::SetTag(std::string_view tag) {
    if (auto* d = tree_ ? tree_->data(id_) : nullptr) d->tag = tag;
}

std::string TreeNode::Image() const {
    const auto* d = tree_ ? std::as_const(*tree_).data(id_) : nullptr;
    return d ? d->image : std::string();
}

void TreeNode::SetImage(std::string_view key) {
    auto* d = tree_ ? tree_->data(id_) : nullptr;
    if (!d) return;
    d->image = key;
    tree_->refreshIcon(id_);
}

std::string TreeNode::SelectedImage() const {
    const auto* d = tree_ ? std::as_const(*tree_).data(id_) : nullptr;
    return d ? d->selectedImage : std::string();
}

void TreeNode::SetSelectedImage(std::string_view key) {
    auto* d = tree_ ? tree_->data(id_) : nullptr;
    if (!d) return;
    d->selectedImage = key;
    tree_->refreshIcon(id_);
}

bool TreeNode::Expanded() const {
    const auto* d = tree_ ? std::as_const(*tree_).data(id_) : nullptr;
    return d && d->item->isExpanded();
}

void TreeNode::SetExpanded(bool expanded) {
    auto* d = tree_ ? tree_->data(id_) : nullptr;
    if (d && d->item->isExpanded() != expanded) d->item->setExpanded(expanded);
}

int TreeNode::Children() const {
    const auto* d = tree_ ? std::as_const(*tree_).data(id_) : nullptr;
    return d ? d->item->childCount() : 0;
}

TreeNode TreeNode::Child() const {
    const auto* d = tree_ ? std::as_const(*tree_).data(id_) : nullptr;
    if (!d || d->item->childCount() == 0) return {};
    return tree_->handle(d->item->child(0));
}

TreeNode TreeNode::Parent() const {
    const auto* d = tree_ ? std::as_const(*tree_).data(id_) : nullptr;
    return d ? tree_->handle(d->item->parent()) : TreeNode();
}

TreeNode TreeNode::Next() const {
    const auto* d = tree_ ? std::as_const(*tree_).data(id_) : nullptr;
    if (!d) return {};
    QTreeWidgetItem* parent = d->item->parent();
    // Past the last sibling, child() and topLevelItem() return nullptr, so the last node's Next is
    // the empty handle without a range check.
    if (parent) return tree_->handle(parent->child(parent->indexOfChild(d->item) + 1));
    return tree_->handle(tree_->topLevelItem(tree_->indexOfTopLevelItem(d->item) + 1));
}

TreeNode TreeNode::Previous() const {
    const auto* d = tree_ ? std::as_const(*tree_).data(id_) : nullptr;
    if (!d) return {};
    QTreeWidgetItem* parent = d->item->parent();
    int at = parent ? parent->indexOfChild(d->item) : tree_->indexOfTopLevelItem(d->item);
    if (at <= 0) return {};
    return tree_->handle(parent ? parent->child(at - 1) : tree_->topLevelItem(at - 1));
}

int TreeNode::Index() const {
    if (!Valid()) return 0;
    const auto& order = tree_->order_;
    auto it = std::find(order.begin(), order.end(), id_);
    // A linear search: with order_ holding 4, 7, 9, the node numbered 7 is at offset 1 and its
    // Index is 2.
    return it == order.end() ? 0 : static_cast<int>(it - order.begin()) + 1;
}

bool TreeNode::Selected() const { return Valid() && tree_->SelectedItem() == *this; }

void TreeNode::EnsureVisible() {
    auto* d = tree_ ? tree_->data(id_) : nullptr;
    if (!d) return;
    for (QTreeWidgetItem* p = d->item->parent(); p; p = p->parent())
        if (!p->isExpanded()) p->setExpanded(true);
    tree_->scrollToItem(d->item);
}

// ---- TreeViewCtl -----------------------------------------------------------

TreeViewCtl::TreeViewCtl(QWidget* parent)
    : QTreeWidget(parent),
      Control(*this, kTreeWindowBack, QPalette::Base, kTreeWindowText, QPalette::Text) {
    setColumnCount(1);
    setHeaderHidden(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);  // the double-click handler does it
    // Without tracking, Qt sends moves only while a button is held, and MouseMove would miss plain
    // hovering.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setIconSize(QSize(16, 16));

    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
                // Both nodes are refreshed: the one left goes back to its image, the new one takes
                // its selected image. idOf gives 0 for a null item or one already forgotten, and
                // those are skipped.
                if (uint64_t id = idOf(before)) refreshIcon(id);
                if (uint64_t id = idOf(now)) refreshIcon(id);
            });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (idOf(item)) emit Expand(handle(item));
    });
}

TreeViewCtl::~TreeViewCtl() {
    // The items die with the base class, after the maps: no signal of that
    // teardown may reach the handlers.
    blockSignals(true);
}

TreeViewCtl::NodeData* TreeViewCtl::data(uint64_t id) {
    auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : &it->second;
}

const TreeViewCtl::NodeData* TreeViewCtl::data(uint64_t id) const {
    auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : &it->second;
}

uint64_t TreeViewCtl::idOf(const QTreeWidgetItem* item) const {
    if (!item) return 0;
    // The number stays on an item after forget has dropped its node, so the map decides: such an
    // item counts as no node.
    uint64_t id = item->data(0, kTreeIdRole).toULongLong();
    return nodes_.count(id) ? id : 0;
}

TreeNode TreeViewCtl::handle(const QTreeWidgetItem* item) const {
    uint64_t id = idOf(item);
    return id ? TreeNode(const_cast<TreeViewCtl*>(this), id) : TreeNode();
}

TreeNode TreeViewCtl::AddNode(std::string_view relative, int relationship, std::string_view key,
                              std::string_view text, std::string_view image,
                              std::string_view selectedImage) {
    // Both refusals come before anything is created, so a failed call leaves the tree and the maps
    // as they were.
    if (!key.empty() && keys_.count(std::string(key))) return {};
    QTreeWidgetItem* rel = nullptr;
    if (!relative.empty()) {
        auto it = keys_.find(std::string(relative));
        if (it == keys_.end()) return {};
        rel = nodes_.at(it->second).item;
    }
    // Numbers start at 1 and are not reused, which leaves 0 free for none and keeps an old handle
    // from naming a later node.
    uint64_t id = nextId_++;
    auto* item = new QTreeWidgetItem();
    item->setData(0, kTreeIdRole, QVariant::fromValue<qulonglong>(id));
    item->setText(0, uiToWidget(text, uiTargetPage(*this)));
    // Every item is editable; whether a click or key starts an edit depends on the edit triggers,
    // so StartLabelEdit works in manual mode too.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    NodeData& d = nodes_[id];
    d.item = item;
    d.key = key;
    d.text = text;
    d.image = image;
    d.selectedImage = selectedImage;
    if (!key.empty()) keys_.emplace(std::string(key), id);
    order_.push_back(id);

    // Place the item among its new siblings.
    QTreeWidgetItem* parent = nullptr;
    // Without a relative, parent stays null and at stays -1, so the relationship is ignored and
    // the node goes last at the top level.
    int at = -1;  // -1: last
    if (rel) {
        switch (relationship) {
        case tvwChild: parent = rel; break;
        case tvwFirst: parent = rel->parent(); at = 0; break;
        case tvwNext:
        case tvwPrevious:
            parent = rel->parent();
            // With the relative at index 2, tvwNext inserts at 3; tvwPrevious inserts at 2 and
            // pushes the relative to 3.
            at = (parent ? parent->indexOfChild(rel) : indexOfTopLevelItem(rel)) +
                 (relationship == tvwNext ? 1 : 0);
            break;
        default: parent = rel->parent(); break;  // tvwLast
        }
    }
    if (parent) {
        if (at < 0) parent->addChild(item);
        else parent->insertChild(at, item);
    } else {
        if (at < 0) addTopLevelItem(item);
        else insertTopLevelItem(at, item);
    }
    refreshIcon(id);
    return TreeNode(this, id);
}

TreeNode TreeViewCtl::Node(std::string_view key) const {
    if (key.empty()) return {};
    auto it = keys_.find(std::string(key));
    return it == keys_.end() ? TreeNode() : TreeNode(const_cast<TreeViewCtl*>(this), it->second);
}

bool TreeViewCtl::HasNode(std::string_view key) const { return Node(key).Valid(); }

TreeNode TreeViewCtl::NodeAt(int index) const {
    if (index < 1 || index > NodeCount()) return {};
    return TreeNode(const_cast<TreeViewCtl*>(this), order_[static_cast<size_t>(index - 1)]);
}

void TreeViewCtl::forget(QTreeWidgetItem* item) {
    // The items stay in place during the walk, so the child indexes hold; the caller deletes them
    // afterwards.
    for (int i = 0; i < item->childCount(); ++i) forget(item->child(i));
    uint64_t id = idOf(item);
    if (!id) return;
    NodeData& d = nodes_.at(id);
    if (!d.key.empty()) keys_.erase(d.key);
    if (highlight_ == id) highlight_ = 0;
    if (pressed_ == id) pressed_ = 0;
    nodes_.erase(id);
    std::erase(order_, id);
}

bool TreeViewCtl::RemoveNode(const TreeNode& node) {
    if (node.tree_ != this) return false;
    NodeData* d = data(node.id_);
    if (!d) return false;
    QTreeWidgetItem* item = d->item;
    // Forgetting comes before deleting: the walk needs the live items, and signals raised by the
    // deletion then find no number for them.
    forget(item);
    delete item;
    return true;
}

void TreeViewCtl::ClearNodes() {
    // The maps are emptied before the items, so signals raised by clear() find no nodes.
    nodes_.clear();
    keys_.clear();
    order_.clear();
    highlight_ = 0;
    pressed_ = 0;
    clear();
}

TreeNode TreeViewCtl::SelectedItem() const { return handle(currentItem()); }

void TreeViewCtl::SetSelectedItem(const TreeNode& node) {
    NodeData* d = node.tree_ == this ? data(node.id_) : nullptr;
    if (!d) {
        setCurrentItem(nullptr);
        clearSelection();
        return;
    }
    TreeNode(node).EnsureVisible();
    setCurrentItem(d->item);
}

TreeNode TreeViewCtl::DropHighlight() const { return highlight_ ? TreeNode(const_cast<TreeViewCtl*>(this), highlight_) : TreeNode(); }

void TreeViewCtl::applyHighlight(uint64_t id, bool on) {
    NodeData* d = data(id);
    if (!d) return;
    // An empty brush removes the override, and the item is drawn in its normal colours again.
    d->item->setBackground(0, on ? palette().brush(QPalette::Highlight) : QBrush());
    d->item->setForeground(0, on ? palette().brush(QPalette::HighlightedText) : QBrush());
}

void TreeViewCtl::SetDropHighlight(const TreeNode& node) {
    uint64_t id = node.tree_ == this && data(node.id_) ? node.id_ : 0;
    if (id == highlight_) return;
    // A number of 0 finds no data, so these calls need no test for having no highlight before or
    // after.
    applyHighlight(highlight_, false);
    highlight_ = id;
    applyHighlight(highlight_, true);
}

void TreeViewCtl::refreshIcon(uint64_t id) {
    NodeData* d = data(id);
    if (!d) return;
    // Being current decides the picture, and an empty selected image falls back to the plain one.
    // With image "a" and selected image "b", the node shows "b" while it is current and "a"
    // otherwise.
    const std::string& key =
        d->item == currentItem() && !d->selectedImage.empty() ? d->selectedImage : d->image;
    d->item->setIcon(0, uiImageListIcon(images_, key));
}

void TreeViewCtl::SetImageList(const ImageList* images) {
    images_ = images;
    QImage first = images ? images->Image(1) : QImage();
    // The size comes from picture 1; without a list or a first picture it returns to 16 x 16.
    setIconSize(first.isNull() ? QSize(16, 16) : first.size());
    for (uint64_t id : order_) refreshIcon(id);
}

void TreeViewCtl::SetLabelEdit(int mode) {
    labelEdit_ = mode == tvwAutomatic ? tvwAutomatic : tvwManual;
    setEditTriggers(labelEdit_ == tvwAutomatic
                        ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                        : QAbstractItemView::NoEditTriggers);
}

void TreeViewCtl::StartLabelEdit() {
    if (QTreeWidgetItem* item = currentItem()) editItem(item, 0);
}

void TreeViewCtl::commitData(QWidget* editor) {
    auto* line = qobject_cast<QLineEdit*>(editor);
    uint64_t id = idOf(currentItem());
    if (!line || !id) return;
    // A label is a stored name: one with letters the database lacks is not
    // taken. The refusal is told once the editor has closed (a message box
    // over the open editor would end the edit a second time), and the
    // editor then opens again on the same node holding what was typed.
    const QString typed = line->text();
    const int page = uiTargetPage(*this);
    if (const QString unfit = codecUnfit(typed, page); !unfit.isEmpty() && !uiIsNotStored(*this)) {
        // The persistent index turns invalid if the node is removed before the timer runs, and the
        // timer call is dropped if the tree is destroyed.
        const QPersistentModelIndex node = currentIndex();
        QTimer::singleShot(0, this, [this, node, typed, unfit] {
            stTellUnfit(unfit);
            if (!node.isValid()) return;
            setCurrentIndex(node);
            edit(node);
            // The editor just opened is the one shown (a closed one is
            // hidden until it is deleted).
            for (QLineEdit* shown : viewport()->findChildren<QLineEdit*>())
                if (shown->isVisible()) shown->setText(typed);
        });
        return;
    }
    std::string text = uiFromWidget(typed, page);
    bool cancel = false;
    // The handler may alter text or set cancel. The base commitData is not called, so SetText is
    // the only way the new label reaches the node.
    emit AfterLabelEdit(cancel, text);
    // The node is looked up again by number, so SetText does nothing if the handler removed it.
    if (!cancel) TreeNode(this, id).SetText(text);
}

// ---- Places -------------------------------------------------------------------

QPoint TreeViewCtl::toViewport(QPoint controlPos) const { return viewport()->mapFrom(this, controlPos); }

QPoint TreeViewCtl::fromViewport(QPoint viewportPos) const { return viewport()->mapTo(this, viewportPos); }

QRect TreeViewCtl::labelRect(const QTreeWidgetItem* item) const {
    QRect cell = visualItemRect(item);
    if (!cell.isValid()) return {};
    // If the style's focus margin is 2, margin is 3: a 40-pixel text with a 16-pixel icon gives 40
    // + 6 + 16 + 6 = 68, cut to the cell's width if that is less.
    int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    int width = fontMetrics().horizontalAdvance(item->text(0)) + 2 * margin;
    if (!item->icon(0).isNull()) width += iconSize().width() + 2 * margin;
    return QRect(cell.left(), cell.top(), std::min(width, cell.width()), cell.height());
}

bool TreeViewCtl::onLabel(QPoint viewportPos) const {
    QTreeWidgetItem* item = itemAt(viewportPos);
    return item && labelRect(item).contains(viewportPos);
}

bool TreeViewCtl::inIndent(QPoint viewportPos) const {
    QTreeWidgetItem* item = itemAt(viewportPos);
    return item && viewportPos.x() < visualItemRect(item).left();
}

TreeNode TreeViewCtl::HitTestPx(QPoint pos) const {
    QPoint v = toViewport(pos);
    return onLabel(v) ? handle(itemAt(v)) : TreeNode();
}

TreeNode TreeViewCtl::HitTest(int x, int y) const {
    return HitTestPx(QPoint(uiTwipsToPx(x), uiTwipsToPx(y)));
}

QRect TreeViewCtl::NodeRectPx(const TreeNode& node) const {
    const NodeData* d = node.tree_ == this ? data(node.id_) : nullptr;
    if (!d) return {};
    for (QTreeWidgetItem* p = d->item->parent(); p; p = p->parent())
        if (!p->isExpanded()) return {};
    QRect r = labelRect(d->item);
    // fromViewport of the origin is the viewport's offset in the control; with an offset of (1,
    // 1), a label at (20, 0) is reported at (21, 1).
    return r.isValid() ? r.translated(fromViewport(QPoint(0, 0))) : QRect();
}

// ---- Keys and mouse -----------------------------------------------------------

void TreeViewCtl::keyPressEvent(QKeyEvent* event) {
    // While a label is being edited, keys raise none of the control's key events.
    if (state() == QAbstractItemView::EditingState) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    int code = uiVkFromQtKey(event->key());
    // The code goes out by reference: a handler that sets it to 0 stops the key here, before
    // KeyPress and the base class. A key whose code is 0 from the start ends here too.
    emit KeyDown(code, uiShiftState(event->modifiers()));
    if (code == 0) return;
    if (int ascii = uiKeyAscii(*event)) {
        emit KeyPress(ascii);
        if (ascii == 0) return;
    }
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    // Return and Enter stay here (reported as KeyPress 13): they never reach
    // the window to press its default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) event->accept();
    // Comparing the current item before and after shows whether the key moved the selection,
    // whichever key it was.
    if (currentItem() != before && idOf(currentItem())) emit NodeClick(handle(currentItem()));
}

void TreeViewCtl::keyReleaseEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat() && state() != QAbstractItemView::EditingState) {
        int code = uiVkFromQtKey(event->key());
        emit KeyUp(code, uiShiftState(event->modifiers()));
    }
    QTreeWidget::keyReleaseEvent(event);
}

void TreeViewCtl::mousePressEvent(QMouseEvent* event) {
    QPoint v = event->position().toPoint();
    QPoint c = fromViewport(v);
    emit MouseDown(uiMouseButton(event->button()), uiShiftState(event->modifiers()),
                   uiPxToTwips(c.x()), uiPxToTwips(c.y()));
    // Cleared on any press, so an earlier press cannot pair with a later release.
    pressed_ = 0;
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return;
    // The base class would select a node for a press anywhere on its row, so it sees only presses
    // on the label or in the indent.
    if (onLabel(v)) {
        pressed_ = idOf(itemAt(v));
        QTreeWidget::mousePressEvent(event);
    } else if (inIndent(v)) {
        QTreeWidget::mousePressEvent(event);  // the expand box
    }
}

void TreeViewCtl::mouseMoveEvent(QMouseEvent* event) {
    QPoint c = fromViewport(event->position().toPoint());
    emit MouseMove(uiMouseButtons(event->buttons()), uiShiftState(event->modifiers()),
                   uiPxToTwips(c.x()), uiPxToTwips(c.y()));
    // No rubber-band or drag selection: the window decides what a drag does.
}

void TreeViewCtl::mouseReleaseEvent(QMouseEvent* event) {
    QPoint v = event->position().toPoint();
    QPoint c = fromViewport(v);
    QTreeWidget::mouseReleaseEvent(event);
    // Press on one node and release on another: the numbers differ, so only MouseUp follows. If
    // the pressed node was removed meanwhile, forget has set pressed_ to 0.
    if (event->button() == Qt::LeftButton && pressed_ && onLabel(v) && idOf(itemAt(v)) == pressed_)
        emit NodeClick(TreeNode(this, pressed_));
    if (event->button() == Qt::LeftButton) pressed_ = 0;
    emit MouseUp(uiMouseButton(event->button()), uiShiftState(event->modifiers()),
                 uiPxToTwips(c.x()), uiPxToTwips(c.y()));
}

void TreeViewCtl::mouseDoubleClickEvent(QMouseEvent* event) {
    QPoint v = event->position().toPoint();
    if (event->button() == Qt::LeftButton && onLabel(v)) {
        QTreeWidgetItem* item = itemAt(v);
        if (item->childCount() > 0) item->setExpanded(!item->isExpanded());
    }
    // The first release cleared pressed_ and this handler does not set it, so the release that
    // ends a double-click raises MouseUp but no second NodeClick.
    emit DblClick();
}
