// Acceptance checks of the form designer's editing commands as a user meets
// them on the demo's "Clients" form: the Delete key deletes the selected
// element with the same question as Edit > Delete (and leaves a key typed
// into the name box to that box); a field copied and pasted with Ctrl+C and
// Ctrl+V gets a free name; a rubber-band selection keeps the Edit menu's
// text colour, font and alignment enabled and they change every member.
// Each check closes the designer, closes and reopens the database and reads
// what was stored. Each runs in its own run of the program (CTest entries
// acceptance.w5_dsedit_*); see docs/acceptance.md.
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "designer/band.h"
#include "designer/designerform.h"
#include "designerwalk.h"
#include "forms/elsetup.h"
#include "harness.h"
#include "layout.h"
#include "loopwait.h"
#include "mainwin/mainform.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "records/formlookups.h"
#include "responder.h"
#include "steps.h"
#include "ui/geometry.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

// The index of the element of form named name of kind, -1 when none.
int indexOf(const FormRec& form, const std::string& name, int16_t kind) {
    for (int i = 0; i < form.elementCount; ++i) {
        const ElementRec& e = form.elements[static_cast<size_t>(i)];
        if (e.name == name && e.kind == kind) return i;
    }
    return -1;
}

int countOf(const FormRec& form, const std::string& name, int16_t kind) {
    int n = 0;
    for (int i = 0; i < form.elementCount; ++i) {
        const ElementRec& e = form.elements[static_cast<size_t>(i)];
        if (e.name == name && e.kind == kind) ++n;
    }
    return n;
}

FormRec& clientsForm() { return FormsTable[static_cast<size_t>(acc::formSlotNamed("Clients"))]; }

// Opens the designer from the Tools menu and runs walk on it with
// "Clients" clicked in the forms tree; the walk's failures are collected.
void designClients(std::string& failures, const std::function<void(DesignerForm&)>& walk) {
    const int32_t clients = acc::formSlotNamed("Clients");
    acc::DesignerWalk designer([&](DesignerForm& d) {
        idle();
        for (int i = 1; i <= d.FormsList.NodeCount(); ++i) {
            const TreeNode node = d.FormsList.NodeAt(i);
            if (node.Text() == "Clients")
                QTest::mouseClick(d.FormsList.viewport(), Qt::LeftButton, {}, d.FormsList.NodeRectPx(node).center());
        }
        idle();
        if (d.FormFormI != clients) {
            failures += "\na click on \"Clients\" did not put it on the canvas";
            return;
        }
        walk(d);
        d.close();
        idle();
    });
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Form designer...")});
    if (!entry) {
        failures += "\nno Tools > Form designer...";
        return;
    }
    acc::prepareMenu(*mainWindow().mnuMod);
    entry->trigger();
    idle();
    if (!designer.walked) failures += "\nthe designer did not open";
}

// A click on the element's control on the canvas, as a user selects it.
bool clickElement(DesignerForm& d, const std::string& name, int16_t kind) {
    const int i = indexOf(clientsForm(), name, kind);
    Control* c = i >= 0 ? frElObj(d, i) : nullptr;
    if (!c || !c->widget().isVisible()) return false;
    QTest::mouseClick(&c->widget(), Qt::LeftButton, {}, QPoint(4, 4));
    // The panel follows the selection on the designer's timer: on a busy
    // machine that takes longer than a fixed pause.
    kzmtest::waitLooping(kzmtest::waitName(), [&] { return d.NameTxt.Text() == name; }, 2000);
    return true;
}

// A key pressed as a user does: it goes to the widget with the focus.
void pressKey(DesignerForm& d, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &d, key, mods);
    idle();
}

// The messages seen since the last clear, one per line.
std::string messagesSeen(const acc::AnswerEverything& answers) {
    std::string out;
    for (const acc::ModalSeen& s : answers.seen)
        if (s.message) out += s.text + "\n";
    return out;
}

// The Delete key on the selected element: a table of what a user does and
// what must follow. The rows run in order on one opening of the designer.
TEST(Accept, W5DseditDeleteKey) {
    struct Case {
        const char* what;
        const char* name;        // the element clicked
        int16_t kind;
        bool typeInNameBox;      // End then Delete typed into the name box
        int answer;              // to the question (0: none expected)
        bool gone;               // the element deleted
    };
    const Case cases[] = {
        {"a label goes without a question", "Notes", ekLabel, false, 0, true},
        {"a field asks first; Cancel keeps it", "Notes", ekMultiLine, false, vbCancel, false},
        {"a field asks first; OK deletes it", "Notes", ekMultiLine, false, vbOK, true},
        {"Delete typed into the name box stays in the box", "Contact person", ekText, true, 0, false},
        {"after the name box, a click on a label and Delete delete it", "Contact person", ekLabel, false, 0,
         true},
    };
    std::string failures;
    const auto fail = [&](const std::string& f) { failures += "\n" + f; };
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    designClients(failures, [&](DesignerForm& d) {
        for (const Case& c : cases) {
            const int before = countOf(clientsForm(), c.name, c.kind);
            if (before != 1) {
                fail(std::string(c.what) + ": the form has no one such element to start from");
                continue;
            }
            if (!clickElement(d, c.name, c.kind)) {
                fail(std::string(c.what) + ": the element does not show on the canvas");
                continue;
            }
            if (d.NameTxt.Text() != c.name) fail(std::string(c.what) + ": the click did not select it");
            answers.clear();
            answers.messageAnswer = c.answer;
            if (c.typeInNameBox) {
                d.NameTxt.setFocus(Qt::MouseFocusReason);
                QTest::mouseClick(&d.NameTxt, Qt::LeftButton);
                idle();
                QTest::keyClick(&d.NameTxt, Qt::Key_End);
                QTest::keyClick(&d.NameTxt, Qt::Key_Delete);
                idle();
                if (d.NameTxt.Text() != c.name) fail(std::string(c.what) + ": the name box reads " + d.NameTxt.Text());
            } else {
                pressKey(d, Qt::Key_Delete);
                // The key's command runs on the designer's timer.
                const std::string question = glReplaceAll(txtGet(670, 0), "[*]", c.name);
                kzmtest::waitLooping(
                    kzmtest::waitName(),
                    [&] {
                        if (c.answer != 0) return messagesSeen(answers).find(question.substr(0, question.find('?'))) != std::string::npos;
                        return countOf(clientsForm(), c.name, c.kind) == 0;
                    },
                    3000);
                idle();
            }
            answers.messageAnswer = 0;
            shot(std::string("w5-dsedit-delete-") + std::to_string(&c - cases));
            const std::string asked = messagesSeen(answers);
            const std::string question = glReplaceAll(txtGet(670, 0), "[*]", c.name);
            if (c.answer != 0 && asked.find(question.substr(0, question.find('?'))) == std::string::npos)
                fail(std::string(c.what) + ": the question was not asked; seen: " + asked);
            if (c.answer == 0 && !asked.empty()) fail(std::string(c.what) + ": a message was shown: " + asked);
            const int after = countOf(clientsForm(), c.name, c.kind);
            if (c.gone != (after == 0)) fail(std::string(c.what) + ": the element is " + (after ? "still there" : "gone"));
        }
    });
    EXPECT_TRUE(failures.empty()) << failures;
    ASSERT_TRUE(acc::reopenDatabase());
    // Each element as the last row on it left it.
    const FormRec& form = clientsForm();
    for (const Case& c : cases) {
        const Case* last = &c;
        for (const Case& later : cases)
            if (&later > &c && later.kind == c.kind && std::string(later.name) == c.name) last = &later;
        EXPECT_EQ(countOf(form, c.name, c.kind), last->gone ? 0 : 1) << "after reopening: " << c.what;
    }
}

// Ctrl+C and Ctrl+V on a field: the copy gets a free name, and the names of
// the form's fields stay unique; so after reopening.
TEST(Accept, W5DseditPastedFieldGetsAFreeName) {
    std::string failures;
    const auto fail = [&](const std::string& f) { failures += "\n" + f; };
    const std::vector<std::string> expected = {"Contact person 2", "Contact person 3"};
    designClients(failures, [&](DesignerForm& d) {
        if (!clickElement(d, "Contact person", ekText)) return fail("\"Contact person\" does not show");
        pressKey(d, Qt::Key_C, Qt::ControlModifier);
        for (const std::string& name : expected) {
            pressKey(d, Qt::Key_V, Qt::ControlModifier);
            shot("w5-dsedit-pasted-" + name);
            if (d.NameTxt.Text() != name) fail("the pasted field is selected as \"" + d.NameTxt.Text() + "\", not " + name);
        }
        // What the panel shows is what the element holds.
        for (const std::string& name : expected)
            if (countOf(clientsForm(), name, ekText) != 1) fail("the form holds no one text field " + name);
    });
    EXPECT_TRUE(failures.empty()) << failures;
    ASSERT_TRUE(acc::reopenDatabase());
    const FormRec& form = clientsForm();
    EXPECT_EQ(countOf(form, "Contact person", ekText), 1);
    for (const std::string& name : expected) EXPECT_EQ(countOf(form, name, ekText), 1) << name;
    std::vector<std::string> names;
    for (int i = 0; i < form.elementCount; ++i)
        if (neElementHoldsData(form.elements[static_cast<size_t>(i)], false))
            names.push_back(codecLower(form.elements[static_cast<size_t>(i)].name));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "two fields share a name";
}

// Opens the designer's Edit menu from its menu bar, as a click does.
QMenu* openEditMenu(DesignerForm& d) {
    const QRect title = d.MenuBar.actionGeometry(d.mnuFrEdit->menuAction());
    QTest::mouseClick(&d.MenuBar, Qt::LeftButton, {}, title.center());
    idle();
    return d.mnuFrEdit->isVisible() ? d.mnuFrEdit : nullptr;
}

// A click on an item of an open menu.
void clickItem(QMenu& menu, QAction& item) {
    QTest::mouseMove(&menu, menu.actionGeometry(&item).center());
    idle();
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(&item).center());
    idle();
}

// A rubber band over elements of "Clients": the Edit menu keeps Text
// colour, Font and Alignment enabled, and each applies to every member.
TEST(Accept, W5DseditGroupTextColourFontAlignment) {
    std::string failures;
    const auto fail = [&](const std::string& f) { failures += "\n" + f; };
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    const QColor red(200, 0, 0);
    answers.onWindow = [&](QWidget& window) {
        idle();
        shot("w5-dsedit-group-dialog");
        if (auto* font = qobject_cast<QFontDialog*>(&window)) {
            QFont chosen(QStringLiteral("Liberation Serif"));
            chosen.setPointSize(14);
            chosen.setBold(true);
            font->setCurrentFont(chosen);
            font->accept();
        } else if (auto* colour = qobject_cast<QColorDialog*>(&window)) {
            colour->setCurrentColor(red);
            colour->accept();
        }
    };
    std::vector<int32_t> members;
    designClients(failures, [&](DesignerForm& d) {
        FormRec& form = clientsForm();
        // A band over the form's first three fields.
        int32_t l = 1 << 30, t = 1 << 30, r = 0, b = 0;
        int fields = 0;
        for (int i = 0; i < form.elementCount && fields < 3; ++i) {
            const ElementRec& e = form.elements[static_cast<size_t>(i)];
            if (!neElementHoldsData(e, false)) continue;
            ++fields;
            l = std::min(l, e.left), t = std::min(t, e.top);
            r = std::max(r, e.left + e.width), b = std::max(b, e.top + e.height);
        }
        const QPoint from(l / TwipsPerPixel + 1, t / TwipsPerPixel + 1), to(r / TwipsPerPixel - 1, b / TwipsPerPixel - 1);
        const int32_t sheet = form.sheetCount > 0 ? form.sheets[0].id : 0;
        for (const ElementRec& e : edBandElements(form, sheet, from.x() * TwipsPerPixel, from.y() * TwipsPerPixel,
                                                  (to.x() - from.x()) * TwipsPerPixel,
                                                  (to.y() - from.y()) * TwipsPerPixel))
            members.push_back(e.id);
        QTest::mousePress(&d.MainPic, Qt::LeftButton, {}, from);
        idle();
        QTest::mouseMove(&d.MainPic, from + QPoint(8, 8));
        QTest::mouseMove(&d.MainPic, to);
        idle();
        QTest::mouseRelease(&d.MainPic, Qt::LeftButton, {}, to);
        idle();
        if (!d.msSelPic.isVisible() || d.msList.ListCount() != static_cast<int>(members.size()) || members.size() < 2)
            return fail("the band did not select the " + std::to_string(members.size()) + " elements under it");
        // The menu as it opens.
        QMenu* menu = openEditMenu(d);
        shot("w5-dsedit-group-edit-menu");
        if (!menu) return fail("the Edit menu did not open");
        if (!d.mnuEpMisc->Item(0).isEnabled()) fail("Text colour is greyed for the group");
        if (!d.mnuEpFont->isEnabled()) fail("Font is greyed for the group");
        if (!d.mnuEpTextA->isEnabled()) fail("Alignment is greyed for the group");
        // Alignment > Right.
        clickItem(*menu, *d.mnuEpTextA->menuAction());
        if (!d.mnuEpTextA->isVisible()) {
            menu->close();
            return fail("the Alignment submenu did not open");
        }
        clickItem(*d.mnuEpTextA, d.mnuEpTextA2->Item(1));
        shot("w5-dsedit-group-aligned");
        // Font..., then Text colour.
        if ((menu = openEditMenu(d))) clickItem(*menu, *d.mnuEpFont);
        if ((menu = openEditMenu(d))) clickItem(*menu, d.mnuEpMisc->Item(0));
        shot("w5-dsedit-group-styled");
        for (const int32_t id : members) {
            const ElementRec& e = form.elements[static_cast<size_t>(frElIndex(id, form))];
            if (e.alignment != 1) fail("\"" + e.name + "\" is not right-aligned");
            if (e.font.name != "Liberation Serif" || e.font.size != 14 || !e.font.bold)
                fail("\"" + e.name + "\" did not take the font: " + e.font.name);
            if (e.foreColour != 200) fail("\"" + e.name + "\" did not take the colour");
        }
    });
    answers.onWindow = nullptr;
    EXPECT_TRUE(failures.empty()) << failures;
    ASSERT_TRUE(acc::reopenDatabase());
    const FormRec& form = clientsForm();
    for (const int32_t id : members) {
        const int16_t i = frElIndex(id, form);
        ASSERT_GE(i, 0);
        const ElementRec& e = form.elements[static_cast<size_t>(i)];
        EXPECT_EQ(e.alignment, 1) << e.name;
        EXPECT_EQ(e.font.name, "Liberation Serif") << e.name;
        EXPECT_EQ(e.font.size, 14) << e.name;
        EXPECT_TRUE(e.font.bold) << e.name;
        EXPECT_EQ(e.foreColour, 200) << e.name;
    }
}

}  // namespace
