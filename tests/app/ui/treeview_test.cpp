// The tree view offscreen: where AddNode puts nodes and when it refuses,
// removal and stale handles, images and the selected image, the drop
// highlight, hit tests on labels only, and the events of mouse, keys,
// expanding and label editing in their order.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/imagelist.h"
#include "ui/treeview.h"

namespace {

// The keys of a node's children in order ("" for the top level).
std::string childKeys(TreeViewCtl& tree, std::string_view parent) {
    // NodeAt counts in the order of adding, so node 1 need not be the topmost one; the loop below
    // walks back to the first sibling. For the top level this needs the first node added to be a
    // top-level one, as it is in these tests.
    TreeNode n = parent.empty() ? tree.NodeAt(1) : tree.Node(parent).Child();
    if (parent.empty())
        while (n.Previous()) n = n.Previous();
    std::string out;
    // Stops at the empty handle that Next gives after the last sibling. A leaf has an empty Child,
    // so its list is "".
    for (; n; n = n.Next()) out += (out.empty() ? "" : " ") + n.Key();
    return out;
}

TEST(TreeView, AddNodePlacesNodesByRelationship) {
    struct Case {
        const char* name;
        const char* relative;
        int relationship;
        const char* parent;    // whose children to list afterwards
        const char* expected;  // their keys, "" when the add must fail
    };
    // Starting tree: top-level a, b; children of a: a1, a2.
    const Case cases[] = {
        {"no relative: last top-level node", "", TreeViewCtl::tvwChild, "", "a b x"},
        {"child: last child", "a", TreeViewCtl::tvwChild, "a", "a1 a2 x"},
        {"child of a leaf", "a1", TreeViewCtl::tvwChild, "a1", "x"},
        {"next: right after", "a1", TreeViewCtl::tvwNext, "a", "a1 x a2"},
        {"previous: right before", "a2", TreeViewCtl::tvwPrevious, "a", "a1 x a2"},
        {"first among the siblings", "a2", TreeViewCtl::tvwFirst, "a", "x a1 a2"},
        {"last among the siblings", "a1", TreeViewCtl::tvwLast, "a", "a1 a2 x"},
        {"next of a top-level node", "a", TreeViewCtl::tvwNext, "", "a x b"},
        {"relative that does not exist", "zz", TreeViewCtl::tvwChild, "a", ""},
    };
    for (const auto& c : cases) {
        // A new tree for each case, because an "x" left from the last one would change the
        // siblings and make the next add fail on a used key.
        TreeViewCtl tree;
        tree.AddNode("", 0, "a", "A");
        tree.AddNode("", 0, "b", "B");
        tree.AddNode("a", TreeViewCtl::tvwChild, "a1", "A1");
        tree.AddNode("a", TreeViewCtl::tvwChild, "a2", "A2");
        TreeNode x = tree.AddNode(c.relative, c.relationship, "x", "X");
        // The refused add must leave no trace: still the four starting nodes, and the key not
        // taken.
        if (*c.expected == 0) {
            EXPECT_FALSE(x) << c.name;
            EXPECT_EQ(tree.NodeCount(), 4) << c.name;
            EXPECT_FALSE(tree.HasNode("x")) << c.name;
            continue;
        }
        ASSERT_TRUE(x) << c.name;
        EXPECT_EQ(childKeys(tree, c.parent), c.expected) << c.name;
        EXPECT_EQ(x.Index(), 5) << c.name;  // the collection keeps the order added
        EXPECT_EQ(tree.Node("x"), x) << c.name;
    }
}

TEST(TreeView, AUsedKeyIsRefusedAndTheFirstNodeStays) {
    TreeViewCtl tree;
    TreeNode first = tree.AddNode("", 0, "root12", "Folder (3)", "fold");
    EXPECT_FALSE(tree.AddNode("", 0, "root12", "Other"));
    // Keys are unique in the whole tree, not just among siblings, so the same key is refused one
    // level down as well.
    EXPECT_FALSE(tree.AddNode("root12", TreeViewCtl::tvwChild, "root12", "Other"));
    EXPECT_EQ(tree.NodeCount(), 1);
    EXPECT_EQ(first.Text(), "Folder (3)");
    EXPECT_EQ(first.Image(), "fold");
    // Nodes without a key are found by position only.
    TreeNode anon = tree.AddNode("root12", TreeViewCtl::tvwChild, "", "anonymous");
    EXPECT_TRUE(anon);
    EXPECT_FALSE(tree.Node(""));
    EXPECT_EQ(tree.NodeAt(2), anon);
    EXPECT_EQ(anon.Parent(), first);
    EXPECT_EQ(first.Children(), 1);
}

TEST(TreeView, RemovingANodeTakesItsDescendantsAndLeavesHandlesHarmless) {
    TreeViewCtl tree;
    tree.AddNode("", 0, "defn", "Defined");
    TreeNode glob = tree.AddNode("", 0, "glob", "Global");
    TreeNode g1 = tree.AddNode("glob", TreeViewCtl::tvwChild, "varg:a", "a");
    tree.AddNode("varg:a", TreeViewCtl::tvwChild, "deep", "deep");
    tree.AddNode("", 0, "stat", "Static");
    g1.SetTag("1");
    // The selection and the drop highlight are put on a child of the node removed below, so the
    // tree has to let go of a descendant too, not just of the node it was asked to remove.
    tree.SetSelectedItem(g1);
    tree.SetDropHighlight(g1);

    // Five nodes less "glob", "varg:a" and "deep" leave two, and "stat" moves from index 5 to 2.
    EXPECT_TRUE(tree.RemoveNode(glob));
    EXPECT_EQ(tree.NodeCount(), 2);
    EXPECT_EQ(tree.NodeAt(2).Key(), "stat");  // renumbered
    EXPECT_EQ(tree.Node("stat").Index(), 2);
    for (const char* gone : {"glob", "varg:a", "deep"}) EXPECT_FALSE(tree.HasNode(gone)) << gone;
    // The handle was taken before the removal and now tests false; reading through it gives empty
    // values.
    EXPECT_FALSE(g1);
    EXPECT_EQ(g1.Tag(), "");
    g1.SetText("ignored");  // a stale handle does nothing
    g1.SetExpanded(true);
    EXPECT_FALSE(tree.DropHighlight());
    // Removing through a stale handle reports failure and takes nothing else away.
    EXPECT_FALSE(tree.RemoveNode(glob));
    // Keys of removed nodes can be used again.
    EXPECT_TRUE(tree.AddNode("", 0, "glob", "Global"));

    tree.ClearNodes();
    EXPECT_EQ(tree.NodeCount(), 0);
    EXPECT_FALSE(tree.SelectedItem());
    EXPECT_FALSE(tree.NodeAt(1));
}

TEST(TreeView, RemovingFromTheLastNodeToTheFirstByTag) {
    // Refreshing a tree marks every node stale and removes those still stale.
    TreeViewCtl tree;
    tree.AddNode("", 0, "glob", "Global");
    for (const char* name : {"a", "b", "c", "d"})
        tree.AddNode("glob", TreeViewCtl::tvwChild, std::string("varg:") + name, name);
    // The tag "1" means stale. Clearing it on "b" and "d" below plays the part of a refresh that
    // found these two again.
    for (int i = 1; i <= tree.NodeCount(); ++i) tree.NodeAt(i).SetTag("1");
    tree.Node("varg:b").SetTag("");
    tree.Node("varg:d").SetTag("");
    // Removal renumbers the nodes behind the removed one, so the loop runs from the end. With glob
    // 1, a 2, b 3, c 4 and d 5, removing c moves d to 4, which has been visited already. Going
    // forward, removing a would move b to 2 while the loop went on to 3, passing b over.
    for (int i = tree.NodeCount(); i >= 1; --i) {
        TreeNode n = tree.NodeAt(i);
        // "glob" still carries the tag "1" as well; the test of the key's start keeps it, since
        // removing it would take all the variables with it.
        if (n.Key().rfind("var", 0) == 0 && n.Tag() == "1") tree.RemoveNode(n);
    }
    EXPECT_EQ(childKeys(tree, "glob"), "varg:b varg:d");
}

// A tree of three top-level folders on screen, the first with two children.
struct ShownTree : ::testing::Test {
    void SetUp() override {
        images.Add("fold", solid(Qt::red));
        images.Add("open", solid(Qt::blue));
        tree.SetImageList(&images);
        tree.resize(300, 200);
        tree.AddNode("", 0, "root3", "Main", "fold", "open");
        tree.AddNode("root3", TreeViewCtl::tvwChild, "root7", "Seven (2)", "fold", "open");
        tree.AddNode("root3", TreeViewCtl::tvwChild, "root8", "Eight (0)", "fold");
        tree.AddNode("", 0, "root4", "Four", "fold");
        tree.AddNode("", 0, "root5", "Five", "fold");
        // All the signals append to one string, so a test checks their order as well as their
        // number. Each entry ends in a blank, which is why the expected strings do too.
        QObject::connect(&tree, &TreeViewCtl::NodeClick, [this](TreeNode n) { log += "NodeClick(" + n.Key() + ") "; });
        QObject::connect(&tree, &TreeViewCtl::Expand, [this](TreeNode n) { log += "Expand(" + n.Key() + ") "; });
        QObject::connect(&tree, &TreeViewCtl::MouseDown, [this](int b, int, int, int) { log += "MouseDown(" + std::to_string(b) + ") "; });
        QObject::connect(&tree, &TreeViewCtl::MouseUp, [this](int b, int, int, int) { log += "MouseUp(" + std::to_string(b) + ") "; });
        QObject::connect(&tree, &TreeViewCtl::DblClick, [this] { log += "DblClick "; });
        // The code comes by reference, and setting it to 0 tells the tree to drop the key. It is
        // logged first, so a swallowed key still shows its real code.
        QObject::connect(&tree, &TreeViewCtl::KeyDown, [this](int& code, int shift) {
            log += "KeyDown(" + std::to_string(code) + "," + std::to_string(shift) + ") ";
            if (code == swallow) code = 0;
        });
        QObject::connect(&tree, &TreeViewCtl::KeyPress, [this](int& a) { log += "KeyPress(" + std::to_string(a) + ") "; });
        QObject::connect(&tree, &TreeViewCtl::KeyUp, [this](int& code, int) { log += "KeyUp(" + std::to_string(code) + ") "; });
        tree.show();
        // The tests need nodes laid out on screen for their rectangles and hit tests, so nothing
        // goes on until the window is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    }
    static QImage solid(Qt::GlobalColor colour) {
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(colour);
        return img;
    }
    // The centre of a node's label, in viewport pixels.
    QPoint labelCentre(std::string_view key) {
        // NodeRectPx answers in the control's coordinates, while mouse events and itemAt take
        // those of the viewport inside it; hence the mapping. The node must be visible: one inside
        // a closed parent has no valid rectangle.
        QRect r = tree.NodeRectPx(tree.Node(key));
        EXPECT_TRUE(r.isValid()) << key;
        return tree.viewport()->mapFrom(&tree, r.center());
    }
    QColor iconColour(std::string_view key) {
        // Finds the item by its place on screen, so the node's ancestors must be open. The test
        // pictures are of one colour, so the middle pixel stands for the whole icon.
        QTreeWidgetItem* item = tree.itemAt(labelCentre(key));
        return item->icon(0).pixmap(16, 16).toImage().pixelColor(8, 8);
    }
    // Outlives the tree, which is given its address, because members are destroyed in reverse
    // order.
    ImageList images;
    TreeViewCtl tree;
    std::string log;
    // The key code to swallow; -1 matches none.
    int swallow = -1;
};

TEST_F(ShownTree, ClickingALabelSelectsTheNodeAndFiresNodeClickBeforeMouseUp) {
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, labelCentre("root4"));
    EXPECT_EQ(log, "MouseDown(1) NodeClick(root4) MouseUp(1) ");
    EXPECT_EQ(tree.SelectedItem().Key(), "root4");
    EXPECT_TRUE(tree.Node("root4").Selected());
}

TEST_F(ShownTree, PressesThatSelectNothing) {
    struct Case {
        const char* name;
        Qt::MouseButton button;
        int dx;  // pixels right of the label's right edge (0: the label's centre)
        const char* expected;
    };
    const Case cases[] = {
        {"right button on a label", Qt::RightButton, 0, "MouseDown(2) MouseUp(2) "},
        {"left button right of the label", Qt::LeftButton, 40, "MouseDown(1) MouseUp(1) "},
    };
    for (const auto& c : cases) {
        // Another node is selected first, so that a press that wrongly selected "root4" would
        // show.
        tree.SetSelectedItem(tree.Node("root5"));
        log.clear();
        QRect r = tree.NodeRectPx(tree.Node("root4"));
        QPoint p = c.dx ? QPoint(r.right() + c.dx, r.center().y()) : r.center();
        // The hit test is made just for the point beside the label, where it must find nothing;
        // with dx 0 both sides are true.
        EXPECT_EQ(c.dx ? tree.HitTestPx(p).Valid() : true, !c.dx) << c.name;
        QTest::mouseClick(tree.viewport(), c.button, {}, tree.viewport()->mapFrom(&tree, p));
        EXPECT_EQ(log, c.expected) << c.name;
        EXPECT_EQ(tree.SelectedItem().Key(), "root5") << c.name;
    }
}

TEST_F(ShownTree, ExpandFiresForTheUserAndForCodeButNotForNoChange) {
    TreeNode main = tree.Node("root3");
    EXPECT_FALSE(main.Expanded());
    EXPECT_FALSE(tree.NodeRectPx(tree.Node("root7")).isValid());  // inside a closed node
    main.SetExpanded(true);
    // The node is open already, so the log below holds a single Expand.
    main.SetExpanded(true);
    EXPECT_EQ(log, "Expand(root3) ");
    EXPECT_TRUE(tree.NodeRectPx(tree.Node("root7")).isValid());
    main.SetExpanded(false);
    log.clear();
    // The user: a double-click on the label opens it, then DblClick.
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, labelCentre("root3"));
    // The double-click also logs its presses and releases, so the test looks for the two entries
    // side by side instead of comparing the whole log.
    EXPECT_NE(log.find("Expand(root3) DblClick "), std::string::npos) << log;
    EXPECT_TRUE(main.Expanded());
    // Selecting a node by code opens its ancestors and fires no NodeClick.
    main.SetExpanded(false);
    log.clear();
    // "root8" lies inside the closed "root3", which has to open for it to be seen.
    tree.SetSelectedItem(tree.Node("root8"));
    EXPECT_EQ(log, "Expand(root3) ");
    EXPECT_EQ(tree.SelectedItem().Key(), "root8");
}

TEST_F(ShownTree, TheExpandBoxOpensTheNodeWithoutSelectingIt) {
    tree.SetSelectedItem(tree.Node("root5"));
    log.clear();
    QRect r = tree.NodeRectPx(tree.Node("root3"));
    // The expand box is aimed at half an indentation left of the node's rectangle, at the
    // rectangle's middle height.
    QPoint box = tree.viewport()->mapFrom(&tree, QPoint(r.left() - tree.indentation() / 2, r.center().y()));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, box);
    // The box opens the node between press and release, and no NodeClick comes, as the selection
    // stays on "root5".
    EXPECT_EQ(log, "MouseDown(1) Expand(root3) MouseUp(1) ");
    EXPECT_EQ(tree.SelectedItem().Key(), "root5");
}

TEST_F(ShownTree, KeysFireKeyDownKeyPressAndNodeClickWhenTheSelectionMoves) {
    tree.SetSelectedItem(tree.Node("root4"));
    log.clear();
    QTest::keyClick(&tree, Qt::Key_Down);
    // 40 is the down arrow. It makes no character, so there is no KeyPress, and the selection
    // moves before the key is released.
    EXPECT_EQ(log, "KeyDown(40,0) NodeClick(root5) KeyUp(40) ");
    log.clear();
    QTest::keyClick(&tree, Qt::Key_Return);
    // Return does make a character, 13, and moves no selection, so KeyPress comes and NodeClick
    // does not.
    EXPECT_EQ(log, "KeyDown(13,0) KeyPress(13) KeyUp(13) ");
    // A swallowed key does nothing.
    swallow = 38;
    log.clear();
    QTest::keyClick(&tree, Qt::Key_Up);
    // The release is still reported. Without the swallowing the selection would have gone up to
    // "root4".
    EXPECT_EQ(log, "KeyDown(38,0) KeyUp(38) ");
    EXPECT_EQ(tree.SelectedItem().Key(), "root5");
}

TEST(TreeView, ReturnStaysInTheTreeAndPressesNoDefaultButton) {
    QDialog window;
    auto* tree = new TreeViewCtl(&window);
    auto* button = new QPushButton("OK", &window);
    // In a dialog, a Return that the focused widget leaves unhandled presses the default button.
    // The tree therefore has to accept the key after reporting it, or the click count below would
    // be 1.
    button->setDefault(true);
    tree->AddNode("", 0, "root3", "Main");
    tree->SetSelectedItem(tree->Node("root3"));
    int presses = 0, enters = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++presses; });
    // Adds 1 for the character 13 and 0 for others.
    QObject::connect(tree, &TreeViewCtl::KeyPress, [&](int& a) { enters += a == 13; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(presses, 0);
}

TEST_F(ShownTree, HitTestAndMouseCoordinatesAreTwipsOfTheControl) {
    QRect r = tree.NodeRectPx(tree.Node("root4"));
    EXPECT_EQ(tree.HitTest(uiPxToTwips(r.center().x()), uiPxToTwips(r.center().y())).Key(), "root4");
    // One pixel inside the top left corner still counts as the label.
    EXPECT_EQ(tree.HitTest(uiPxToTwips(r.left() + 1), uiPxToTwips(r.top() + 1)).Key(), "root4");
    EXPECT_FALSE(tree.HitTest(uiPxToTwips(r.right() + 30), uiPxToTwips(r.center().y())));
    EXPECT_FALSE(tree.HitTest(uiPxToTwips(r.center().x()), uiPxToTwips(tree.height() - 3)));  // below the nodes
    // Starting at -1 shows whether the signal came at all, since 0 is the expected button value.
    int mx = -1, my = -1, mb = -1;
    QObject::connect(&tree, &TreeViewCtl::MouseMove, [&](int b, int, int x, int y) { mb = b; mx = x; my = y; });
    QPoint p = labelCentre("root4");
    QMouseEvent move(QEvent::MouseMove, p, tree.viewport()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &move);
    EXPECT_EQ(mb, 0);
    // The event was sent in viewport pixels and the signal reports twips of the control. Passing
    // these straight to HitTest shows that both use the same coordinates.
    EXPECT_EQ(tree.HitTest(mx, my).Key(), "root4");
}

TEST_F(ShownTree, TheSelectedNodeShowsItsSelectedImage) {
    // Opened first, so that both children are on screen for iconColour.
    tree.Node("root3").SetExpanded(true);
    tree.SetSelectedItem(tree.Node("root7"));
    EXPECT_EQ(iconColour("root7"), QColor(Qt::blue));
    EXPECT_EQ(iconColour("root8"), QColor(Qt::red));
    tree.SetSelectedItem(tree.Node("root8"));  // no selected image: the image
    EXPECT_EQ(iconColour("root8"), QColor(Qt::red));
    // The selected image goes with the selection: "root7" is back to its plain picture once
    // "root8" is selected.
    EXPECT_EQ(iconColour("root7"), QColor(Qt::red));
}

TEST_F(ShownTree, TheDropHighlightIsOneNodeApartFromTheSelection) {
    tree.SetSelectedItem(tree.Node("root5"));
    tree.SetDropHighlight(tree.Node("root4"));
    EXPECT_EQ(tree.DropHighlight().Key(), "root4");
    EXPECT_EQ(tree.SelectedItem().Key(), "root5");
    // The item stays the same through the highlight changes, so the pointer can be used again
    // after clearing.
    QTreeWidgetItem* four = tree.itemAt(labelCentre("root4"));
    EXPECT_EQ(four->background(0).color(), tree.palette().color(QPalette::Highlight));
    // An empty handle clears the highlight, and the item's background goes back to no brush at
    // all.
    tree.SetDropHighlight({});
    EXPECT_FALSE(tree.DropHighlight());
    EXPECT_EQ(four->background(0).style(), Qt::NoBrush);
}

TEST_F(ShownTree, LabelEditingReportsTheNewTextAndMayRefuseIt) {
    struct Case {
        const char* name;
        bool cancel;
        const char* replace;   // the handler's text; nullptr keeps the typed one
        const char* expected;  // the node's text afterwards
    };
    const Case cases[] = {
        {"accepted", false, nullptr, "Renamed"},
        {"cancelled", true, nullptr, "Four"},
        {"changed by the handler", false, "Other", "Other"},
    };
    for (const auto& c : cases) {
        // The cases share one node, and the first leaves it named "Renamed"; the cancelled case
        // can expect "Four" because of this reset.
        tree.Node("root4").SetText("Four");
        tree.SetSelectedItem(tree.Node("root4"));
        std::string reported;
        // Both arguments come by reference: the handler gets the typed text and may replace it or
        // refuse the edit. The connection is kept so that it can be cut at the end of the round;
        // otherwise the handler would live on with a reference to a string that is gone.
        auto conn = QObject::connect(&tree, &TreeViewCtl::AfterLabelEdit, [&](bool& cancel, std::string& text) {
            reported = text;
            cancel = c.cancel;
            if (c.replace) text = c.replace;
        });
        tree.StartLabelEdit();
        // The view puts its line editor into the viewport, so it is found there as a child.
        auto* editor = tree.viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << c.name;
        // Typing then replaces the old text whole, whatever the cursor's place.
        editor->selectAll();
        QTest::keyClicks(editor, "Renamed");
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();  // the view commits the edit queued
        EXPECT_EQ(reported, "Renamed") << c.name;
        EXPECT_EQ(tree.Node("root4").Text(), c.expected) << c.name;
        QObject::disconnect(conn);
        // The closed editor is deleted later by a posted event. Without delivering it here, the
        // next round's findChild could return the old editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed editor
    }
}

TEST_F(ShownTree, EscapeEndsAnEditFiringNothing) {
    tree.SetSelectedItem(tree.Node("root4"));
    bool fired = false;
    QObject::connect(&tree, &TreeViewCtl::AfterLabelEdit, [&](bool&, std::string&) { fired = true; });
    tree.StartLabelEdit();
    auto* editor = tree.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Changes the text first, so that Escape has an edit to throw away.
    QTest::keyClicks(editor, "x");
    QTest::keyClick(editor, Qt::Key_Escape);
    // Lets queued work run before the check, so a commit still waiting in the queue would be
    // noticed.
    QApplication::processEvents();
    EXPECT_FALSE(fired);
    EXPECT_EQ(tree.Node("root4").Text(), "Four");
}

}  // namespace
