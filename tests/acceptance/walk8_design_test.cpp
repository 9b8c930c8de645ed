// Acceptance checks of the designer's element kinds, the tool bars and the
// pickers as a new user meets them: a web-address field changed through
// its right-click menu (a malformed address refused, a failed opening told)
// and drawn in a full frame; a tool-bar button's hot key pressed through
// the X server from each pane; the icon picker waiting for its user after
// a key was left down, and closed by Escape; the picture chooser's Add
// button and the question before Replace; the Scaling page's note on a
// form that is not stretched; the debugger's stopped line and breakpoint
// marks; a new action text that asks only its name; the list of variable
// actions whose OK waits for a choice. Each check runs in its own run of
// the program (CTest entries acceptance.w8_design_*); see docs/acceptance.md.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "actions/actionline.h"
#include "actions/scriptrun.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/toolbar.h"
#include "designer/clipboard.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/placing.h"
#include "designer/selection.h"
#include "designer/snapgrid.h"
#include "designerwalk.h"
#include "dialogs/inputdlg.h"
#include "dialogs/options.h"
#include "dialogs/pickers.h"
#include "dialogs/scriptlaunch.h"
#include "dialogs/selectfield.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "forms/layout.h"
#include "forms/elsetup.h"
#include "forms/placeform.h"
#include "harness.h"
#include "xinput.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "mainwin/menurights.h"
#include "persist/access.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/formlookups.h"
#include "records/recaccess.h"
#include "responder.h"
#include "scriptwin/scriptform.h"
#include "scriptwin/scriptlist.h"
#include "pagesteps.h"
#include "steps.h"
#include "ui/geometry.h"
#include "ui/picbox.h"
#include "ui/urlopen.h"
#include "views/foldercmds.h"
#include "views/iconpicker.h"
#include "views/notify.h"
#include "views/viewstate.h"

namespace {

using acc::messagesSeen;
using acc::mainWindow;
using acc::idle;
using acc::shot;

// ---- Helpers -------------------------------------------------------------------

// The element of the form a host shows, found by its name, with its control.
struct Field {
    int index = -1;
    int32_t id = 0;
    QWidget* control = nullptr;
};

Field fieldOf(HostForm& host, const std::string& name) {
    Field f;
    FormRec* form = frHostForm(host);
    if (!form) return f;
    for (size_t i = 0; i < form->elements.size(); ++i) {
        if (form->elements[i].name != name) continue;
        f.index = static_cast<int>(i);
        f.id = form->elements[i].id;
        if (Control* c = frElObj(host, f.index)) f.control = &c->widget();
        break;
    }
    return f;
}

// The stored value of a field of a record, read afresh.
std::string stored(int32_t recordId, int32_t fieldId) {
    RecordRec record;
    neLoadAdRec(recordId, record, true, false);
    return adGetData(record, fieldId);
}

bool showFirstRecord(const QString& folder) {
    MainForm& m = mainWindow();
    if (!acc::selectFolder(folder)) return false;
    idle();
    return acc::clickRow(m.MainGrid.Model().HeaderRows()) && RecordNow.id > 0;
}

// Opens the designer from the Tools menu and runs walk on it.
bool runDesigner(acc::DesignerWalk& walk) {
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Form designer...")});
    if (!entry) return false;
    acc::prepareMenu(*mainWindow().mnuMod);
    if (!entry->isEnabled()) return false;
    entry->trigger();
    idle();
    return walk.walked;
}

// Opens the form on the canvas by a click on its node of the forms tree.
bool openOnCanvas(DesignerForm& d, const std::string& name) {
    for (int i = 1; i <= d.FormsList.NodeCount(); ++i) {
        const TreeNode node = d.FormsList.NodeAt(i);
        if (node.Text() == name)
            QTest::mouseClick(d.FormsList.viewport(), Qt::LeftButton, {}, d.FormsList.NodeRectPx(node).center());
    }
    idle();
    return d.FormFormI == acc::formSlotNamed(name);
}

// A point of the canvas (twips) where a w x h element touches no other
// element and stays inside the form.
QPoint emptySpot(const FormRec& form, int32_t w, int32_t h) {
    for (int32_t y = 300; y + h < form.designHeight; y += 150)
        for (int32_t x = 300; x + w < form.designWidth; x += 150) {
            const QRect spot(x - 60, y - 60, w + 120, h + 120);
            bool free = true;
            for (int i = 0; i < form.elementCount && free; ++i) {
                const ElementRec& e = form.elements[static_cast<size_t>(i)];
                free = !spot.intersects(QRect(e.left, e.top, e.width, e.height));
            }
            if (free) return {x, y};
        }
    return {-1, -1};
}

// Gives the Clients form room below its fields (in the model, before the
// designer opens), so that a new element finds a free place.
void roomOnClients() {
    const int32_t clients = acc::formSlotNamed("Clients");
    if (clients > 0) FormsTable[static_cast<size_t>(clients)].designHeight += 2400;
}

// A click on the tool of the designer's bar, then on the canvas at (x, y)
// twips.
void placeWithTool(DesignerForm& d, int bar, const char* tool, QPoint twips) {
    QTest::mouseClick(d.EditorBar[bar].ButtonWidget(tool), Qt::LeftButton);
    idle();
    QTest::mouseClick(&d.MainPic, Qt::LeftButton, {}, QPoint(uiTwipsToPx(twips.x()), uiTwipsToPx(twips.y())));
    idle();
}

// Pixels of an image near a colour (each channel within 40).
int pixelsNear(const QImage& image, QColor colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40)
                ++n;
        }
    return n;
}

// Whether a column (or row) of the image holds a dark pixel between from
// and to.
bool darkInColumn(const QImage& image, int x, int from, int to) {
    for (int y = std::max(0, from); y < std::min(image.height(), to); ++y)
        if (qGray(image.pixel(x, y)) < 160) return true;
    return false;
}
bool darkInRow(const QImage& image, int y, int from, int to) {
    for (int x = std::max(0, from); x < std::min(image.width(), to); ++x)
        if (qGray(image.pixel(x, y)) < 160) return true;
    return false;
}

// ---- A web-address field ----------------------------------------------------------

// The demo's e-mail field of Clients made a web-address field with a
// border, as a user makes one in the designer: its right-click menu edits
// and clears it, a malformed address is refused and asked for again, an
// address that no program opens is told, the face draws a whole frame, and
// the value is kept after reopening.
TEST(Accept, W8DesignWebAddressField) {
    ASSERT_TRUE(showFirstRecord(QStringLiteral("Clients")));
    const int32_t clients = acc::formSlotNamed("Clients");
    ASSERT_GT(clients, 0);
    ElementRec* web = nullptr;
    for (ElementRec& e : FormsTable[static_cast<size_t>(clients)].elements)
        if (e.name == "E-mail" && e.kind == kElLink) web = &e;
    ASSERT_TRUE(web) << "the Clients form has no E-mail field";
    ParSet(web->props, "doing", "1");
    web->borderStyle = 1;
    // The form put on the main window again from the changed model.
    frSet(*frMainHost(), clients, 0);
    idle();
    ASSERT_TRUE(acc::clickRow(mainWindow().MainGrid.Model().HeaderRows()));
    idle();
    const int32_t record = RecordNow.id;
    const Field field = fieldOf(*frMainHost(), "E-mail");
    auto* face = dynamic_cast<PicBox*>(field.control);
    ASSERT_TRUE(face && face->isVisible()) << "the web-address field does not show";

    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    std::vector<std::string> proposed;
    std::vector<QString> toType = {QStringLiteral("nordli no"), QStringLiteral("www.nordli.no")};
    answers.onWindow = [&](QWidget& window) {
        auto* input = dynamic_cast<InputForm*>(&window);
        if (!input) return;
        proposed.push_back(input->Text1.text().toStdString());
        if (toType.empty()) {
            input->CancelButt.click();
            return;
        }
        input->Text1.setFocus();
        input->Text1.selectAll();
        QTest::keyClicks(&input->Text1, toType.front());
        toType.erase(toType.begin());
        input->OkButt.click();
        idle();
    };
    std::vector<std::string> captions;
    std::string choose = "Edit";
    answers.onMenu = [&](QMenu& menu) {
        acc::prepareMenu(menu);
        captions.clear();
        for (QAction* a : menu.actions())
            if (a->isVisible() && a->isEnabled() && !a->isSeparator())
                captions.push_back(acc::plainCaption(a->text()).toStdString());
        shot("w8-design-web-menu-" + choose);
        for (QAction* a : menu.actions()) {
            if (!a->isVisible() || !a->isEnabled() ||
                !acc::plainCaption(a->text()).startsWith(QString::fromStdString(choose)))
                continue;
            menu.hide();
            a->trigger();
            break;
        }
        if (menu.isVisible()) menu.hide();
    };
    QTest::mouseClick(face, Qt::RightButton, {}, QPoint(8, face->height() / 2));
    idle();
    std::string offered;
    for (const std::string& c : captions) offered += " \"" + c + "\"";
    ASSERT_EQ(proposed.size(), 2u) << "Edit... of the right-click menu did not ask twice; the menu offered" << offered;
    EXPECT_EQ(proposed[1], "nordli no") << "the malformed typing was not kept";
    std::vector<std::string> told = messagesSeen();
    ASSERT_EQ(told.size(), 1u) << "one message for the malformed address";
    EXPECT_NE(told[0].find("nordli no"), std::string::npos) << told[0];
    EXPECT_EQ(face->Tag, "www.nordli.no");

    // The face: a frame on all four sides, the text above the bottom line.
    idle();
    const QImage look = face->grab().toImage();
    const int w = look.width(), h = look.height();
    EXPECT_TRUE(darkInColumn(look, 0, 2, h - 2)) << "no left edge";
    EXPECT_TRUE(darkInColumn(look, w - 1, 2, h - 2)) << "no right edge";
    EXPECT_TRUE(darkInRow(look, 0, 2, w - 2)) << "no top edge";
    EXPECT_TRUE(darkInRow(look, h - 1, 2, w - 2)) << "no bottom edge";
    shot("w8-design-web-face");

    // An address that nothing opens is told, naming it.
    answers.clear();
    uiSetUrlOpener([](const QUrl&) { return false; });
    QTest::mouseClick(face, Qt::LeftButton, {}, QPoint(8, face->height() / 2));
    idle();
    uiSetUrlOpener({});
    told = messagesSeen();
    ASSERT_EQ(told.size(), 1u) << "a failed opening showed no message";
    EXPECT_NE(told[0].find("nordli.no"), std::string::npos) << told[0];

    QTest::keyClick(face, Qt::Key_S, Qt::ControlModifier);
    idle();
    EXPECT_EQ(stored(record, field.id), "www.nordli.no");

    // Delete of the menu clears it.
    choose = "Delete";
    QTest::mouseClick(face, Qt::RightButton, {}, QPoint(8, face->height() / 2));
    idle();
    EXPECT_NE(face->Tag, "www.nordli.no") << "Delete left the address on the face";
    QTest::keyClick(face, Qt::Key_S, Qt::ControlModifier);
    idle();
    answers.onMenu = nullptr;
    answers.onWindow = nullptr;
    EXPECT_EQ(stored(record, field.id), "");
    ASSERT_TRUE(acc::reopenDatabase());
    EXPECT_EQ(stored(record, field.id), "") << "after reopening";
}

// ---- Tool-bar hot keys --------------------------------------------------------------

// A button of the first tool bar with Shift+Ctrl+G: a real key press
// through the X server runs it once from the folder tree, the record list
// and a field of the form.
TEST(Accept, W8DesignHotkeyFromEveryPane) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(showFirstRecord(QStringLiteral("Clients")));
    const QPoint centre = acc::addToolbarButton("Greet", bbBuildActionLine("show", {"Hot key ran", "", "ok ", ""}));
    ASSERT_FALSE(centre.isNull()) << "the tool bar does not show the new button";
    ToolbarRec& bar = UserToolbars[0];
    bar.buttons[static_cast<size_t>(bar.count - 1)].hotKey = 0x100 + 0x800 + 'G';
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    const Field name = fieldOf(*frMainHost(), "Name");
    ASSERT_TRUE(name.control) << "no Name field";
    struct Pane {
        const char* name;
        QWidget* widget;
    } panes[] = {{"the folder tree", &m.MainList}, {"the record list", &m.MainGrid}, {"the Name field", name.control}};
    std::string failures;
    for (const Pane& pane : panes) {
        answers.clear();
        m.activateWindow();
        idle();
        pane.widget->setFocus();
        idle();
        acc::xKeys({QStringLiteral("ctrl+shift+g")});
        idle();
        int ran = 0;
        for (const std::string& text : messagesSeen())
            if (text.find("Hot key ran") != std::string::npos) ++ran;
        if (ran != 1)
            failures += std::string("\n") + pane.name + ": the button ran " + std::to_string(ran) + " times";
        shot(std::string("w8-design-hotkey-") + pane.name);
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- The icon picker ------------------------------------------------------------------

// The folder's icon picker opened while Enter is still marked down (the
// key that confirmed something before): the picker waits for its user;
// Escape closes it and the icon stays.
TEST(Accept, W8DesignIconPickerWaitsAndEscapeCloses) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const std::string iconBefore = RootNow.icon;
    // Enter pressed elsewhere and not let go.
    QLineEdit elsewhere;
    QTest::keyPress(&elsewhere, Qt::Key_Return);
    bool shown = false, waited = false, escaped = false;
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.onWindow = [&](QWidget& window) {
        auto* picker = dynamic_cast<InputIcoForm*>(&window);
        if (!picker) return;
        shown = true;
        idle();
        waited = picker->isVisible() && !picker->Confirmed;
        shot("w8-design-icon-picker");
        QTest::keyClick(&picker->Picture1, Qt::Key_Escape);
        idle();
        escaped = !picker->isVisible();
    };
    cmdChangeFolderIcon();
    idle();
    answers.onWindow = nullptr;
    QTest::keyRelease(&elsewhere, Qt::Key_Return);
    ASSERT_TRUE(shown) << "the icon picker did not open";
    EXPECT_TRUE(waited) << "the picker closed by itself before the user chose";
    EXPECT_TRUE(escaped) << "Escape did not close the picker";
    EXPECT_EQ(RootNow.icon, iconBefore) << "the folder's icon changed without a choice";
}

// ---- The designer -------------------------------------------------------------------

// A static image placed on Clients opens the picture chooser: its Add
// button shows, not covered by the picture box; Replace first says how
// many elements show the picture (No keeps it); the chooser cancelled
// places nothing.
TEST(Accept, W8DesignPictureChooserAddAndReplace) {
    roomOnClients();
    std::string failures;
    const auto fail = [&](const std::string& f) { failures += "\n" + f; };
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    bool chooser = false;
    answers.onWindow = [&](QWidget& window) {
        auto* picker = dynamic_cast<InputIcoForm*>(&window);
        if (!picker) return;
        chooser = true;
        idle();
        shot("w8-design-picture-chooser");
        QPushButton& add = picker->AddIconButt;
        const QPoint centre = add.mapTo(picker, add.rect().center());
        if (!add.isVisible() || picker->childAt(centre) != &add)
            fail("the Add button is hidden or covered at " + std::to_string(centre.x()) + "," +
                 std::to_string(centre.y()));
        else if (acc::plainCaption(add.text()).isEmpty())
            fail("the Add button has no caption");
        acc::AnswerEverything::current().messageAnswer = vbNo;
        picker->Command2.click();
        idle();
        acc::AnswerEverything::current().messageAnswer = 0;
        picker->CancelButt.click();
    };
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        if (!openOnCanvas(d, "Clients")) return fail("a click on \"Clients\" did not put it on the canvas");
        const QPoint at = emptySpot(FormsTable[static_cast<size_t>(d.FormFormI)], 1500, 1000);
        if (at.x() < 0) return fail("no free place on the Clients form");
        placeWithTool(d, 5, "elmb12", at);
    });
    EXPECT_TRUE(runDesigner(walk)) << "the designer did not open";
    answers.onWindow = nullptr;
    EXPECT_TRUE(chooser) << "the static image did not open the picture chooser";
    const std::vector<std::string> told = messagesSeen();
    bool asked = false;
    for (const std::string& t : told)
        if (t.find("Replace it?") != std::string::npos && t.find("form elements") != std::string::npos) asked = true;
    EXPECT_TRUE(asked) << "Replace asked nothing before choosing a file";
    EXPECT_TRUE(failures.empty()) << failures;
}

// The Scaling page of an element on the demo's centred form says that the
// buttons act only on a stretched form, naming the form's position.
TEST(Accept, W8DesignScalingPageNote) {
    std::string failures;
    const auto fail = [&](const std::string& f) { failures += "\n" + f; };
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        if (!openOnCanvas(d, "Clients")) return fail("a click on \"Clients\" did not put it on the canvas");
        const FormRec& form = FormsTable[static_cast<size_t>(d.FormFormI)];
        int nameIndex = -1;
        for (size_t i = 0; i < form.elements.size(); ++i)
            if (form.elements[i].name == "Name") nameIndex = static_cast<int>(i);
        Control* name = nameIndex >= 0 ? frElObj(d, nameIndex) : nullptr;
        if (!name) return fail("no Name field on Clients");
        QTest::mouseClick(&name->widget(), Qt::LeftButton, {}, QPoint(6, name->widget().height() / 2));
        idle();
        if (!acc::clickPage(d, "scal")) return fail("the Scaling page did not open");
        idle();
        shot("w8-design-scaling");
        const Label& note = d.ScLab[DesignerForm::kScalingNote];
        const bool stretched = form.positionMode == 2;
        if (stretched) {
            if (note.isVisible()) fail("a stretched form shows the note");
            return;
        }
        if (!note.isVisible()) return fail("no note on the Scaling page of a form placed " +
                                           std::to_string(form.positionMode));
        const std::string position = txtGet(209, static_cast<int16_t>(form.positionMode + 1));
        if (note.Caption().find(position) == std::string::npos)
            fail("the note does not name the position \"" + position + "\": " + note.Caption());
        for (const std::string& f : acc::layoutFaults(d)) fail(f);
    });
    EXPECT_TRUE(runDesigner(walk)) << "the designer did not open";
    EXPECT_TRUE(failures.empty()) << failures;
}

// A new action text asks only its name (no question about its type) and
// is made with the type 1; it is kept after reopening.
TEST(Accept, W8DesignActionTextAsksOnlyItsName) {
    roomOnClients();
    std::string failures;
    const auto fail = [&](const std::string& f) { failures += "\n" + f; };
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    std::vector<std::string> asked;
    answers.onWindow = [&](QWidget& window) {
        asked.push_back(window.objectName().toStdString() + " \"" + window.windowTitle().toStdString() + "\"");
        if (auto* input = dynamic_cast<InputForm*>(&window)) {
            input->Text1.setFocus();
            input->Text1.selectAll();
            QTest::keyClicks(&input->Text1, "Quick note");
            input->OkButt.click();
        }
    };
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        if (!openOnCanvas(d, "Clients")) return fail("a click on \"Clients\" did not put it on the canvas");
        const QPoint at = emptySpot(FormsTable[static_cast<size_t>(d.FormFormI)], 2000, 300);
        if (at.x() < 0) return fail("no free place on the Clients form");
        placeWithTool(d, 5, "elmb7", at);
        shot("w8-design-action-text");
    });
    EXPECT_TRUE(runDesigner(walk)) << "the designer did not open";
    answers.onWindow = nullptr;
    EXPECT_EQ(asked.size(), 1u) << "windows asked: " << (asked.empty() ? "" : asked.front());
    const int32_t clients = acc::formSlotNamed("Clients");
    const ElementRec* made = nullptr;
    for (const ElementRec& e : FormsTable[static_cast<size_t>(clients)].elements)
        if (e.name == "Quick note" && e.kind == ekActionText) made = &e;
    ASSERT_TRUE(made) << "no action text \"Quick note\" on Clients" << failures;
    EXPECT_EQ(ParGet(made->props, "at_type"), "1");
    EXPECT_TRUE(failures.empty()) << failures;
}

// Placing mode: the banner lies beside the form, never over it; a click
// on the grey area beside the form ends placing mode, places nothing and
// says so.
TEST(Accept, W8DesignPlacingBannerAndOutsideClick) {
    std::string failures;
    const auto fail = [&](const std::string& f) { failures += "\n" + f; };
    int16_t countBefore = -1, countAfter = -1;
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        if (!openOnCanvas(d, "Clients")) return fail("a click on \"Clients\" did not put it on the canvas");
        countBefore = FormsTable[static_cast<size_t>(d.FormFormI)].elementCount;
        QTest::mouseClick(d.EditorBar[0].ButtonWidget("elma0"), Qt::LeftButton);
        idle();
        shot("w8-design-placing");
        PicBox& banner = d.designer->PlaceHerePic;
        if (!edPlacing() || !banner.isVisible()) return fail("the tool did not show the placing banner");
        const QRect bannerOnScreen(banner.mapToGlobal(QPoint(0, 0)), banner.size());
        const QRect formOnScreen(d.MainPic.mapToGlobal(QPoint(0, 0)), d.MainPic.size());
        if (bannerOnScreen.intersects(formOnScreen)) fail("the banner covers the form");
        const QRect area(d.BackPic.mapToGlobal(QPoint(0, 0)), d.BackPic.size());
        if (!area.contains(bannerOnScreen)) fail("the banner is not in view");
        // A click on the grey area right of the form.
        const QPoint beside = d.BackPic.mapFromGlobal(QPoint(formOnScreen.right() + 20, formOnScreen.top() + 20));
        if (beside.x() >= d.BackPic.width()) return fail("no grey area beside the form");
        QTest::mouseClick(&d.BackPic, Qt::LeftButton, {}, beside);
        idle();
        shot("w8-design-placing-cancelled");
        if (edPlacing() || banner.isVisible()) fail("a click beside the form left placing mode on");
        if (!QToolTip::isVisible() || QToolTip::text().isEmpty()) fail("the click beside the form said nothing");
        countAfter = FormsTable[static_cast<size_t>(d.FormFormI)].elementCount;
    });
    EXPECT_TRUE(runDesigner(walk)) << "the designer did not open";
    EXPECT_EQ(countAfter, countBefore) << "an element was placed";
    EXPECT_TRUE(failures.empty()) << failures;
}

// A new web-address link placed at its default size shows its name whole:
// the element is made as wide as the name needs.
TEST(Accept, W8DesignNewLinkShowsItsNameWhole) {
    roomOnClients();
    const std::string name = "Second address of the client";
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.onWindow = [&](QWidget& window) {
        if (auto* input = dynamic_cast<InputForm*>(&window)) {
            input->Text1.setFocus();
            input->Text1.selectAll();
            QTest::keyClicks(&input->Text1, QString::fromStdString(name));
            input->OkButt.click();
        }
    };
    std::string failures;
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        if (!openOnCanvas(d, "Clients")) {
            failures = "a click on \"Clients\" did not put it on the canvas";
            return;
        }
        const QPoint at = emptySpot(FormsTable[static_cast<size_t>(d.FormFormI)], 4000, 300);
        if (at.x() < 0) {
            failures = "no free place on the Clients form";
            return;
        }
        placeWithTool(d, 1, "elmc1", at);
        shot("w8-design-new-link");
        const FormRec& form = FormsTable[static_cast<size_t>(d.FormFormI)];
        for (size_t i = 0; i < form.elements.size(); ++i) {
            const ElementRec& e = form.elements[i];
            if (e.name != name) continue;
            Control* face = frElObj(d, static_cast<int>(i));
            const int need = face ? face->widget().fontMetrics().horizontalAdvance(QString::fromStdString(name)) : 0;
            if (!face || face->widget().width() < need)
                failures = "the new link is " + std::to_string(face ? face->widget().width() : 0) +
                           " px wide, its name needs " + std::to_string(need);
            return;
        }
        failures = "no link named \"" + name + "\" was made";
    });
    EXPECT_TRUE(runDesigner(walk)) << "the designer did not open";
    answers.onWindow = nullptr;
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- The debugger's marks ----------------------------------------------------------------

// The script window stopped at a line: that line shows the stop colour
// (not the selection's) with an amber mark in the margin, and a
// breakpoint's line a red mark in the margin.
TEST(Accept, W8DesignDebuggerMarks) {
    const auto action = [](const std::string& key, const std::string& p0) {
        ScriptLine l;
        l.type = stAction;
        l.text = bbBuildActionLine(key, {p0, "", "", ""});
        return l;
    };
    ScriptLine breakpoint = action("show", "second");
    ParSet(breakpoint.props, "break", "1");
    DebugLines.lines = {action("show", "first"), breakpoint, action("show", "third")};
    DebugLines.count = 3;
    DebugLines.currentLine = 0;
    DebugLines.changed = true;
    ScriptForm& form = swScriptForm();
    form.Init("debug", 0, "");
    form.show();
    idle();
    shot("w8-design-debugger");
    const QImage list = form.sLineList.grab().toImage();
    EXPECT_GT(pixelsNear(list, QColor(255, 150, 150)), 200) << "the stopped line shows no stop colour";
    // (The line icons hold a few pixels of that colour; a selected row
    // would fill thousands.)
    EXPECT_LT(pixelsNear(list, QColor(200, 200, 255)), 1000) << "the stopped line shows the selection's colour";
    EXPECT_GT(pixelsNear(list, QColor(255, 190, 0)), 30) << "no stop mark in the margin";
    EXPECT_GT(pixelsNear(list, QColor(200, 30, 30)), 30) << "no breakpoint mark in the margin";
    form.DebugCloseRes = 1;
    form.hide();
    idle();
}

// ---- A folder the user may only read ---------------------------------------------------

// A user of a group with limited access, Clients read only for that group
// (the folder's own levels): the Record menu greys what would change the
// folder or the record, each with the reason, and offers no new record;
// the Delete key on the list tells the refusal; the greyed change of the
// own password says why.
TEST(Accept, W8DesignReadOnlyFolderRecordMenu) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(showFirstRecord(QStringLiteral("Clients")));
    int32_t user = -1;
    for (size_t u = 0; u < UserList.items.size() && user < 0; ++u) {
        const int32_t g = neGroupIndexById(UserList.items[u].groupId);
        if (g >= 0 && GroupList.items[static_cast<size_t>(g)].access < kAccessFull && GroupList.items[static_cast<size_t>(g)].access > 0)
            user = static_cast<int32_t>(u);
    }
    ASSERT_GE(user, 0) << "the demo has no user of limited access";
    const int32_t groupId = UserList.items[static_cast<size_t>(user)].groupId;
    CurrentUserIndex = user;
    CurrentGroupIndex = neGroupIndexById(groupId);
    ParSet(RootNow.props, "!c", "1");
    ParSet(RootNow.props, "!g" + std::to_string(groupId), "1");
    adClearAccessCache();
    ASSERT_EQ(adFolderAccessCached(RootNow.id, -1, 0), kAccessRead);

    acc::prepareMenu(*m.mnuRecord);
    shot("w8-design-readonly-menu");
    std::string failures;
    struct Entry {
        const char* name;
        QAction* item;
    } entries[] = {{"Add files", m.mnuAddFiles},       {"Add link", m.mnuAddLink},
                   {"Delete", &m.mnuRecOp.Item(0)},   {"Clone", &m.mnuRecOp.Item(1)},
                   {"Change the form", &m.mnuRecOp.Item(2)}};
    for (const Entry& e : entries) {
        if (e.item->isEnabled()) failures += std::string("\n") + e.name + " is offered";
        else if (e.item->toolTip().isEmpty()) failures += std::string("\n") + e.name + " is greyed without a reason";
    }
    if (QAction* add = m.mnuRecord->findChild<QAction*>(QStringLiteral("mnuRecNew")); add && add->isVisible())
        failures += "\nNew record is offered";
    EXPECT_TRUE(failures.empty()) << failures;

    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    m.MainGrid.setFocus();
    QTest::keyClick(m.MainGrid.viewport(), Qt::Key_Delete);
    idle();
    const std::vector<std::string> told = messagesSeen();
    ASSERT_FALSE(told.empty()) << "the Delete key said nothing";
    EXPECT_NE(told.front().find("Clients"), std::string::npos) << told.front();
    EXPECT_GT(RecordNow.id, 0);
    // The same user's change of the own password, greyed while the database
    // does not let users change their passwords, says why.
    ParSet(Head.props, "login_allow_change_password", "0");
    mwApplyFileMenuRights(true);
    QAction& own = m.mnuDBOpt.Item(0);
    EXPECT_TRUE(ACC_EVENTUALLY(!own.isEnabled())) << acc::plainCaption(own.text()).toStdString();
    EXPECT_FALSE(own.toolTip().isEmpty()) << "the greyed change of password says nothing";
}

// ---- A list whose OK waits for a choice ----------------------------------------------------

// "Choose a variable action" opens on its first entry, chosen, with OK
// enabled; with the choice cleared (Ctrl+click) OK is greyed and says why;
// a click on an entry enables it again and OK gives that action.
TEST(Accept, W8DesignVariableActionOkWaitsForAChoice) {
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    bool shown = false, firstChosen = false, greyed = false, tip = false, enabled = false;
    std::string title;
    answers.onWindow = [&](QWidget& window) {
        auto* list = dynamic_cast<SelectFieldForm*>(&window);
        if (!list) return;
        shown = true;
        title = list->windowTitle().toStdString();
        idle();
        shot("w8-design-variable-actions");
        QTreeWidgetItem* first = list->lv1.topLevelItem(0);
        if (!first) return;
        firstChosen = first->isSelected() && list->OkButt.isEnabled();
        const QPoint at = list->lv1.visualItemRect(first).center();
        QTest::mouseClick(list->lv1.viewport(), Qt::LeftButton, Qt::ControlModifier, at);
        idle();
        greyed = !list->OkButt.isEnabled();
        tip = !list->OkButt.toolTip().isEmpty();
        list->OkButt.click();  // greyed: nothing happens
        idle();
        if (!list->isVisible()) return;
        QTest::mouseClick(list->lv1.viewport(), Qt::LeftButton, {}, at);
        idle();
        enabled = list->OkButt.isEnabled();
        list->OkButt.click();
    };
    std::string code = "vt";
    const std::string key = suPickAction("", code);
    answers.onWindow = nullptr;
    ASSERT_TRUE(shown) << "the list did not open";
    EXPECT_EQ(title, txtGet(504, 3));
    EXPECT_TRUE(firstChosen) << "the list does not open on its first entry, chosen";
    EXPECT_TRUE(greyed) << "OK is enabled with no entry chosen";
    EXPECT_TRUE(tip) << "the greyed OK says nothing";
    EXPECT_TRUE(enabled) << "a click on an entry did not enable OK";
    EXPECT_FALSE(key.empty()) << "OK after a click gave no action";
}

// ---- Deleting a pasted field ------------------------------------------------------------

// A field copied and pasted on Clients, then deleted before any save: the
// question (asked for every field of a kind that stores values, as the
// help says) names the pasted field and does not claim that the records
// hold values in it; Cancel keeps it.
TEST(Accept, S22DesignDeletePastedFieldAsks) {
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    std::string failures, pastedName;
    std::vector<std::string> asked;
    bool kept = false;
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        if (!openOnCanvas(d, "Clients")) {
            failures = "a click on \"Clients\" did not put it on the canvas";
            return;
        }
        FormRec& form = FormsTable[static_cast<size_t>(d.FormFormI)];
        const ElementRec* source = nullptr;
        for (int i = 0; i < form.elementCount; ++i)
            if (form.elements[static_cast<size_t>(i)].name == "Contact person" &&
                form.elements[static_cast<size_t>(i)].kind == ekText)
                source = &form.elements[static_cast<size_t>(i)];
        if (!source) {
            failures = "Clients has no Contact person";
            return;
        }
        edSelectElementList({*source});
        edCopy();
        edPaste();
        idle();
        const int count = form.elementCount;
        pastedName = form.elements[static_cast<size_t>(count - 1)].name;
        shot("s22-design-pasted");
        answers.clear();
        edDelete();
        idle();
        asked = messagesSeen();
        kept = form.elementCount == count;
    });
    EXPECT_TRUE(runDesigner(walk)) << "the designer did not open";
    ASSERT_TRUE(failures.empty()) << failures;
    ASSERT_EQ(asked.size(), 1u) << "the delete asked " << asked.size() << " questions";
    EXPECT_NE(asked.front().find(pastedName), std::string::npos) << asked.front();
    EXPECT_EQ(asked.front().find("holds values in the records"), std::string::npos) << asked.front();
    EXPECT_TRUE(kept) << "Cancel did not keep the pasted field";
    const std::string page = acc::helpPageText("forms_designer.htm");
    EXPECT_NE(page.find("also for a field just added or pasted"), std::string::npos) << page;
}

// ---- Script lines with empty parameters --------------------------------------------------

// A script of a message without a title and a notification without
// parameters for the notify script, shown in the script window: each line
// shows the values given and nothing for a parameter left empty (no hint of
// the action dialog). The notification's link runs the notify script,
// which the demo lacks: the panel stays until Hide, as the help says.
TEST(Accept, S22ScriptLinesDescribeEmptyParameters) {
    const auto action = [](const std::string& key, std::array<std::string, 4> p) {
        ScriptLine l;
        l.type = stAction;
        l.text = bbBuildActionLine(key, {p[0], p[1], p[2], p[3]});
        return l;
    };
    DebugLines.lines = {action("show", {"Hello from the button", "", "okc: OK, Cancel", ""}),
                        action("notify", {"Good morning team", "Close", "", ""})};
    DebugLines.count = 2;
    DebugLines.currentLine = 0;
    DebugLines.changed = true;
    ScriptForm& form = swScriptForm();
    form.Init("debug", 0, "");
    form.show();
    idle();
    shot("s22-script-lines");
    const std::string show = form.sLineList.Model().CellText(1, 3);
    const std::string notify = form.sLineList.Model().CellText(2, 3);
    form.DebugCloseRes = 1;
    form.hide();
    idle();
    // An empty parameter shows its description in its place, as the help
    // says: the Title of the message, the notification's parameters.
    // (The Title's description reads as a value would: the program's title.)
    EXPECT_NE(show.find("(Hello from the button, the program's title, "), std::string::npos) << show;
    EXPECT_NE(notify.find("Good morning team, Close"), std::string::npos) << notify;
    EXPECT_NE(acc::helpPageText("scripts.htm").find("a parameter left empty shows its description in its place"),
              std::string::npos);

    MainForm& m = mainWindow();
    // A notice shown before (the debugger's own) is put away first.
    if (m.NotifyPic.isVisible()) frNotifyLabClick(1);
    bbRunActionLine(DebugLines.lines[1].text, RecordNow, nullptr, 0);
    ASSERT_TRUE(ACC_EVENTUALLY(m.NotifyPic.isVisible())) << "no notification shown";
    ASSERT_TRUE(ACC_EVENTUALLY(m.NotifyLab[0].isVisible()));
    EXPECT_EQ(m.NotifyLab[0].Caption(), "Close");
    QTest::mouseClick(&m.NotifyLab[0], Qt::LeftButton, {}, QPoint(4, m.NotifyLab[0].height() / 2));
    idle();
    shot("s22-notify-link");
    EXPECT_TRUE(m.NotifyPic.isVisible()) << "the link closed the panel";
    const std::string page = acc::helpPageText("actions_net.htm");
    EXPECT_NE(page.find("Caption of the link that runs the notify script (the panel closes with Hide)"),
              std::string::npos)
        << page;
}

// ---- The font of a new element ---------------------------------------------------------

// An action text placed on the demo's Clients form takes the Default font
// of the designer's options (a program option, Arial 12 for a new user),
// not the Arial 8 of the form's fields, as the help says; with the Default
// font set to Arial 8 the next one matches the fields.
TEST(Accept, S22DesignNewElementTakesTheDefaultFont) {
    roomOnClients();
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    std::string name = "Quick note";
    answers.onWindow = [&](QWidget& window) {
        if (auto* input = dynamic_cast<InputForm*>(&window)) {
            input->Text1.setFocus();
            input->Text1.selectAll();
            QTest::keyClicks(&input->Text1, QString::fromStdString(name));
            input->OkButt.click();
        }
    };
    const FontRec standard = ProgramOptions.standfont;
    const FontRec fields{"Arial", 8, false, false};
    std::string failures;
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        if (!openOnCanvas(d, "Clients")) {
            failures = "a click on \"Clients\" did not put it on the canvas";
            return;
        }
        placeWithTool(d, 5, "elmb7", emptySpot(FormsTable[static_cast<size_t>(d.FormFormI)], 2000, 300));
        ProgramOptions.standfont = fields;
        name = "Second note";
        placeWithTool(d, 5, "elmb7", emptySpot(FormsTable[static_cast<size_t>(d.FormFormI)], 2000, 300));
        shot("s22-design-new-font");
    });
    EXPECT_TRUE(runDesigner(walk)) << "the designer did not open";
    answers.onWindow = nullptr;
    ProgramOptions.standfont = standard;
    ASSERT_TRUE(failures.empty()) << failures;
    const int32_t clients = acc::formSlotNamed("Clients");
    const auto fontOf = [&](const std::string& n) -> std::optional<FontRec> {
        for (const ElementRec& e : FormsTable[static_cast<size_t>(clients)].elements)
            if (e.name == n) return e.font;
        return std::nullopt;
    };
    ASSERT_TRUE(fontOf("Quick note") && fontOf("Second note")) << "the two notes were not placed";
    EXPECT_EQ(fontOf("Quick note")->name, standard.name);
    EXPECT_EQ(fontOf("Quick note")->size, standard.size);
    EXPECT_EQ(fontOf("Second note")->size, 8);
    const std::string page = acc::helpPageText("forms_designer.htm");
    EXPECT_NE(page.find("takes the Default font of the designer's options (Arial 12 until it is changed there)"),
              std::string::npos)
        << page;
}

// ---- New elements inside the form ------------------------------------------------------

// A shape placed with its tool near the bottom right corner of Clients
// keeps the place clicked and stays inside the form: it is made no larger
// than the room to the form's edges.
TEST(Accept, S22DesignNewElementStaysInsideTheForm) {
    std::string failures;
    QRect made, page;
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        if (!openOnCanvas(d, "Clients")) {
            failures = "a click on \"Clients\" did not put it on the canvas";
            return;
        }
        FormRec& form = FormsTable[static_cast<size_t>(d.FormFormI)];
        const int16_t before = form.elementCount;
        const QPoint at(form.designWidth - 900, form.designHeight - 450);
        placeWithTool(d, 5, "elmb11", at);
        shot("s22-design-shape-at-edge");
        if (form.elementCount != before + 1) {
            failures = "no shape was placed";
            return;
        }
        const ElementRec& e = form.elements[static_cast<size_t>(form.elementCount - 1)];
        made = QRect(e.left, e.top, e.width, e.height);
        page = QRect(0, 0, form.designWidth, form.designHeight);
        if (std::abs(e.left - at.x()) > 30 || std::abs(e.top - at.y()) > 30)
            failures = "the shape was not placed where it was clicked";
    });
    EXPECT_TRUE(runDesigner(walk)) << "the designer did not open";
    ASSERT_TRUE(failures.empty()) << failures;
    EXPECT_TRUE(page.contains(made)) << "the shape (" << made.x() << ", " << made.y() << ", " << made.width() << " x "
                                     << made.height() << ") sticks out of the form " << page.width() << " x "
                                     << page.height();
}

// A new grid of translators placed low on Clients is as wide as the form
// leaves it (up to the widest a new grid is made) and stays inside the
// form; a new combo with its own values is as wide as its longest value,
// which the record form then shows whole.
TEST(Accept, S23DesignNewGridAndComboWidths) {
    roomOnClients();
    constexpr int32_t kWidestNewGrid = 6000;      // twips
    constexpr int32_t kFormEdgeMargin = 120;      // twips kept to the right edge
    const std::string longest = "On delivery";
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    std::string failures;
    const auto fail = [&](const std::string& f) { failures += "\n" + f; };
    std::string name;
    answers.onWindow = [&](QWidget& window) {
        if (auto* input = dynamic_cast<InputForm*>(&window)) {
            if (input->TValOpt[2] && input->TValOpt[2]->isVisible()) {
                // The combo's values: its own list.
                QTest::mouseClick(input->TValOpt[0], Qt::LeftButton, {}, QPoint(6, input->TValOpt[0]->height() / 2));
            } else if (input->Text1.isVisible()) {
                input->Text1.setFocus();
                input->Text1.selectAll();
                QTest::keyClicks(&input->Text1, QString::fromStdString(name));
            }
            input->OkButt.click();
        } else if (auto* list = dynamic_cast<SelectFieldForm*>(&window)) {
            if (list->ListText.isVisible()) {
                // The combo's own values, typed one a line.
                list->ListText.setFocus();
                list->ListText.selectAll();
                for (const char* v : {"Cash", "On delivery", "Card"}) {
                    QTest::keyClicks(&list->ListText, v);
                    QTest::keyClick(&list->ListText, Qt::Key_Return);
                }
            } else {
                // The form the grid lists (Translators); its columns as offered.
                const auto found = list->lv1.findItems(QStringLiteral("Translators"), Qt::MatchExactly);
                if (!found.isEmpty())
                    QTest::mouseClick(list->lv1.viewport(), Qt::LeftButton, {},
                                      list->lv1.visualItemRect(found.front()).center());
            }
            idle();
            list->OkButt.click();
        }
        idle();
    };
    QRect grid, page;
    int32_t gridRoom = 0, comboWidth = 0;
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        if (!openOnCanvas(d, "Clients")) return fail("a click on \"Clients\" did not put it on the canvas");
        FormRec& form = FormsTable[static_cast<size_t>(d.FormFormI)];
        // The grid low on the form, where the height a new grid gets would
        // reach below it.
        int16_t before = form.elementCount;
        name = "Team";
        placeWithTool(d, 1, "elmc5", QPoint(300, form.designHeight - 700));
        shot("s23-design-new-grid");
        if (form.elementCount != before + 1 || form.elements[static_cast<size_t>(before)].kind != ekRelGrid)
            return fail("no grid was placed");
        const ElementRec& g = form.elements[static_cast<size_t>(before)];
        grid = QRect(g.left, g.top, g.width, g.height);
        page = QRect(0, 0, form.designWidth, form.designHeight);
        gridRoom = form.designWidth - g.left - kFormEdgeMargin;
        // The combo where it has room to its right.
        before = form.elementCount;
        name = "Payment";
        const QPoint free = emptySpot(form, 3000, 300);
        if (free.x() < 0) return fail("no free place for the combo");
        placeWithTool(d, 2, "elmb1", free);
        shot("s23-design-new-combo");
        if (form.elementCount != before + 1 || form.elements[static_cast<size_t>(before)].kind != ekCombo)
            return fail("no combo was placed");
        comboWidth = form.elements[static_cast<size_t>(before)].width;
        d.close();
        idle();
    });
    EXPECT_TRUE(runDesigner(walk)) << "the designer did not open";
    answers.onWindow = nullptr;
    ASSERT_TRUE(failures.empty()) << failures;
    EXPECT_TRUE(page.contains(grid)) << "the grid (" << grid.x() << ", " << grid.y() << ", " << grid.width() << " x "
                                     << grid.height() << ") sticks out of the form " << page.width() << " x "
                                     << page.height();
    EXPECT_EQ(grid.width(), std::min(kWidestNewGrid, gridRoom)) << "the grid is not as wide as the form leaves";
    EXPECT_GT(comboWidth, 1000) << "the combo kept the width of a new element";

    // The record form shows the longest value whole in the combo's box.
    ASSERT_TRUE(acc::reopenDatabase());
    ASSERT_TRUE(showFirstRecord(QStringLiteral("Clients")));
    const Field payment = fieldOf(*frMainHost(), "Payment");
    auto* combo = dynamic_cast<QComboBox*>(payment.control);
    ASSERT_NE(combo, nullptr) << "the record form shows no Payment combo";
    const int at = combo->findText(QString::fromStdString(longest));
    ASSERT_GE(at, 0) << "the combo does not offer " << longest;
    combo->setCurrentIndex(at);
    idle();
    shot("s23-record-new-combo");
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.currentText = combo->currentText();
    const QRect box = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const int needed = combo->fontMetrics().horizontalAdvance(QString::fromStdString(longest));
    EXPECT_GE(box.width(), needed) << "\"" << longest << "\" needs " << needed << " px, the box shows " << box.width();
}

// ---- The Common page of a grid ----------------------------------------------------------

// Orders' translators grid selected in the designer: its Common page keeps
// the Border caption greyed with no list beside it and the font greyed, as
// the help says (a grid draws its own frame and font); the help also says
// what a link's right-click row offers.
TEST(Accept, S22DesignGridCommonPageAsTheHelpSays) {
    std::string failures;
    bool borderGreyed = false, borderListHidden = false, fontGreyed = false;
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        if (!openOnCanvas(d, "Orders")) {
            failures = "a click on \"Orders\" did not put it on the canvas";
            return;
        }
        const FormRec& form = FormsTable[static_cast<size_t>(d.FormFormI)];
        const ElementRec* grid = nullptr;
        for (int i = 0; i < form.elementCount; ++i)
            if (form.elements[static_cast<size_t>(i)].kind == ekRelGrid) grid = &form.elements[static_cast<size_t>(i)];
        if (!grid) {
            failures = "Orders has no grid";
            return;
        }
        edSelectElementList({*grid});
        idle();
        if (!acc::clickPage(d, "comm")) {
            failures = "the Common page does not open";
            return;
        }
        shot("s22-design-grid-common");
        borderGreyed = d.BorderLab.isVisible() && !d.BorderLab.isEnabled();
        borderListHidden = !d.BorderCombo.isVisible();
        fontGreyed = !d.FontLab.isEnabled();
    });
    EXPECT_TRUE(runDesigner(walk)) << "the designer did not open";
    ASSERT_TRUE(failures.empty()) << failures;
    EXPECT_TRUE(borderGreyed && borderListHidden && fontGreyed);
    const std::string page = acc::helpPageText("forms_designer.htm");
    EXPECT_NE(page.find("keeps its caption, greyed, with no box beside it"), std::string::npos) << page;
    EXPECT_NE(page.find("offers the same choices for every kind of link"), std::string::npos) << page;
}

// ---- New elements show their names; keys act on the selection ------------------------

// The name typed for the next element made with a tool (the InputForm
// that asks it answered with name), until the returned guard goes.
struct NameNextElement {
    explicit NameNextElement(std::string name) : name_(std::move(name)) {
        acc::AnswerEverything::current().onWindow = [this](QWidget& window) {
            if (auto* input = dynamic_cast<InputForm*>(&window)) {
                input->Text1.setFocus();
                input->Text1.selectAll();
                QTest::keyClicks(&input->Text1, QString::fromStdString(name_));
                input->OkButt.click();
            }
        };
    }
    ~NameNextElement() { acc::AnswerEverything::current().onWindow = nullptr; }
    std::string name_;
};

// The element of the designed form named name (nullptr none).
const ElementRec* designedElement(DesignerForm& d, const std::string& name) {
    const FormRec& form = FormsTable[static_cast<size_t>(d.FormFormI)];
    for (int i = 0; i < form.elementCount; ++i)
        if (form.elements[static_cast<size_t>(i)].name == name) return &form.elements[static_cast<size_t>(i)];
    return nullptr;
}

// A check box "Certified" placed on Clients is wide enough for its box and
// its whole name, in the designer and on the record form.
TEST(Accept, S29DesignNewCheckBoxShowsItsWholeName) {
    roomOnClients();
    NameNextElement naming("Certified");
    std::string failures;
    int wanted = 0, had = 0;
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        if (!openOnCanvas(d, "Clients")) {
            failures = "a click on \"Clients\" did not put it on the canvas";
            return;
        }
        placeWithTool(d, 2, "elmb4", emptySpot(FormsTable[static_cast<size_t>(d.FormFormI)], 2500, 400));
        shot("s29-design-new-check-box");
        const ElementRec* made = designedElement(d, "Certified");
        if (!made) {
            failures = "no check box was placed";
            return;
        }
        const int16_t at = frElIndex(made->id, FormsTable[static_cast<size_t>(d.FormFormI)]);
        CheckBox* box = d.SomeFlag.find(frCtlIndex(d.FormFormI, kElFlag, at));
        if (!box) {
            failures = "the check box has no control on the canvas";
            return;
        }
        wanted = box->sizeHint().width();
        had = box->width();
    });
    EXPECT_TRUE(runDesigner(walk)) << "the designer did not open";
    ASSERT_TRUE(failures.empty()) << failures;
    EXPECT_GE(had, wanted) << "the check box cuts its name (" << had << " of " << wanted << " pixels)";
}

// With an element selected on the canvas the arrow keys move it one grid
// step; with the focus on the property panel's page list, the Delete key
// deletes it as the Edit menu's Delete does.
TEST(Accept, S29DesignArrowsMoveAndDeleteRemovesTheSelection) {
    roomOnClients();
    std::string failures;
    QPoint before, afterRight, afterDown;
    bool gone = false;
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        if (!openOnCanvas(d, "Clients")) {
            failures = "a click on \"Clients\" did not put it on the canvas";
            return;
        }
        // A shape, made without questions, deleted without one.
        const int16_t count = FormsTable[static_cast<size_t>(d.FormFormI)].elementCount;
        placeWithTool(d, 5, "elmb11", emptySpot(FormsTable[static_cast<size_t>(d.FormFormI)], 1500, 1500));
        const FormRec& made = FormsTable[static_cast<size_t>(d.FormFormI)];
        if (made.elementCount != count + 1) {
            failures = "no shape was placed";
            return;
        }
        const int32_t id = made.elements[static_cast<size_t>(count)].id;
        const auto place = [&] {
            const FormRec& form = FormsTable[static_cast<size_t>(d.FormFormI)];
            const int16_t at = frElIndex(id, form);
            return at < 0 ? QPoint(-1, -1)
                          : QPoint(form.elements[static_cast<size_t>(at)].left, form.elements[static_cast<size_t>(at)].top);
        };
        before = place();
        d.BackPic.setFocus();
        idle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        idle();
        afterRight = place();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        idle();
        afterDown = place();
        shot("s29-design-arrows");
        d.ElPropList.setFocus();
        idle();
        QTest::keyClick(&d.ElPropList, Qt::Key_Delete);
        idle();
        gone = frElIndex(id, FormsTable[static_cast<size_t>(d.FormFormI)]) < 0;
    });
    EXPECT_TRUE(runDesigner(walk)) << "the designer did not open";
    ASSERT_TRUE(failures.empty()) << failures;
    const int32_t stepX = edGridStep(ProgramOptions.gridx), stepY = edGridStep(ProgramOptions.gridy);
    // A place is kept in whole pixels: within a pixel (15 twips) of the step.
    const auto near = [](QPoint a, QPoint b) { return std::abs(a.x() - b.x()) < 15 && std::abs(a.y() - b.y()) < 15; };
    EXPECT_TRUE(near(afterRight, before + QPoint(stepX, 0)))
        << "Right did not move the shape one grid step: " << before.x() << " to " << afterRight.x();
    EXPECT_TRUE(near(afterDown, before + QPoint(stepX, stepY)))
        << "Down did not move the shape one grid step: " << before.y() << " to " << afterDown.y();
    EXPECT_TRUE(gone) << "Delete with the page list focused left the shape";
    const std::string page = acc::helpPageText("forms_designer.htm");
    EXPECT_NE(page.find("The arrow keys move it one grid step"), std::string::npos) << page;
}

// "Choose a form" opens on its first form, chosen: OK is enabled and Return
// takes it.
TEST(Accept, S29ChooseAFormStartsOnTheFirstFormChosen) {
    bool okEnabled = false, chosen = false;
    std::string first;
    acc::PathResponder path({"SelectFieldForm"});
    path.expect("SelectFieldForm", [&](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        idle();
        shot("s29-choose-a-form");
        okEnabled = f.OkButt.isEnabled();
        chosen = !f.lv1.selectedItems().isEmpty();
        first = f.lv1.Key(0);
        f.lv1.setFocus();
        QTest::keyClick(&f.lv1, Qt::Key_Return);
        idle();
        if (f.isVisible()) f.cancel();
    });
    const int32_t id = suPickForm(-1, "", "");
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(okEnabled) << "OK is greyed before a click";
    EXPECT_TRUE(chosen) << "no form is chosen at the start";
    EXPECT_EQ(first.size() > 4 ? first.substr(4) : first, std::to_string(id)) << "Return did not take the first form";
}

// A country typed into the Clients' Country list (its values sorted
// ascending, new values allowed) is listed in its sorted place among the
// values, before "Add a value...".
TEST(Accept, S29ComboTypedValueTakesItsSortedPlace) {
    ASSERT_TRUE(showFirstRecord(QStringLiteral("Clients")));
    const Field country = fieldOf(*frMainHost(), "Country");
    auto* combo = qobject_cast<ComboBox*>(country.control);
    ASSERT_NE(combo, nullptr) << "Clients has no Country list";
    combo->setFocus();
    idle();
    ASSERT_NE(combo->lineEdit(), nullptr) << "the Country list takes no typed value";
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("Japan"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Tab);
    idle();
    shot("s29-combo-typed-value");
    std::vector<std::string> items;
    for (int i = 0; i < combo->ListCount(); ++i) items.push_back(combo->List(i));
    std::string listed;
    for (const std::string& item : items) listed += item + " | ";
    const auto at = [&](const std::string& text) {
        return static_cast<int>(std::find(items.begin(), items.end(), text) - items.begin());
    };
    ASSERT_LT(at("Japan"), static_cast<int>(items.size())) << listed;
    EXPECT_EQ(at("Japan"), at("Italy") + 1) << listed;
    EXPECT_EQ(at("Spain"), at("Japan") + 1) << listed;
    EXPECT_EQ(items.back(), txtGet(5465, 0)) << listed;
}

// A new back colour for Clients in the form's panel: its check box
// "Regular client", made in the form's colour, takes the new one with it
// and shows no rectangle of the old colour on the form.
TEST(Accept, S29DesignCheckBoxFollowsTheFormsBackColour) {
    std::string failures;
    int32_t formColour = -1, boxColour = -2, before = -3;
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        if (!openOnCanvas(d, "Clients")) {
            failures = "a click on \"Clients\" did not put it on the canvas";
            return;
        }
        const ElementRec* box = designedElement(d, "Regular client");
        if (!box) {
            failures = "Clients has no check box";
            return;
        }
        const int32_t id = box->id;
        before = box->backColour;
        edSelectElement(-1, 0);
        idle();
        d.ColPic1.SetBackColor(0xC0FFFF);  // light yellow (BGR)
        // Choosing the check box stores the form's panel.
        edSelectElementList({*box});
        idle();
        shot("s29-design-check-box-colour");
        const FormRec& form = FormsTable[static_cast<size_t>(d.FormFormI)];
        formColour = form.backColour;
        const int16_t at = frElIndex(id, form);
        if (at >= 0) boxColour = form.elements[static_cast<size_t>(at)].backColour;
    });
    EXPECT_TRUE(runDesigner(walk)) << "the designer did not open";
    ASSERT_TRUE(failures.empty()) << failures;
    ASSERT_EQ(formColour, 0xC0FFFF) << "the form did not take the colour";
    EXPECT_EQ(boxColour, formColour) << "the check box kept its colour " << before;
}

}  // namespace
