// The designer window through its real widgets: the forms tree and its
// popup, the page list, resizing, closing and opening again.
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/selection.h"
#include "designer_fixture.h"
#include "forms/formglobals.h"
#include "persist/model.h"
#include "records_fixture.h"
#include "ui/geometry.h"
#include "ui_harness.h"

namespace {

using kzmtest::DesignerTest;

using kzmtest::shown;

class DesignerWindowTest : public DesignerTest {
protected:
    void threeForms() {
        f1 = kzmtest::addSizedForm(11, "Clients", 6000, 4000, kzmtest::stackedTexts(2, 1));
        f2 = kzmtest::addSizedForm(12, "Orders", 6000, 4000, kzmtest::stackedTexts(3, 1));
        f3 = kzmtest::addSizedForm(13, "Staff", 6000, 4000, kzmtest::stackedTexts(1, 1));
    }
    int32_t f1 = 0, f2 = 0, f3 = 0;
};

std::vector<std::string> nodeKeys(TreeViewCtl& tree) {
    std::vector<std::string> keys;
    for (int i = 1; i <= tree.NodeCount(); ++i) keys.push_back(tree.NodeAt(i).Key());
    return keys;
}

TEST_F(DesignerWindowTest, LoadsWithTheTreeAndTheNinePagesAndAnEmptyCanvas) {
    threeForms();
    kzmtest::setText(145, {"Form", "All forms"});
    kzmtest::setText(140, {"Common", "Special"});
    DesignerForm& d = designer();
    EXPECT_EQ(d.objectName(), "DesignerForm");
    EXPECT_TRUE(d.isDesigner());
    EXPECT_EQ(nodeKeys(d.FormsList), (std::vector<std::string>{"xxxx0", "form0", "form1", "form2"}));
    EXPECT_EQ(d.FormsList.Node("xxxx0").Text(), "All forms");
    EXPECT_EQ(d.FormsList.Node("form1").Text(), "Orders");
    EXPECT_TRUE(d.FormsList.Node("xxxx0").Expanded());
    EXPECT_FALSE(d.FormsList.SelectedItem());
    std::vector<std::string> pages;
    for (int i = 1; i <= d.ElPropList.ItemCount(); ++i) pages.push_back(d.ElPropList.ItemAt(i).Key());
    EXPECT_EQ(pages, (std::vector<std::string>{"spec", "comm", "scal", "pos", "tabs", "tooltiptext", "onchange",
                                                "rules", "system"}));
    EXPECT_EQ(d.ElPropList.SelectedItem().Key(), "spec");
    EXPECT_EQ(d.ElPropList.ItemAt(1).Text(), "Special");
    EXPECT_EQ(d.FormFormI, -1);
    EXPECT_FALSE(d.MainPic.Visible());
    // The tool bars: every key of the table, tools found by key.
    EXPECT_TRUE(d.EditorBar[1].HasButton("sep0"));
    EXPECT_EQ(d.EditorBar[0].Value("elma0"), 0);
    EXPECT_TRUE(d.EditorBar[3].HasButton("fprop"));
    EXPECT_EQ(d.EditorBar[6].ButtonCount(), 4);
}

TEST_F(DesignerWindowTest, ANodeClickPutsTheFormOnTheCanvasAndSelectsTheFormItself) {
    threeForms();
    DesignerForm& d = designer(true);
    const QRect r = d.FormsList.NodeRectPx(d.FormsList.Node("form1"));
    QTest::mouseClick(d.FormsList.viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(d.FormFormI, f2);
    EXPECT_EQ(ShownFormI, f2);
    EXPECT_EQ(DesState.SelKind, -1);
    EXPECT_EQ(DesState.SelControl, &d.MainPic);
    EXPECT_EQ(DesState.PanelObjectId, -12);
    EXPECT_EQ(d.NameTxt.Text(), "Orders");
    // frSet selected the node of the form it placed.
    EXPECT_EQ(d.FormsList.SelectedItem().Key(), "form1");
    // The three element controls of the form show in design mode.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(d.SomeText[i].isVisible()) << i;
    // A click on the root does nothing.
    const QRect root = d.FormsList.NodeRectPx(d.FormsList.Node("xxxx0"));
    QTest::mouseClick(d.FormsList.viewport(), Qt::LeftButton, {}, root.center());
    EXPECT_EQ(d.FormFormI, f2);
}

TEST_F(DesignerWindowTest, TheFormsPopupOffersAddOnTheRootAndCloneDeleteOnAForm) {
    threeForms();
    DesignerForm& d = designer(true);
    clickFormNode(d, f1);
    kzmtest::ScriptedModals modals;
    std::vector<std::vector<bool>> shown;
    const auto look = [&](QWidget& w) {
        auto& menu = static_cast<QMenu&>(w);
        std::vector<bool> items;
        for (int i = 0; i < 3; ++i) items.push_back(d.mnuForm2->Item(i).isVisible());
        shown.push_back(items);
        menu.hide();
    };
    modals.expect("mnuForms", look);
    modals.expect("mnuForms", look);
    for (const char* key : {"xxxx0", "form2"}) {
        const QRect r = d.FormsList.NodeRectPx(d.FormsList.Node(key));
        d.formsListMouseUp(2, uiPxToTwips(r.center().x()), uiPxToTwips(r.center().y()));
    }
    modals.verifyAllConsumed();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (std::vector<bool>{true, false, false}));
    EXPECT_EQ(shown[1], (std::vector<bool>{false, true, true}));
    // All three again for the menu bar; the canvas never switched.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(d.mnuForm2->Item(i).isVisible());
    EXPECT_EQ(d.FormFormI, f1);
    // The left button and a place beside the labels open nothing.
    d.formsListMouseUp(1, 10, 10);
    d.formsListMouseUp(2, uiPxToTwips(d.FormsList.width() - 3), uiPxToTwips(d.FormsList.height() - 3));
}

TEST_F(DesignerWindowTest, ResizingKeepsTheCanvasAreaWithinItsLimits) {
    threeForms();
    DesignerForm& d = designer(true);
    clickFormNode(d, f1);
    // Client sizes in pixels: too small, ordinary, larger than the limit.
    for (const QSize size : {QSize(150, 150), QSize(1200, 800), QSize(2000, 1500)}) {
        d.Client.resize(size);
        d.FormResize();
        const int freeW = uiPxToTwips(size.width()) - d.BackPic.Left() - 2 * TwipsPerPixel;
        const int freeH = uiPxToTwips(size.height()) - d.BackPic.Top() - 2 * TwipsPerPixel;
        EXPECT_EQ(d.BackPic.Width(), shown(std::clamp(freeW, 300, 20000))) << size.width();
        EXPECT_EQ(d.BackPic.Height(), shown(std::clamp(freeH, 300, 20000))) << size.height();
        // The note stays at the bottom.
        EXPECT_EQ(d.FormRTLab.Top() + d.FormRTLab.Height(), uiPxToTwips(size.height()));
    }
}

// The client area never gets smaller than the regions need: a window
// made smaller (its least size lowered, as a small screen does) scrolls
// over the whole area, and the tree keeps its least height.
TEST_F(DesignerWindowTest, TheClientAreaKeepsWhatItsRegionsNeedAndScrolls) {
    threeForms();
    DesignerForm& d = designer(true);
    clickFormNode(d, f1);
    const QSize need = edDesignerClientNeed();
    EXPECT_EQ(need.width(), uiTwipsToPx(kDesPanelLeft + kDesPanelWidth + 60));
    // The least size holds the regions unless the screen is smaller.
    const QSize screen = d.screen()->availableGeometry().size();
    EXPECT_EQ(d.minimumWidth(), std::min(need.width(), screen.width()));
    EXPECT_GE(d.minimumHeight(), std::min(need.height(), screen.height()));
    struct Case {
        QSize window;
        bool across, down;  // scroll bars expected
    };
    const Case cases[] = {{QSize(400, 300), true, true},
                          {QSize(need.width() + 40, 300), false, true},
                          {QSize(400, need.height() + 200), true, false},
                          {QSize(need.width() + 200, need.height() + 200), false, false}};
    d.setMinimumSize(100, 100);
    for (const Case& c : cases) {
        d.resize(c.window);
        QApplication::processEvents();
        const std::string what = std::to_string(c.window.width()) + "x" + std::to_string(c.window.height());
        EXPECT_GE(d.Client.width(), need.width()) << what;
        EXPECT_GE(d.Client.height(), need.height()) << what;
        EXPECT_EQ(d.ClientScroll.horizontalScrollBar()->maximum() > 0, c.across) << what;
        EXPECT_EQ(d.ClientScroll.verticalScrollBar()->maximum() > 0, c.down) << what;
        EXPECT_GE(d.FormsList.Height(), shown(kDesTreeMinHeight) - TwipsPerPixel) << what;
        EXPECT_EQ(d.FormRTLab.Top() + d.FormRTLab.Height(), uiPxToTwips(d.Client.height())) << what;
    }
}

TEST_F(DesignerWindowTest, TheCloseBoxHidesAndReopeningShowsTheTreeAndAnEmptyCanvas) {
    threeForms();
    DesignerForm& d = designer(true);
    EXPECT_EQ(DesignerOpen, -1);
    clickFormNode(d, f2);
    edSelectElement(2, 1);
    d.close();  // as the close box
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(DesignerOpen, 0);
    EXPECT_TRUE(edDesignerFormLoaded());
    EXPECT_EQ(d.FormFormI, -1);
    EXPECT_FALSE(d.MainPic.Visible());
    EXPECT_EQ(DesState.PanelObjectId, 0);
    EXPECT_FALSE(d.NameTxt.Visible());
    d.show();
    EXPECT_EQ(DesignerOpen, -1);
    EXPECT_EQ(nodeKeys(d.FormsList), (std::vector<std::string>{"xxxx0", "form0", "form1", "form2"}));
    EXPECT_EQ(d.FormFormI, -1);
    EXPECT_EQ(&edDesignerForm(), &d);
    // Exit does the same.
    d.exitClick();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(edDesignerFormLoaded());
    // A close by code unloads the window.
    edUnloadDesigner();
    EXPECT_FALSE(edDesignerFormLoaded());
}

TEST_F(DesignerWindowTest, ReopeningNeverStoresTheNewPanelIntoTheObjectBoundBefore) {
    threeForms();
    DesignerForm& d = designer(true);
    clickFormNode(d, f2);
    edSelectElement(2, 1);  // "Field 2" of Orders, id 2
    d.closeDesigner(true);
    d.show();
    // A panel typed into before the first selection of the new opening.
    d.NameTxt.SetText("Typed later");
    clickFormNode(d, f1);
    EXPECT_EQ(kzmtest::formAt(f2).elements[1].name, "Field 2");
    EXPECT_EQ(kzmtest::formAt(f1).name, "Clients");
    EXPECT_EQ(d.NameTxt.Text(), "Clients");
}

TEST_F(DesignerWindowTest, ACloseStoresThePanelIntoTheBoundElement) {
    threeForms();
    DesignerForm& d = designer(true);
    clickFormNode(d, f1);
    edSelectElement(2, 0);
    d.NameTxt.SetText("Company");
    d.closeDesigner(true);
    EXPECT_EQ(kzmtest::formAt(f1).elements[0].name, "Company");
}

TEST_F(DesignerWindowTest, TheWindowCommands) {
    threeForms();
    DesignerForm& d = designer(true);
    clickFormNode(d, f1);
    // The position page's links: the second and third select the form.
    edSelectElement(2, 1);
    d.scFrameHelpClick(1);
    EXPECT_EQ(DesState.SelKind, -1);
    edSelectElement(2, 1);
    d.scFrameHelpClick(2);
    EXPECT_EQ(DesState.SelKind, -1);
    // A release on BackPic beside the canvas selects the form.
    edSelectElement(2, 0);
    const QPoint beside(d.BackPic.width() - 30, d.BackPic.height() - 30);
    QTest::mouseClick(&d.BackPic, Qt::LeftButton, {}, beside);
    EXPECT_EQ(DesState.SelKind, -1);
    // The wheel over the canvas scrolls it down.
    const int before = d.VScroll1.Value();
    QWheelEvent wheel(QPointF(20, 20), d.BackPic.mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&d.BackPic, &wheel);
    EXPECT_GT(d.VScroll1.Value(), before);
}

}  // namespace
