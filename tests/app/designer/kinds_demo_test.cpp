// The kind pages on the real main window and a copy of the demo database:
// the designer opened from its menu entry, then on the "Orders" form a text
// field, the combo (its list edited through the scripted list editor), the
// multi-line text, the flag (on "Clients"), the button, the grid (a relation set chosen and named
// through scripted dialogs) and the shape, each changed on its own page; reselecting shows the values
// again and after closing the element records hold them.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "demowin_fixture.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/kindpages.h"
#include "designer/panel.h"
#include "forms/formglobals.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "persist/relations.h"
#include "ui/textboxm.h"
#include "ui_harness.h"

namespace {

class KindsDemoTest : public kzmtest::DemoWindowTest {
protected:
    void TearDown() override {
        edUnloadDesigner();
        edResetKindDialogs();
        DemoWindowTest::TearDown();
    }
};

int32_t kindsFormNamed(const std::string& name) {
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == name) return i;
    return 0;
}

int kindsElementNamed(int32_t formIndex, const std::string& name) {
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    for (size_t i = 0; i < form.elements.size(); ++i)
        if (form.elements[i].name == name) return static_cast<int>(i);
    return -1;
}

// The element of the kind under name (a field's label may share its name).
const ElementRec& kindsElementAt(int32_t formIndex, const std::string& name, int16_t kind) {
    static const ElementRec kNone{};
    for (const ElementRec& e : FormsTable[static_cast<size_t>(formIndex)].elements)
        if (e.name == name && e.kind == kind) return e;
    ADD_FAILURE() << "no element " << name;
    return kNone;
}

void kindsClickNode(DesignerForm& d, const std::string& text) {
    for (int i = 1; i <= d.FormsList.NodeCount(); ++i) {
        const TreeNode node = d.FormsList.NodeAt(i);
        if (node.Text() == text) {
            QTest::mouseClick(d.FormsList.viewport(), Qt::LeftButton, {}, d.FormsList.NodeRectPx(node).center());
            return;
        }
    }
    ADD_FAILURE() << "no node " << text;
}

void kindsClickElement(DesignerForm& d, int32_t formIndex, const std::string& name) {
    const int index = kindsElementNamed(formIndex, name);
    ASSERT_GE(index, 0) << name;
    Control* c = frElObj(d, index);
    ASSERT_NE(c, nullptr) << name;
    QTest::mouseClick(&c->widget(), Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_EQ(d.NameTxt.Text(), name);
}

TEST_F(KindsDemoTest, EachKindsPropertyIsChangedOnItsPageAndKept) {
    copyDemo("kinds.zqd");
    MainForm& m = start();
    const int32_t orders = kindsFormNamed("Orders");
    ASSERT_GT(orders, 0);

    // The kind pages' branches (a test before may have reset the table).
    edInstallKindPages();
    KindDialogs& dialogs = edKindDialogs();
    dialogs.editListText = [](const std::string& text, const std::string&) { return text + "\r\nDutch"; };
    dialogs.pickRelSet = [](const std::vector<std::string>& names, int32_t) {
        EXPECT_EQ(names.size(), 10u);
        return 2;
    };
    dialogs.askText = [](const std::string&, const std::string&, bool& cancelled) {
        cancelled = false;
        return std::string("Team");
    };
    dialogs.askYesNo = [](const std::string& text) {
        ADD_FAILURE() << "no conflict expected: " << text;
        return false;
    };

    kzmtest::ScriptedModals modals;
    bool walked = false;
    modals.expect("DesignerForm", [&](QWidget& w) {
        auto& d = static_cast<DesignerForm&>(w);
        KindPages& k = edKindPages(d);
        kindsClickNode(d, "Orders");
        ASSERT_EQ(d.FormFormI, orders);

        kindsClickElement(d, orders, "Pages");
        ASSERT_FALSE(k.TFormatText->isHidden());
        // The demo's pages have a format of their own: it is typed over.
        k.TFormatText->selectAll();
        QTest::keyClicks(k.TFormatText, "math 0.0");
        kindsClickElement(d, orders, "Source language");
        QTest::mouseClick(k.CEditList, Qt::LeftButton);
        kindsClickElement(d, orders, "Comments");
        k.MText1->selectAll();
        QTest::keyClicks(k.MText1, "500");
        kindsClickElement(d, orders, "Done");
        QTest::mouseClick(k.RBHideCaptionCheck, Qt::LeftButton, {}, QPoint(6, k.RBHideCaptionCheck->height() / 2));
        kindsClickElement(d, orders, "Translators");
        QTest::mouseClick(k.RelSetLab, Qt::LeftButton);
        EXPECT_EQ(k.RelSetLab->Caption(), "Team");
        kindsClickElement(d, orders, "Frame");
        d.GrCombo[0].SetListIndex(2);

        // Reselecting shows every value again.
        kindsClickElement(d, orders, "Pages");
        EXPECT_EQ(k.TFormatText->Text(), "math 0.0");
        kindsClickElement(d, orders, "Comments");
        EXPECT_EQ(k.MText1->Text(), "500");
        kindsClickElement(d, orders, "Done");
        EXPECT_EQ(k.RBHideCaptionCheck->Value(), 1);
        kindsClickElement(d, orders, "Translators");
        EXPECT_EQ(k.RelSetLab->Tag, "2");
        EXPECT_EQ(k.RelSetLab->Caption(), "Team");
        kindsClickElement(d, orders, "Frame");
        EXPECT_EQ(d.GrCombo[0].ListIndex(), 2);

        // The flag is on "Clients": its box goes to the right.
        kindsClickNode(d, "Clients");
        const int32_t clients = kindsFormNamed("Clients");
        ASSERT_EQ(d.FormFormI, clients);
        kindsClickElement(d, clients, "Regular client");
        QTest::mouseClick(k.FCheck2, Qt::LeftButton, {}, QPoint(6, k.FCheck2->height() / 2));
        kindsClickElement(d, clients, "Contact person");
        kindsClickElement(d, clients, "Regular client");
        EXPECT_EQ(k.FCheck2->Value(), 1);

        walked = true;
        d.close();
    });
    m.mnuDesigner.Item(0).trigger();
    modals.verifyAllConsumed();
    EXPECT_TRUE(walked);

    EXPECT_EQ(ParGet(kindsElementAt(orders, "Pages", 2).props, "tformat"), "math 0.0");
    EXPECT_EQ(ParGet(kindsElementAt(orders, "Source language", 4).props, "liststr"),
              "English\r\nGerman\r\nFrench\r\nSpanish\r\nItalian\r\nDutch");
    EXPECT_EQ(ParGet(kindsElementAt(orders, "Comments", 6).props, "tlimit"), "500");
    EXPECT_EQ(ParGet(kindsElementAt(orders, "Done", 8).props, "hide_caption"), "1");
    const ElementRec& grid = kindsElementAt(orders, "Translators", 9);
    EXPECT_EQ(ParGet(grid.props, "link_id"), "2");
    EXPECT_EQ(neRelSetName(FormsTable[static_cast<size_t>(orders)].id, ParGetNum(grid.props, "rel_rectype"), 2), "Team");
    EXPECT_EQ(ParGet(kindsElementAt(orders, "Frame", 11).props, "gr_shape"), "2");
    EXPECT_EQ(ParGet(kindsElementAt(kindsFormNamed("Clients"), "Regular client", 5).props, "boxalign"), "1");
}

}  // namespace
