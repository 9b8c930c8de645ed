// Tree view: nodes addressed by unique keys, with a text, a tag, and an
// image and a selected image from an image list; the folder trees, the
// script trees and the chooser's tree are built of it.
//
// Nodes are reached through `TreeNode` handles (values naming a node by an
// internal number). A handle of a removed node, or the empty handle, is not
// valid: it reads as empty and its setters do nothing, so a window holding a
// handle across a refill never touches freed memory.
//
// The nodes collection keeps the order in which nodes were added
// (`NodeAt(1)` .. `NodeAt(NodeCount())`); removing a node removes its
// descendants and renumbers the rest.
//
// Coordinates (mouse events, HitTest, NodeLeft/NodeTop) are twips from the
// top-left corner of the control.
//
// Events, in the order they fire:
//   mouse press:  MouseDown; a left press on a node's label selects it
//                 (other buttons and presses beside the labels select
//                 nothing; a press on the expand box opens or closes it)
//   mouse release: NodeClick (left button released over the node pressed),
//                 then MouseUp
//   double-click: the node pressed opens or closes, then DblClick
//   key:          KeyDown (code 0 swallows the key), KeyPress for typed
//                 characters (Return 13; 0 swallows it), then what the key
//                 does (Return never reaches the window's default button); a key that moves the selection fires NodeClick
//   key release:  KeyUp
//   a node opening, by the user or by code: Expand
//   label editing (LabelEdit automatic, or StartLabelEdit): AfterLabelEdit
//                 with the new text when the edit ends with Return or the
//                 focus leaving (cancel keeps the old text; the handler may
//                 change the text); Escape ends it firing nothing
// Setting the selected node by code fires no NodeClick.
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
class TreeViewCtl;

// A node of a tree view, held by value.
class TreeNode {
public:
    TreeNode() = default;

    bool Valid() const;
    explicit operator bool() const { return Valid(); }

    std::string Key() const;
    std::string Text() const;
    void SetText(std::string_view text);
    // Free text of the program's own use.
    std::string Tag() const;
    void SetTag(std::string_view tag);
    // Image-list keys; an empty selected image shows the image when the node
    // is selected.
    std::string Image() const;
    void SetImage(std::string_view key);
    std::string SelectedImage() const;
    void SetSelectedImage(std::string_view key);
    bool Expanded() const;
    // Opens (firing Expand) or closes the node; setting the state it has
    // changes nothing and fires nothing.
    void SetExpanded(bool expanded);
    // Number of child nodes, the first child, the parent, the next and the
    // previous sibling (empty handles when there is none).
    int Children() const;
    TreeNode Child() const;
    TreeNode Parent() const;
    TreeNode Next() const;
    TreeNode Previous() const;
    // Position in the nodes collection, from 1; 0 for an invalid handle.
    int Index() const;
    // True while the node is the tree's selected node.
    bool Selected() const;
    // Opens the node's ancestors (firing Expand for each) and scrolls the
    // node into view.
    void EnsureVisible();
    // The tree the node belongs to (nullptr for the empty handle).
    TreeViewCtl* Tree() const { return tree_.data(); }

    friend bool operator==(const TreeNode& a, const TreeNode& b) {
        return a.Valid() == b.Valid() && (!a.Valid() || (a.tree_ == b.tree_ && a.id_ == b.id_));
    }

private:
    friend class TreeViewCtl;
    TreeNode(TreeViewCtl* tree, uint64_t id) : tree_(tree), id_(id) {}

    QPointer<TreeViewCtl> tree_;
    uint64_t id_ = 0;
};

class TreeViewCtl : public QTreeWidget, public Control {
    Q_OBJECT
public:
    // Where AddNode puts a node relative to its relative node.
    enum Relationship { tvwFirst = 0, tvwLast = 1, tvwNext = 2, tvwPrevious = 3, tvwChild = 4 };
    // Label editing: automatic (a click on the selected node or F2 starts it)
    // or manual (only StartLabelEdit; the default).
    enum LabelEditMode { tvwAutomatic = 0, tvwManual = 1 };

    explicit TreeViewCtl(QWidget* parent = nullptr);
    ~TreeViewCtl() override;

    // ---- The nodes collection.
    // Adds a node. Without a relative it goes last among the top-level
    // nodes. With one: tvwChild last child of the relative, tvwNext /
    // tvwPrevious right after / before it, tvwFirst / tvwLast first / last
    // among its siblings. The key may be empty (the node is then found by
    // position only). Fails (empty handle, nothing added) when the key is
    // already used or the relative key names no node.
    TreeNode AddNode(std::string_view relative, int relationship, std::string_view key,
                     std::string_view text, std::string_view image = {},
                     std::string_view selectedImage = {});
    // The node with a key (empty handle when none; the empty key finds none).
    TreeNode Node(std::string_view key) const;
    bool HasNode(std::string_view key) const;
    // The node at a position of the collection, from 1 (empty handle outside).
    TreeNode NodeAt(int index) const;
    int NodeCount() const { return static_cast<int>(order_.size()); }
    // Removes a node and its descendants; false for an invalid handle.
    bool RemoveNode(const TreeNode& node);
    bool RemoveNode(std::string_view key) { return RemoveNode(Node(key)); }
    // Removes every node.
    void ClearNodes();

    // ---- Selection and highlight.
    TreeNode SelectedItem() const;
    // Selects a node (opening its ancestors and scrolling it into view); the
    // empty handle leaves no node selected. Fires no NodeClick.
    void SetSelectedItem(const TreeNode& node);
    // The node drawn highlighted as a drop target (independent of the
    // selection); the empty handle for none.
    TreeNode DropHighlight() const;
    void SetDropHighlight(const TreeNode& node);

    // ---- Places.
    // The node whose label (icon and text) lies under the point (twips from
    // the control's top-left corner); the empty handle beside the labels.
    TreeNode HitTest(int x, int y) const;
    TreeNode HitTestPx(QPoint pos) const;
    // The label rectangle of a node in pixels of the control; empty when the
    // node is not shown (invalid, or inside a closed node).
    QRect NodeRectPx(const TreeNode& node) const;

    // ---- Images and editing.
    const ImageList* Images() const { return images_; }
    // The image list the node images come from (not owned; nullptr: none).
    // Icons take the size of the list's first picture.
    void SetImageList(const ImageList* images);
    int LabelEdit() const { return labelEdit_; }
    void SetLabelEdit(int mode);
    // Starts editing the selected node's text (whatever LabelEdit says).
    void StartLabelEdit();

signals:
    void NodeClick(TreeNode node);
    void Expand(TreeNode node);
    void KeyDown(int& keyCode, int shift);
    void KeyPress(int& keyAscii);
    void KeyUp(int& keyCode, int shift);
    void MouseDown(int button, int shift, int x, int y);
    void MouseMove(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);
    void DblClick();
    void AfterLabelEdit(bool& cancel, std::string& newString);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void commitData(QWidget* editor) override;

private:
    friend class TreeNode;
    struct NodeData {
        QTreeWidgetItem* item = nullptr;
        std::string key;
        std::string text;
        std::string tag;
        std::string image;
        std::string selectedImage;
    };

    NodeData* data(uint64_t id);
    const NodeData* data(uint64_t id) const;
    uint64_t idOf(const QTreeWidgetItem* item) const;
    TreeNode handle(const QTreeWidgetItem* item) const;
    void refreshIcon(uint64_t id);
    void applyHighlight(uint64_t id, bool on);
    void forget(QTreeWidgetItem* item);
    // A point of the control to the viewport and back, and to twips.
    QPoint toViewport(QPoint controlPos) const;
    QPoint fromViewport(QPoint viewportPos) const;
    bool onLabel(QPoint viewportPos) const;
    bool inIndent(QPoint viewportPos) const;
    QRect labelRect(const QTreeWidgetItem* item) const;

    std::unordered_map<uint64_t, NodeData> nodes_;
    std::unordered_map<std::string, uint64_t> keys_;
    std::vector<uint64_t> order_;
    uint64_t nextId_ = 1;
    uint64_t highlight_ = 0;
    uint64_t pressed_ = 0;  // node under the last left press, 0 none
    const ImageList* images_ = nullptr;
    int labelEdit_ = tvwManual;
};
