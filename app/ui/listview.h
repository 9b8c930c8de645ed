// List view: items addressed by unique keys, with a text, a tag, sub-item
// texts, and large and small icons from image lists; shown as a plain list
// or as a report table with column headers. The attachment manager, the
// pick-list window and the start windows' lists are built of it.
//
// Items are reached through `ListItem` handles (values naming an item by an
// internal number); a handle of a removed item, or the empty handle, is not
// valid: it reads as empty and its setters do nothing. The items collection
// is in display order: `ItemAt(1)` is the first item shown, also after
// sorting.
//
// Views: lvwIcon 0 (large icons), lvwSmallIcon 1 and lvwList 2 (small
// icons) show one item per line with its text only; lvwReport 3 shows the
// column headers and, in column k (from 1), sub-item k. Sub-items are kept
// whatever the view and the headers; a sub-item shows once its column exists.
//
// Coordinates (mouse events, HitTest, item places) are twips from the
// top-left corner of the control.
//
// Events, in the order they fire:
//   mouse press:  MouseDown; a press on an item selects it (Shift and Ctrl
//                 extend the selection with MultiSelect on; a right press
//                 inside the selection keeps it)
//   mouse release: ItemClick (left button released over the item pressed),
//                 then MouseUp
//   double-click: DblClick
//   key:          KeyDown (code 0 swallows the key), KeyPress for typed
//                 characters (Return 13; 0 swallows it), then what the key
//                 does (Return never reaches the window's default button); a key that moves the current item fires ItemClick
// Selecting by code fires nothing. Items are never edited in place.
#pragma once

#include <QPointer>
#include <QTreeWidget>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/controls.h"

class ImageList;
class ListViewCtl;

// An item of a list view, held by value.
class ListItem {
public:
    ListItem() = default;

    bool Valid() const;
    explicit operator bool() const { return Valid(); }

    std::string Key() const;
    std::string Text() const;
    void SetText(std::string_view text);
    std::string Tag() const;
    void SetTag(std::string_view tag);
    // Image-list keys of the large icon (icon view) and the small icon.
    std::string Icon() const;
    void SetIcon(std::string_view key);
    std::string SmallIcon() const;
    void SetSmallIcon(std::string_view key);
    // Sub-item k (from 1) shown in report column k + 1; "" when never set.
    std::string SubItem(int k) const;
    // Sets sub-item k (k of 1 or more; others are ignored).
    void SetSubItem(int k, std::string_view text);
    bool Selected() const;
    void SetSelected(bool selected);
    // Greyed text (the item can still be selected).
    bool Ghosted() const;
    void SetGhosted(bool ghosted);
    // Position in display order, from 1; 0 for an invalid handle.
    int Index() const;
    // Where the item is shown, twips from the control's top-left corner
    // (0 when it is not shown).
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void EnsureVisible();
    ListViewCtl* List() const { return list_.data(); }

    friend bool operator==(const ListItem& a, const ListItem& b) {
        return a.Valid() == b.Valid() && (!a.Valid() || (a.list_ == b.list_ && a.id_ == b.id_));
    }

private:
    friend class ListViewCtl;
    ListItem(ListViewCtl* list, uint64_t id) : list_(list), id_(id) {}
    QRect rectPx() const;

    QPointer<ListViewCtl> list_;
    uint64_t id_ = 0;
};

class ListViewCtl : public QTreeWidget, public Control {
    Q_OBJECT
public:
    enum ViewMode { lvwIcon = 0, lvwSmallIcon = 1, lvwList = 2, lvwReport = 3 };
    enum ColumnAlign { lvwColumnLeft = 0, lvwColumnRight = 1, lvwColumnCenter = 2 };
    enum SortOrderKind { lvwAscending = 0, lvwDescending = 1 };

    explicit ListViewCtl(QWidget* parent = nullptr);
    ~ListViewCtl() override;

    int View() const { return view_; }
    void SetView(int view);

    // ---- Items.
    // Adds an item at a position from 1 (0, or past the end: last). Fails
    // (empty handle, nothing added) when the key is already used. Adding
    // never changes the selection. With Sorted on the items are sorted again.
    ListItem AddItem(int index, std::string_view key, std::string_view text,
                     std::string_view icon = {}, std::string_view smallIcon = {});
    ListItem Item(std::string_view key) const;
    bool HasItem(std::string_view key) const { return Item(key).Valid(); }
    // The item at a display position from 1 (empty handle outside).
    ListItem ItemAt(int index) const;
    int ItemCount() const { return topLevelItemCount(); }
    bool RemoveItem(const ListItem& item);
    void ClearItems();

    // ---- Column headers (report view), numbered from 1.
    // Adds a header at the end (text, width in twips, alignment); returns its
    // number. The first column is always left-aligned.
    int AddColumnHeader(std::string_view text, int width = 1440, int alignment = lvwColumnLeft);
    void ClearColumnHeaders();
    int ColumnHeaderCount() const { return static_cast<int>(headers_.size()); }
    // The width in pixels column (from 0) needs to show its header and every
    // entry whole.
    int ColumnEntriesWidthPx(int column) const;
    // Widens each column narrower than ColumnEntriesWidthPx to it (the
    // header's width is kept as set); none becomes narrower.
    void WidenColumnsToEntries();
    std::string ColumnHeaderText(int n) const;
    int ColumnHeaderWidth(int n) const;
    void SetColumnHeaderWidth(int n, int twips);
    int ColumnHeaderAlignment(int n) const;

    // ---- Selection.
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool on);
    // The current item (with one item selected, that item); empty when none.
    ListItem SelectedItem() const;
    // Makes an item current and the only one selected; the empty handle
    // selects none.
    void SetSelectedItem(const ListItem& item);
    // The selected items in display order.
    std::vector<ListItem> SelectedItems() const;

    // ---- Sorting: by the item text (SortKey 0) or sub-item k (SortKey k),
    // texts compared without regard to case.
    bool Sorted() const { return sorted_; }
    void SetSorted(bool on);
    int SortKey() const { return sortKey_; }
    void SetSortKey(int key);
    int SortOrder() const { return sortOrder_; }
    void SetSortOrder(int order);

    // ---- Places and images.
    // The item under a point (twips from the control's top-left corner; any
    // column of its line); the empty handle elsewhere.
    ListItem HitTest(int x, int y) const;
    ListItem HitTestPx(QPoint pos) const;
    // Image lists of the large and the small icons (not owned; nullptr:
    // none). Icons take the size of the list's first picture.
    void SetIcons(const ImageList* images);
    void SetSmallIcons(const ImageList* images);

signals:
    void ItemClick(ListItem item);
    void DblClick();
    void KeyDown(int& keyCode, int shift);
    void KeyPress(int& keyAscii);
    void KeyUp(int& keyCode, int shift);
    void MouseDown(int button, int shift, int x, int y);
    void MouseMove(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class ListItem;
    struct ItemData {
        QTreeWidgetItem* item = nullptr;
        std::string key;
        std::string text;
        std::string tag;
        std::string icon;
        std::string smallIcon;
        std::vector<std::string> subItems;  // [k - 1]
        bool ghosted = false;
    };
    struct Header {
        std::string text;
        int width = 1440;
        int alignment = lvwColumnLeft;
    };

    ItemData* data(uint64_t id);
    const ItemData* data(uint64_t id) const;
    uint64_t idOf(const QTreeWidgetItem* item) const;
    ListItem handle(const QTreeWidgetItem* item) const;
    void showItem(uint64_t id);
    void applyColumns();
    void sortItems();
    QPoint fromViewport(QPoint viewportPos) const;
    QPoint toViewport(QPoint controlPos) const;

    std::unordered_map<uint64_t, ItemData> items_;
    std::unordered_map<std::string, uint64_t> keys_;
    std::vector<Header> headers_;
    uint64_t nextId_ = 1;
    uint64_t pressed_ = 0;
    bool applying_ = false;  // the columns are being laid out by code
    int view_ = lvwList;
    bool multiSelect_ = false;
    bool sorted_ = false;
    int sortKey_ = 0;
    int sortOrder_ = lvwAscending;
    const ImageList* icons_ = nullptr;
    const ImageList* smallIcons_ = nullptr;
};
