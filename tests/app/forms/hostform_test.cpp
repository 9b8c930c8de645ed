// Host forms: control arrays created by index on demand, the designer's
// combo picture and shape figures, emptying a host (item 0 hidden), the kinds outside the
// table, and element events routed to the host.
#include <QTest>

#include "fake_services.h"
#include "forms/elsetup.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms_fixture.h"
#include "testhost.h"

namespace kzmtest {
namespace {

using HostFormTest = FormsTest;

TEST_F(HostFormTest, FreshHostHoldsItemZeroOfEveryKind) {
    for (HostKind kind : {HostKind::Main, HostKind::Record, HostKind::Designer}) {
        TestHost host(kind);
        for (int16_t k = 0; k < kElKindCount; ++k) EXPECT_EQ(frGetObjN(host, k), 1) << "kind " << k;
        EXPECT_EQ(host.FormFormI, -1);
    }
}

TEST_F(HostFormTest, ItemsAreMadeOnceByIndexNotAppended) {
    TestHost host;
    Control* three = frGetObj(host, kElText, 3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three, &host.SomeText[3]);
    EXPECT_FALSE(host.SomeText.Exists(1));
    EXPECT_FALSE(host.SomeText.Exists(2));
    EXPECT_EQ(frGetObjN(host, kElText), 4);
    EXPECT_FALSE(three->Visible()) << "new items start hidden";
    // Asking again gives the same control, and item 1 after a gap is made
    // without touching item 3.
    EXPECT_EQ(frGetObj(host, kElText, 3), three);
    frGetObj(host, kElText, 1);
    EXPECT_EQ(host.SomeText.Count(), 3);
    EXPECT_EQ(frGetObj(host, kElText, 3), three);
}

TEST_F(HostFormTest, ElementsUseTheItemOfTheirRank) {
    const int32_t f = addSizedForm(10, "F", 6000, 4000,
                                   {element(1, kElText, "A", 0, 0, 900, 300), element(2, kElLabel, "L", 0, 0, 900, 300),
                                    element(3, kElText, "B", 0, 0, 900, 300)});
    TestHost host;
    host.FormFormI = f;
    EXPECT_EQ(frElObj(host, 0), &host.SomeText[0]);
    EXPECT_EQ(frGetObjN(host, kElText), 1) << "the first text element uses item 0";
    EXPECT_EQ(frElObj(host, 2), &host.SomeText[1]);
    EXPECT_EQ(frElObj(host, 1), &host.SomeLabel[0]);
    EXPECT_EQ(frElObj(host, 3), nullptr);
}

TEST_F(HostFormTest, TheDesignerShowsEachComboByItsCover) {
    TestHost record(HostKind::Record);
    TestHost designer(HostKind::Designer);
    Control* onRecord = frGetObj(record, kElCombo, 1);
    EXPECT_TRUE(record.ComboPic.Exists(1)) << "a new combo brings its picture box";
    EXPECT_EQ(onRecord, &record.SomeCombo[1]);
    Control* onDesigner = frGetObj(designer, kElCombo, 1);
    EXPECT_TRUE(designer.SomeCombo.Exists(1));
    EXPECT_EQ(onDesigner, &designer.ComboPic[1]);
    // Every combo is its cover on the designer, a loaded item and item 0
    // (which comes with the window); the cover holds no stored picture (a
    // drop button at its left): it is drawn as the record form draws the
    // combo (frDrawComboCover).
    for (int i : {1, 0}) {
        Control* pic = frGetObj(designer, kElCombo, i);
        ASSERT_EQ(pic, &designer.ComboPic[i]) << i;
        EXPECT_TRUE(designer.ComboPic[i].Picture().isNull()) << "combo item " << i << " keeps the old picture";
    }
}

TEST_F(HostFormTest, ShapeFiguresExistOnTheDesignerOnly) {
    TestHost record(HostKind::Record);
    TestHost designer(HostKind::Designer);
    frGetObj(record, kElShape, 2);
    EXPECT_EQ(record.SomeGrR(), nullptr);
    frGetObj(designer, kElShape, 2);
    ASSERT_NE(designer.SomeGrR(), nullptr);
    EXPECT_TRUE(designer.SomeGrR()->Exists(2));
}

TEST_F(HostFormTest, UnloadingKeepsItemZeroAndTheTemplateAndIsRepeatable) {
    TestHost designer(HostKind::Designer);
    designer.FormFormI = 1;
    for (int16_t k = 0; k < kElKindCount; ++k) frGetObj(designer, k, 2);
    frGetObj(designer, kElLabel, kTemplateItemIndex);
    EXPECT_EQ(frGetObjN(designer, kElLabel), 3) << "the template item is not counted";
    frUnloadEls(designer);
    EXPECT_EQ(designer.FormFormI, -1);
    for (int16_t k = 0; k < kElKindCount; ++k) EXPECT_EQ(frGetObjN(designer, k), 1) << "kind " << k;
    EXPECT_EQ(designer.ComboPic.Indices(), std::vector<int>{0});
    EXPECT_EQ(designer.SomeGrR()->Indices(), std::vector<int>{0});
    EXPECT_TRUE(designer.SomeLabel.Exists(kTemplateItemIndex));
    frUnloadEls(designer);
    EXPECT_EQ(frGetObjN(designer, kElText), 1);
}

TEST_F(HostFormTest, UnloadingHidesItemZeroOfTheFormThatWasShown) {
    // Item 0 of every kind shows the first element of that kind of the form
    // placed: once the host is emptied it must show nothing, on every host
    // (a form placed next that lacks such an element leaves it as it is).
    for (HostKind kind : {HostKind::Main, HostKind::Record, HostKind::Designer}) {
        TestHost host(kind);
        host.FormFormI = 1;
        for (int16_t k = 0; k < kElKindCount; ++k) frGetObj(host, k, 0)->SetVisible(true);
        host.SomeCombo[0].SetVisible(true);
        host.ComboPic[0].SetVisible(true);
        if (host.SomeGrR()) (*host.SomeGrR())[0].SetVisible(true);
        frUnloadEls(host);
        for (int16_t k = 0; k < kElKindCount; ++k)
            EXPECT_FALSE(frGetObj(host, k, 0)->Visible()) << "kind " << k << " on host " << static_cast<int>(kind);
        EXPECT_FALSE(host.SomeCombo[0].Visible());
        EXPECT_FALSE(host.ComboPic[0].Visible());
        if (host.SomeGrR()) EXPECT_FALSE((*host.SomeGrR())[0].Visible());
    }
}

// An unknown kind is the program's fault: logged under the routine's name,
// the user notified in plain words, no box.
TEST_F(HostFormTest, KindsOutsideTheTableAreReportedAsFaults) {
    TestHost host;
    FakeMessageBox box;  // fails the test on any box
    kzmtest::FakeDbLog log;
    kzmtest::FakeNotifications notes;
    EXPECT_EQ(frGetObjN(host, 14), 0);
    EXPECT_EQ(frGetObj(host, -1, 0), nullptr);
    EXPECT_TRUE(box.messages().empty());
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, "frGetObjN failed: element kind 14 is unknown");
    EXPECT_EQ(log.lines()[1].text, "frGetObj failed: element kind -1 is unknown");
    EXPECT_EQ(log.lines()[0].category, "error");
    ASSERT_EQ(notes.notes().size(), 2u);
    EXPECT_EQ(notes.notes()[0].text.find("frGetObj"), std::string::npos);
}

TEST_F(HostFormTest, ElementEventsReachTheHostWithKindAndIndex) {
    TestHost host;
    auto* text = static_cast<TextBox*>(frGetObj(host, kElText, 2));
    auto* flag = static_cast<CheckBox*>(frGetObj(host, kElFlag, 1));
    QTest::keyClicks(text, "ab");
    flag->SetValue(1);
    ASSERT_EQ(host.events.size(), 3u);
    EXPECT_EQ(host.events[0].kind, kElText);
    EXPECT_EQ(host.events[0].controlIndex, 2);
    EXPECT_EQ(host.events[0].type, ElEventType::Change);
    EXPECT_EQ(host.events[2].kind, kElFlag);
    EXPECT_EQ(host.events[2].controlIndex, 1);
    EXPECT_EQ(host.events[2].type, ElEventType::Click);
}

TEST_F(HostFormTest, TheRecordHostSideFocusesAndDrawsThroughTheHost) {
    const int32_t f = addSizedForm(10, "F", 6000, 4000,
                                   {element(4, kElText, "A", 0, 0, 900, 300), element(9, kElText, "B", 0, 400, 900, 300)});
    TestHost host;
    host.FormFormI = f;
    frElObj(host, 0)->SetVisible(true);
    frElObj(host, 1)->SetVisible(true);
    host.MainPic.SetVisible(true);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    RecordHost& asRecordHost = host;
    EXPECT_EQ(asRecordHost.formIndex(), f);
    asRecordHost.focusElement(9);
    EXPECT_TRUE(host.SomeText[1].hasFocus());
    ASSERT_FALSE(host.events.empty());
    EXPECT_EQ(host.events.back().type, ElEventType::GotFocus);
    EXPECT_EQ(host.events.back().controlIndex, 1);
    int drawn = 0;
    formHooks().drawFormsSwitch = [&](HostForm& h, const RecordRec&, bool) { drawn += &h == &host; };
    asRecordHost.drawFormsSwitch(RecordRec{});
    EXPECT_EQ(drawn, 1);
}

}  // namespace
}  // namespace kzmtest
