// The list view offscreen: items by key and position, the report columns and
// their sub-items across view changes, selection by mouse in single and
// multiple choice, sorting, hit tests and item places, icons by view, and
// the events of mouse and keys.
#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/imagelist.h"
#include "ui/listview.h"

namespace {

// Joins the keys in display order with single spaces, walking the 1-based positions, so one string
// compare checks order, count and identity together. An empty list gives an empty string.
std::string keys(const ListViewCtl& list) {
    std::string out;
    for (int i = 1; i <= list.ItemCount(); ++i) out += (out.empty() ? "" : " ") + list.ItemAt(i).Key();
    return out;
}

// The same join for a list of handles such as SelectedItems returns. The vector's own order is
// kept, so the callers' expected strings fix that order too.
std::string keys(const std::vector<ListItem>& items) {
    std::string out;
    for (const auto& it : items) out += (out.empty() ? "" : " ") + it.Key();
    return out;
}

// Positions count from 1, and position 0 means append. The steps give file0 file1, then file2
// file0 file1 after the insert at 1. The refused duplicate leaves no trace, and 99 is taken as the
// end.
TEST(ListView, ItemsByKeyAndPosition) {
    ListViewCtl list;
    list.AddItem(0, "file0", "a.txt");
    list.AddItem(0, "file1", "b.txt");
    ListItem first = list.AddItem(1, "file2", "c.txt");  // at position 1
    EXPECT_FALSE(list.AddItem(0, "file1", "again"));       // key in use
    list.AddItem(99, "file3", "d.txt");                    // past the end: last
    EXPECT_EQ(keys(list), "file2 file0 file1 file3");
    EXPECT_EQ(first.Index(), 1);
    EXPECT_EQ(list.Item("file1").Text(), "b.txt");
    EXPECT_EQ(list.Item("file1").Index(), 3);

    // This handle is kept past the removal on purpose: it must then test false and read as empty
    // instead of reaching the row that is gone.
    ListItem gone = list.Item("file0");
    gone.SetTag("x");
    EXPECT_TRUE(list.RemoveItem(gone));
    EXPECT_FALSE(gone);
    EXPECT_EQ(gone.Text(), "");
    // Writes through the dead handle must simply return. Nothing may land on another row, and
    // file1 moves up from position 3 to 2 only because of the removal.
    gone.SetSubItem(1, "ignored");
    gone.SetSelected(true);
    EXPECT_EQ(list.Item("file1").Index(), 2);
    EXPECT_FALSE(list.RemoveItem(gone));
    list.ClearItems();
    EXPECT_EQ(list.ItemCount(), 0);
    EXPECT_FALSE(list.ItemAt(1));
    // Clearing has to release the keys along with the rows, or this add would be refused like the
    // duplicate above.
    EXPECT_TRUE(list.AddItem(0, "file1", "b.txt"));  // keys are free again
}

// Sub-item n belongs to Qt column n and to column header n + 1, since headers count from 1 and the
// first holds the item's text. The sub-items live with the item, so hiding or remaking the columns
// must not lose them.
TEST(ListView, ReportColumnsShowSubItemsAndListModeKeepsThem) {
    ListViewCtl list;
    list.resize(600, 200);
    ListItem item = list.AddItem(0, "file0", "report.pdf");
    list.SetView(ListViewCtl::lvwReport);
    list.ClearColumnHeaders();
    const struct {
        const char* text;
        int width;
        int align;
    } headers[] = {{"Name", 1900, 0}, {"From", 1600, 0}, {"Kb", 900, 0}, {"Modified", 1700, 1}};
    for (const auto& h : headers) list.AddColumnHeader(h.text, h.width, h.align);
    item.SetSubItem(1, "/home/me/");
    item.SetSubItem(2, "976.5");
    item.SetSubItem(3, "2024-05-01 10:00");
    QTreeWidgetItem* row = list.topLevelItem(0);
    EXPECT_FALSE(list.isHeaderHidden());
    EXPECT_EQ(list.columnCount(), 4);
    EXPECT_EQ(list.ColumnHeaderCount(), 4);
    EXPECT_EQ(list.ColumnHeaderText(4), "Modified");
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(list.header()->sectionSize(c), uiTwipsToPx(headers[c].width)) << c;
        // The width must read back exactly as given. 1900 twips are 126.67 pixels at 15 twips
        // each, so a value worked out again from whole pixels would not be 1900.
        EXPECT_EQ(list.ColumnHeaderWidth(c + 1), headers[c].width) << c;
        EXPECT_FALSE(list.isColumnHidden(c)) << c;
    }
    EXPECT_EQ(row->text(1), "/home/me/");
    EXPECT_EQ(row->text(3), "2024-05-01 10:00");
    EXPECT_TRUE(row->textAlignment(3) & Qt::AlignRight);
    EXPECT_TRUE(row->textAlignment(1) & Qt::AlignLeft);
    // After a drag the pixels decide: 80 pixels times 15 gives 1200 twips for header 3, in place
    // of the 900 set by code.
    list.header()->resizeSection(2, 80);  // as the user drags the border
    EXPECT_EQ(list.ColumnHeaderWidth(3), 1200);

    list.SetView(ListViewCtl::lvwList);
    EXPECT_TRUE(list.isHeaderHidden());
    for (int c = 1; c < 4; ++c) EXPECT_TRUE(list.isColumnHidden(c)) << c;
    EXPECT_EQ(item.SubItem(2), "976.5");

    // Headers cleared and made again: the sub-items show in the new columns.
    list.SetView(ListViewCtl::lvwReport);
    list.ClearColumnHeaders();
    // One column stays after clearing because the items' text needs it. The next header added
    // takes that column over, so four headers make four columns and not five.
    EXPECT_EQ(list.columnCount(), 1);
    list.AddColumnHeader("Name", 1900);
    list.AddColumnHeader("From", 1600, ListViewCtl::lvwColumnCenter);
    EXPECT_EQ(list.topLevelItem(0)->text(1), "/home/me/");
    EXPECT_TRUE(list.topLevelItem(0)->textAlignment(1) & Qt::AlignHCenter);
    // The first column is always left-aligned.
    list.ClearColumnHeaders();
    list.AddColumnHeader("Name", 1900, ListViewCtl::lvwColumnRight);
    EXPECT_EQ(list.ColumnHeaderAlignment(1), ListViewCtl::lvwColumnLeft);
}

// The selection is made before the sort, so it has to travel with the items and not stay at the
// old positions.
TEST(ListView, SortingByTextOrSubItemKeepsTheSelection) {
    struct Case {
        const char* name;
        // 0 sorts by the item's text, a higher number by that sub-item.
        int key;
        int order;
        const char* expected;
    };
    const Case cases[] = {
        {"text ascending, any case", 0, ListViewCtl::lvwAscending, "k2 k0 k3 k1"},
        {"text descending", 0, ListViewCtl::lvwDescending, "k1 k3 k0 k2"},
        {"sub-item 1: the caller's order", 1, ListViewCtl::lvwAscending, "k0 k1 k2 k3"},
        {"a sub-item never set sorts as empty (stable)", 5, ListViewCtl::lvwAscending, "k0 k1 k2 k3"},
    };
    for (const auto& c : cases) {
        ListViewCtl list;
        list.SetMultiSelect(true);
        const char* texts[] = {"beta", "Zeta", "alpha", "Gamma"};
        for (int i = 0; i < 4; ++i) {
            ListItem it = list.AddItem(0, "k" + std::to_string(i), texts[i]);
            // The numbers have the same length, 20000 to 20003, so comparing them as text gives
            // the same order as comparing them as numbers.
            it.SetSubItem(1, std::to_string(20000 + i));
        }
        list.Item("k3").SetSelected(true);
        list.Item("k1").SetSelected(true);
        list.SetSortKey(c.key);
        list.SetSortOrder(c.order);
        list.SetSorted(true);
        EXPECT_EQ(keys(list), c.expected) << c.name;
        EXPECT_TRUE(list.Item("k3").Selected() && list.Item("k1").Selected()) << c.name;
        EXPECT_EQ(list.SelectedItems().size(), 2u) << c.name;
    }
    // Items added to a sorted list take their place.
    ListViewCtl list;
    list.SetSorted(true);
    // Position 0 would append in an unsorted list; here the sort order decides. The text doubles
    // as the key, so the keys show the order of the texts.
    for (const char* t : {"m", "c", "x", "a"}) list.AddItem(0, t, t);
    EXPECT_EQ(keys(list), "a c m x");
}

// Five items on screen in report view.
struct ShownList : ::testing::Test {
    // The items are added before the signals are connected, so the log starts without traces of
    // the set-up. A failed wait for the window ends the test before its body, as places and mouse
    // events need a shown list.
    void SetUp() override {
        list.resize(300, 200);
        list.SetView(ListViewCtl::lvwReport);
        list.AddColumnHeader("Name", 3000);
        for (int i = 0; i < 5; ++i) list.AddItem(0, "ffff" + std::to_string(i), "Item " + std::to_string(i));
        QObject::connect(&list, &ListViewCtl::ItemClick, [this](ListItem it) { log += "ItemClick(" + it.Key() + ") "; });
        QObject::connect(&list, &ListViewCtl::DblClick, [this] { log += "DblClick "; });
        QObject::connect(&list, &ListViewCtl::MouseDown, [this](int b, int s, int, int) {
            log += "MouseDown(" + std::to_string(b) + "," + std::to_string(s) + ") ";
        });
        QObject::connect(&list, &ListViewCtl::MouseUp, [this](int b, int, int, int) { log += "MouseUp(" + std::to_string(b) + ") "; });
        QObject::connect(&list, &ListViewCtl::KeyDown, [this](int& code, int) { log += "KeyDown(" + std::to_string(code) + ") "; });
        QObject::connect(&list, &ListViewCtl::KeyPress, [this](int& a) { log += "KeyPress(" + std::to_string(a) + ") "; });
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }
    // A point inside the item for the mouse calls. Places come in twips of the whole control:
    // dividing by 15 gives pixels, and the height over 30 is half the height in pixels, so 255
    // twips give 8. Mouse events go to the viewport, hence the mapping.
    QPoint at(std::string_view key) {
        ListItem it = list.Item(key);
        QPoint control(it.Left() / 15 + 10, it.Top() / 15 + it.Height() / 30);
        return list.viewport()->mapFrom(&list, control);
    }
    ListViewCtl list;
    std::string log;
};

TEST_F(ShownList, ClickingSelectsAndFiresItemClickBetweenTheMouseEvents) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at("ffff2"));
    EXPECT_EQ(log, "MouseDown(1,0) ItemClick(ffff2) MouseUp(1) ");
    EXPECT_EQ(list.SelectedItem().Key(), "ffff2");
    log.clear();
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at("ffff3"));
    // A simulated double click also sends presses and releases, so only the presence of DblClick
    // is checked, not the whole log.
    EXPECT_NE(log.find("DblClick"), std::string::npos) << log;
    EXPECT_EQ(list.SelectedItem().Key(), "ffff3");
    // A right press on an item selects it too (a popup follows on release).
    log.clear();
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, at("ffff1"));
    // The right button selects without an ItemClick, unlike the left one.
    EXPECT_EQ(log, "MouseDown(2,0) MouseUp(2) ");
    EXPECT_EQ(list.SelectedItem().Key(), "ffff1");
}

// In multiple choice the Ctrl+click on 3 moves the anchor there, so Shift+click on 4 adds 3 to 4
// and keeps 1. With the anchor still at 1, ffff2 would be selected too.
TEST_F(ShownList, SelectionByMouseInSingleAndMultipleChoice) {
    struct Case {
        const char* name;
        bool multi;
        const char* expected;  // selected keys after: click 1, Ctrl+click 3, Shift+click 4
    };
    const Case cases[] = {
        {"single choice: the last click only", false, "ffff4"},
        {"multiple choice: Ctrl adds, Shift extends from the anchor", true, "ffff1 ffff3 ffff4"},
    };
    for (const auto& c : cases) {
        list.SetMultiSelect(c.multi);
        // Both cases use the fixture's one list, so the selection left by the case before is
        // dropped first.
        list.SetSelectedItem({});
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at("ffff1"));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, at("ffff3"));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ShiftModifier, at("ffff4"));
        EXPECT_EQ(keys(list.SelectedItems()), c.expected) << c.name;
        // With several items selected, SelectedItem is the one clicked last.
        EXPECT_EQ(list.SelectedItem().Key(), "ffff4") << c.name;
    }
    // By code: one item selected alone.
    list.SetSelectedItem(list.Item("ffff0"));
    EXPECT_EQ(keys(list.SelectedItems()), "ffff0");
}

TEST_F(ShownList, KeysMoveTheCurrentItemAndReturnTypes13) {
    list.SetSelectedItem(list.Item("ffff0"));
    // Drops whatever the selection by code logged, so that the next check sees the key's events
    // alone.
    log.clear();
    QTest::keyClick(&list, Qt::Key_Down);
    // Moving by key fires ItemClick for the item reached, with no mouse event. An arrow types no
    // character, so KeyPress is missing here but follows for Return.
    EXPECT_EQ(log, "KeyDown(40) ItemClick(ffff1) ");
    log.clear();
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(log, "KeyDown(13) KeyPress(13) ");
    EXPECT_EQ(list.SelectedItem().Key(), "ffff1");
}

TEST_F(ShownList, HitTestAndItemPlacesAreTwipsOfTheControl) {
    for (int i = 0; i < 5; ++i) {
        ListItem it = list.ItemAt(i + 1);
        // Probes 150 twips, or 10 pixels, from the left edge at half height, so a place and a hit
        // test that disagree about the header or the unit fail.
        EXPECT_EQ(list.HitTest(it.Left() + 150, it.Top() + it.Height() / 2), it) << i;
    }
    EXPECT_GT(list.Item("ffff1").Top(), list.Item("ffff0").Top());
    ListItem last = list.ItemAt(5);
    EXPECT_FALSE(list.HitTest(last.Left() + 150, last.Top() + 3 * last.Height()));  // below the items
    EXPECT_FALSE(list.HitTest(150, 15));  // on the header
}

// Both image lists hold the same key with a different colour and size, so the pixel tells which
// list the view used.
TEST(ListView, IconsComeFromTheListOfTheView) {
    auto solid = [](Qt::GlobalColor c, int size) {
        QImage img(size, size, QImage::Format_ARGB32);
        img.fill(c);
        return img;
    };
    ImageList large, small;
    large.Add("ext:pdf", solid(Qt::red, 32));
    small.Add("ext:pdf", solid(Qt::blue, 16));
    ListViewCtl list;
    list.SetIcons(&large);
    list.SetSmallIcons(&small);
    ListItem it = list.AddItem(0, "file0", "a.pdf", "ext:pdf", "ext:pdf");
    // Reads the picture at the list's current icon size. Pixel (4, 4) lies inside both the 16 and
    // the 32 pixel squares.
    auto colour = [&] { return list.topLevelItem(0)->icon(0).pixmap(list.iconSize()).toImage().pixelColor(4, 4); };
    list.SetView(ListViewCtl::lvwList);
    EXPECT_EQ(colour(), QColor(Qt::blue));
    EXPECT_EQ(list.iconSize(), QSize(16, 16));
    list.SetView(ListViewCtl::lvwIcon);
    EXPECT_EQ(colour(), QColor(Qt::red));
    EXPECT_EQ(list.iconSize(), QSize(32, 32));
    // The icon view is still on, so the large icon changed here is the one shown.
    it.SetIcon("none");  // a key the list lacks: no icon
    EXPECT_TRUE(list.topLevelItem(0)->icon(0).isNull());
    // Ghosted items are drawn greyed.
    it.SetGhosted(true);
    EXPECT_EQ(list.topLevelItem(0)->foreground(0).color(), list.palette().color(QPalette::Disabled, QPalette::Text));
    it.SetGhosted(false);
    // No brush means that the item has no colour of its own again and follows the palette, instead
    // of keeping a fixed normal colour.
    EXPECT_EQ(list.topLevelItem(0)->foreground(0).style(), Qt::NoBrush);
}

}  // namespace
