// The event-firing rules: every rule of the table is checked on its control,
// for changes made by code and by the user, and setting a value to what it
// already is fires nothing.
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "ui/controls.h"
#include "ui/events.h"

namespace {

// Drives one kind of change on a fresh control and counts its events.
struct Driver {
    // Builds a control with no parent, owned by the returned pointer, so no state carries over
    // from one rule to the next.
    std::function<std::unique_ptr<QWidget>()> make;
    std::function<void(QWidget&)> setByCode;     // changes the value
    // Runs straight after setByCode and must pass the same value; left null where the control has
    // no value to repeat, and the test then skips this step.
    std::function<void(QWidget&)> setSameAgain;  // sets the value it has now
    std::function<void(QWidget&)> userChange;    // a change made by the user
};

// Keyed by kind and change, the same pair a rule carries, so the test can look up the driver of a
// rule. A new rule in the table needs an entry here, or the size check fails.
std::map<std::pair<CtlKind, CtlChange>, Driver> drivers() {
    std::map<std::pair<CtlKind, CtlChange>, Driver> d;
    d[{CtlKind::TextBox, CtlChange::Text}] = {
        [] { return std::make_unique<TextBox>(); },
        [](QWidget& w) { static_cast<TextBox&>(w).SetText("abc"); },
        [](QWidget& w) { static_cast<TextBox&>(w).SetText("abc"); },
        [](QWidget& w) { QTest::keyClicks(&w, "x"); }};
    // Shared by both combo rules. The second argument has to give an editable combo, because the
    // text driver types into lineEdit(), which Qt provides only while a combo is editable.
    auto combo = [] {
        auto c = std::make_unique<ComboBox>(nullptr, true);
        c->AddItem("one");
        c->AddItem("two");
        return c;
    };
    // "typed" equals neither "one" nor "two", so this is a change of text alone and no list entry
    // matches it.
    d[{CtlKind::ComboBox, CtlChange::Text}] = {
        combo, [](QWidget& w) { static_cast<ComboBox&>(w).SetText("typed"); },
        [](QWidget& w) { static_cast<ComboBox&>(w).SetText("typed"); },
        [](QWidget& w) { QTest::keyClicks(static_cast<ComboBox&>(w).lineEdit(), "x"); }};
    // The index goes from none to 1, then 1 again, then 0. Qt's own setCurrentIndex stands in for
    // the user's choice, as it doesn't pass through SetListIndex; it has to name another row,
    // since Qt signals nothing for the current one.
    d[{CtlKind::ComboBox, CtlChange::ListIndex}] = {
        combo, [](QWidget& w) { static_cast<ComboBox&>(w).SetListIndex(1); },
        [](QWidget& w) { static_cast<ComboBox&>(w).SetListIndex(1); },
        [](QWidget& w) { static_cast<ComboBox&>(w).setCurrentIndex(0); }};
    d[{CtlKind::ListBox, CtlChange::ListIndex}] = {
        [] {
            auto l = std::make_unique<ListBox>();
            l->AddItem("one");
            l->AddItem("two");
            // Gives the viewport room for both rows, so that the click below lands on an item.
            l->resize(100, 100);
            return l;
        },
        [](QWidget& w) { static_cast<ListBox&>(w).SetListIndex(1); },
        [](QWidget& w) { static_cast<ListBox&>(w).SetListIndex(1); },
        [](QWidget& w) {
            auto& l = static_cast<ListBox&>(w);
            // Row 0 is clicked because code chose row 1 before. visualItemRect answers in viewport
            // coordinates, which is why the click goes to the viewport and not to the list itself.
            QRect r = l.visualItemRect(l.item(0));
            QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, r.center());
        }};
    // Code sets 1, so the user's click() turns the box back off, which is a change of value too.
    d[{CtlKind::CheckBox, CtlChange::Value}] = {
        [] { return std::make_unique<CheckBox>(); },
        [](QWidget& w) { static_cast<CheckBox&>(w).SetValue(1); },
        [](QWidget& w) { static_cast<CheckBox&>(w).SetValue(1); },
        [](QWidget& w) { static_cast<CheckBox&>(w).click(); }};
    d[{CtlKind::OptionButton, CtlChange::Value}] = {
        [] { return std::make_unique<OptionButton>(); },
        [](QWidget& w) { static_cast<OptionButton&>(w).SetValue(true); },
        [](QWidget& w) { static_cast<OptionButton&>(w).SetValue(true); },
        [](QWidget& w) {
            auto& o = static_cast<OptionButton&>(w);
            // The button is on after setByCode, so it is cleared first to give the click something
            // to change. Both calls fall into one count: an event from the clearing would make it
            // 2 and fail the test.
            o.SetValue(false);  // clearing fires nothing
            o.click();
        }};
    // The user's step is the action of a scroll bar arrow, taken from the 5 set by code, so the
    // value moves on from there.
    d[{CtlKind::ScrollBar, CtlChange::Value}] = {
        [] { return std::make_unique<ScrollBar>(Qt::Vertical); },
        [](QWidget& w) { static_cast<ScrollBar&>(w).SetValue(5); },
        [](QWidget& w) { static_cast<ScrollBar&>(w).SetValue(5); },
        [](QWidget& w) { static_cast<ScrollBar&>(w).triggerAction(QAbstractSlider::SliderSingleStepAdd); }};
    d[{CtlKind::CommandButton, CtlChange::Pressed}] = {
        [] { return std::make_unique<CommandButton>(); },
        [](QWidget& w) { static_cast<CommandButton&>(w).Press(); },
        nullptr,  // a button has no value to set again
        [](QWidget& w) { QTest::mouseClick(&w, Qt::LeftButton); }};
    return d;
}

// Counts of Click and Change of any control class (signals found by name).
struct EventCounter {
    // Spies only on signals the control's class declares; for a missing one the pointer stays null
    // and its count reads 0. Counting starts here, so events fired earlier, while the control was
    // built or filled, are left out.
    explicit EventCounter(QWidget& w) {
        if (w.metaObject()->indexOfSignal("Click()") >= 0)
            click = std::make_unique<QSignalSpy>(&w, SIGNAL(Click()));
        if (w.metaObject()->indexOfSignal("Change()") >= 0)
            change = std::make_unique<QSignalSpy>(&w, SIGNAL(Change()));
    }
    int clicks() const { return click ? static_cast<int>(click->count()) : 0; }
    int changes() const { return change ? static_cast<int>(change->count()) : 0; }
    // Anything other than Click is taken as Change, so a third event kind would need its own
    // branch here and in other().
    int of(CtlEvent e) const { return e == CtlEvent::Click ? clicks() : changes(); }
    int other(CtlEvent e) const { return e == CtlEvent::Click ? changes() : clicks(); }
    // Drops the recorded signals but keeps the spies connected, so one counter serves several
    // steps.
    void clear() {
        if (click) click->clear();
        if (change) change->clear();
    }
    std::unique_ptr<QSignalSpy> click, change;
};

TEST(EventRules, EveryRuleFiresOnceForCodeAndUserChangesAndNeverForTheSameValue) {
    auto all = drivers();
    // A missing driver stops the test here or at the lookup below, before an end iterator could be
    // used.
    ASSERT_EQ(all.size(), uiEventRules().size()) << "every rule needs a driver";
    for (const CtlEventRule& rule : uiEventRules()) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(rule.kind) << " change "
                                        << static_cast<int>(rule.change));
        auto it = all.find({rule.kind, rule.change});
        ASSERT_NE(it, all.end());
        const Driver& d = it->second;

        auto w = d.make();
        // Made after the control, so the AddItem calls in make() aren't counted, and destroyed
        // before it.
        EventCounter n(*w);
        d.setByCode(*w);
        EXPECT_EQ(n.of(rule.event), 1) << "a change made by code fires the event";
        EXPECT_EQ(n.other(rule.event), 0) << "and no other event";
        n.clear();
        if (d.setSameAgain) {
            d.setSameAgain(*w);
            EXPECT_EQ(n.of(rule.event), 0) << "setting the value it has fires nothing";
        }
        // Keeps an event wrongly fired by the repeated set from being counted again as the user's.
        n.clear();
        d.userChange(*w);
        EXPECT_EQ(n.of(rule.event), 1) << "a change made by the user fires the event";
        EXPECT_EQ(n.other(rule.event), 0);
    }
}

TEST(EventRules, TheTableAnswersByKindAndChange) {
    EXPECT_EQ(uiEventFor(CtlKind::CheckBox, CtlChange::Value), CtlEvent::Click);
    EXPECT_EQ(uiEventFor(CtlKind::TextBox, CtlChange::Text), CtlEvent::Change);
    // A pair without a rule gives an empty optional, not a default event.
    EXPECT_EQ(uiEventFor(CtlKind::TextBox, CtlChange::ListIndex), std::nullopt);
}

TEST(EventRules, FillingAndEmptyingListsFiresNoClick) {
    ComboBox combo(nullptr, false);
    ListBox list;
    EventCounter c(combo), l(list);
    for (const char* t : {"a", "b", "c"}) {
        combo.AddItem(t);
        list.AddItem(t);
    }
    EXPECT_EQ(combo.ListIndex(), -1) << "adding items selects none";
    EXPECT_EQ(list.ListIndex(), -1);
    combo.SetListIndex(1);
    list.SetListIndex(1);
    // Drops the clicks of the two SetListIndex calls, so the zero counts at the end speak for the
    // insertions, removals and clearing that follow.
    c.clear();
    l.clear();
    // Inserting at 0 pushes the chosen "b" from row 1 to row 2, and NewIndex reports the row of
    // the insertion, not the last row.
    combo.AddItem("first", 0);
    list.AddItem("first", 0);
    EXPECT_EQ(combo.ListIndex(), 2) << "the selection follows its item";
    EXPECT_EQ(list.ListIndex(), 2);
    EXPECT_EQ(combo.NewIndex(), 0);
    // Row 2 is the chosen "b" after the insertion, so this removes the selected item itself.
    combo.RemoveItem(2);
    list.RemoveItem(2);
    EXPECT_EQ(combo.ListIndex(), -1) << "removing the selected item selects none";
    EXPECT_EQ(list.ListIndex(), -1);
    combo.Clear();
    list.Clear();
    EXPECT_EQ(c.clicks(), 0);
    EXPECT_EQ(l.clicks(), 0);
}

TEST(Controls, ItemDataAndTextsCrossThroughTheCodec) {
    ComboBox combo;
    // The control holds the decoded Unicode text, while List() encodes it back to the single byte
    // E9.
    combo.AddItem("caf\xE9");  // stored bytes in code page 1252
    combo.SetItemData(combo.NewIndex(), 4711);
    EXPECT_EQ(combo.itemText(0), QString::fromUtf8("café"));
    EXPECT_EQ(combo.List(0), "caf\xE9");
    EXPECT_EQ(combo.ItemData(0), 4711);
    EXPECT_EQ(combo.ItemData(5), 0) << "an index out of range reads 0";
    combo.SetText("caf\xE9");
    EXPECT_EQ(combo.ListIndex(), 0) << "a drop-down list selects the item of that text";

    TextBox box;
    box.SetText("one\r\ntwo");
    EXPECT_EQ(box.Text(), "one\r\ntwo") << "line breaks are CR LF in the model";
    Label label;
    // The label keeps a bare LF for Qt to lay out, and Caption() puts the CR back.
    label.SetCaption("a\r\nb");
    EXPECT_EQ(label.text(), QStringLiteral("a\nb"));
    EXPECT_EQ(label.Caption(), "a\r\nb");
}

TEST(Controls, CaretAndSelectionOfATextBox) {
    TextBox box;
    box.SetText("12345");
    box.SetSelStart(2);
    box.SetSelLength(2);
    EXPECT_EQ(box.SelStart(), 2);
    EXPECT_EQ(box.SelLength(), 2);
    // The selection 2 to 4 collapses to its start, so the caret stays at 2 and doesn't jump to 4.
    box.SetSelLength(0);
    EXPECT_EQ(box.SelStart(), 2);
    EXPECT_EQ(box.SelLength(), 0);
    // A start beyond the text is cut to its length, here 5.
    box.SetSelStart(99);
    EXPECT_EQ(box.SelStart(), 5);
}

TEST(Controls, ScrollBarRefusesValuesOutsideItsRange) {
    ScrollBar bar(Qt::Vertical);
    bar.SetMin(0);
    bar.SetMax(10);
    // The upper limit itself is accepted; a refused value returns false and leaves the 10 in
    // place.
    EXPECT_TRUE(bar.SetValue(10));
    EXPECT_FALSE(bar.SetValue(11));
    EXPECT_FALSE(bar.SetValue(-1));
    EXPECT_EQ(bar.Value(), 10);
}

}  // namespace

// In a simple multi-selection list a click turns one item over and a Shift
// click selects the range from the item clicked last; in the other modes
// Shift behaves as Qt's.
// A user's click on a list item is a Click also when that item is chosen
// already (a format list puts the entry into its box again); code setting the
// same index fires nothing (the rules above).
TEST(EventRules, AClickOnTheItemAlreadyChosenFiresClick) {
    struct Case {
        const char* what;
        int multiSelect;
        int chosen;  // the list's index before the click
        int row;     // the row clicked, -1: below the last item
        Qt::MouseButton button;
        int clicks;
    };
    const Case cases[] = {
        {"the highlighted item", 0, 1, 1, Qt::LeftButton, 1},
        {"another item", 0, 1, 0, Qt::LeftButton, 1},
        {"an item of a list with none chosen", 0, -1, 2, Qt::LeftButton, 1},
        {"the empty space below the items", 0, 1, -1, Qt::LeftButton, 0},
        {"the right button on the highlighted item", 0, 1, 1, Qt::RightButton, 0},
        {"the current item of a multi-selection list", 1, 1, 1, Qt::LeftButton, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListBox l;
        l.SetMultiSelect(c.multiSelect);
        for (const char* t : {"a", "b", "c"}) l.AddItem(t);
        l.resize(120, 200);
        l.show();
        // The list must be on screen and laid out before item rectangles are read and clicked.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&l));
        // Set before the counter exists, so the event of this change by code isn't counted with
        // the click.
        l.SetListIndex(c.chosen);
        EventCounter n(l);
        // For row -1 the point lies 20 pixels under the last item; the height of 200 set above is
        // meant to leave empty space there.
        const QPoint at = c.row >= 0 ? l.visualItemRect(l.item(c.row)).center()
                                     : QPoint(10, l.visualItemRect(l.item(2)).bottom() + 20);
        QTest::mouseClick(l.viewport(), c.button, {}, at);
        EXPECT_EQ(n.clicks(), c.clicks);
    }
}

TEST(Controls, AShiftClickInASimpleMultiSelectionSelectsARange) {
    ListBox l;
    l.SetMultiSelect(1);
    for (const char* t : {"a", "b", "c", "d", "e", "f"}) l.AddItem(t);
    l.resize(120, 200);
    l.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l));
    auto click = [&l](int row, Qt::KeyboardModifiers keys = {}) {
        QTest::mouseClick(l.viewport(), Qt::LeftButton, keys, l.visualItemRect(l.item(row)).center());
    };
    // Joins the texts of the selected rows from top to bottom, so "bde" means rows 1, 3 and 4.
    auto selected = [&l] {
        std::string rows;
        for (int i = 0; i < l.count(); ++i) rows += l.item(i)->isSelected() ? l.List(i) : "";
        return rows;
    };
    click(1);
    EXPECT_EQ(selected(), "b");
    click(4, Qt::ShiftModifier);
    EXPECT_EQ(selected(), "bcde");
    click(2);  // a plain click still turns one item over
    EXPECT_EQ(selected(), "bde");
    click(5);
    // The range runs from row 5 up to row 3. Rows d and e were selected already and stay so, which
    // shows that a range selects and doesn't turn items over; b, outside the range, isn't cleared.
    click(3, Qt::ShiftModifier);  // upwards from the item clicked last
    EXPECT_EQ(selected(), "bdef");
}

// A moved item keeps its selection (a chosen field moved up or down in a
// multi-selection list stays chosen) and becomes the current one.
TEST(Controls, AListItemMovesWithItsSelection) {
    ListBox l;
    l.SetMultiSelect(1);
    for (const char* t : {"a", "b", "c"}) l.AddItem(t);
    // Selects through the item, not through SetListIndex, so the index checked after the move
    // comes from MoveItem.
    l.item(1)->setSelected(true);
    ASSERT_TRUE(l.MoveItem(1, 0));
    EXPECT_EQ(l.List(0), "b");
    EXPECT_TRUE(l.item(0)->isSelected());
    EXPECT_FALSE(l.item(1)->isSelected());
    EXPECT_EQ(l.ListIndex(), 0);
    // The target is the row the item ends up in: "bac" becomes "acb".
    ASSERT_TRUE(l.MoveItem(0, 2));
    EXPECT_EQ(l.List(2), "b");
    EXPECT_TRUE(l.item(2)->isSelected());
    // Each pair has one end outside rows 0 to 2. The move is refused and the order stays "acb", as
    // the last check shows.
    for (auto [from, to] : {std::pair{-1, 0}, {0, 3}, {3, 0}}) EXPECT_FALSE(l.MoveItem(from, to));
    EXPECT_EQ(l.List(0) + l.List(1) + l.List(2), "acb");
}
