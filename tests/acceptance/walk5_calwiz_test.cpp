// Acceptance checks of the calendar folder's month picker and the new-form
// wizard as a user meets them: Add > Special folder > Calendar on the open
// orders shows the picker beside the calendar at its natural height, also
// after reopening; the form designer's new-form button runs the wizard,
// whose second step shows its texts and its frame whole, and the Tasks
// template makes a form whose "Due date" is a date field: a date typed into
// the new folder's record shows as the short date and is stored as a date,
// also after reopening. See docs/acceptance.md.
#include <QComboBox>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/codec.h"
#include "core/datetext.h"
#include "core/partext.h"
#include "designer/designerform.h"
#include "designerwalk.h"
#include "dialogs/selectfield.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "props/optionsform.h"
#include "records/fieldvalues.h"
#include "responder.h"
#include "forms/selectroot.h"
#include "steps.h"
#include "ui/calendar.h"
#include "ui/controls.h"
#include "wizards/newformpage.h"
#include "wizards/wizform.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

// What is wrong with the month picker beside the calendar ("" nothing):
// it shows, at the page's top, at its natural height (not stretched over
// the page), right of the calendar.
std::string pickerFaults(const std::string& when) {
    MainForm& m = acc::mainWindow();
    const DatePicker& picker = m.xDates();
    if (!picker.isVisible()) return "\n" + when + ": the month picker is not shown";
    std::string out;
    const int natural = picker.minimumSizeHint().height();
    if (picker.height() != natural)
        out += "\n" + when + ": the picker is " + std::to_string(picker.height()) + " px tall, its month needs " +
               std::to_string(natural);
    if (picker.y() != 0) out += "\n" + when + ": the picker does not start at the page's top";
    if (picker.height() >= m.xCal.height()) out += "\n" + when + ": the picker is as tall as the calendar";
    if (m.xCal.geometry().right() > picker.geometry().left())
        out += "\n" + when + ": the calendar reaches under the picker";
    return out;
}

}  // namespace

TEST(Accept, W5CalendarPickerKeepsItsNaturalHeight) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QAction* special = acc::menuItem({QStringLiteral("Add"), QStringLiteral("Special folder"), QStringLiteral("Calendar")});
    ASSERT_TRUE(special && special->isEnabled()) << "Add > Special folder shows no Calendar item";

    acc::PathResponder path;
    acc::pickText(path, "Records of a folder...");
    acc::pickFolder(path, "Open");
    path.expect("OptionsForm", [](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        idle();
        shot("w5-calendar-properties");
        click(f.OkButt);
    });
    special->trigger();
    idle();
    shot("w5-calendar-folder");
    EXPECT_EQ(path.problems(), "");
    ASSERT_EQ(ParGet(RootNow.props, "root_content_type"), "3");
    ASSERT_TRUE(ACC_EVENTUALLY(m.xCal.isVisible())) << "the calendar folder shows no calendar";
    const std::string folder = RootNow.name;
    std::string faults = pickerFaults("made");

    // A taller window: the picker stays at its height.
    acc::maximiseMain();
    idle();
    faults += pickerFaults("maximised");

    ASSERT_TRUE(acc::reopenDatabase());
    idle();
    ASSERT_TRUE(acc::selectFolder(QString::fromStdString(folder))) << "no folder " << folder << " after reopening";
    idle();
    shot("w5-calendar-reopened");
    faults += pickerFaults("reopened");
    EXPECT_EQ(faults, "");
}

namespace {

// What is wrong with the new-form wizard's second step as shown ("" nothing).
std::string stepFaults(WizardForm& wiz, NewFormPage& page, const std::string& when) {
    std::string out;
    for (const std::string& f : acc::layoutFaults(wiz)) out += "\n" + when + ": layout: " + f;
    for (int i : {2, 4, 5, 6}) {
        const Label& l = page.frLab[i];
        if (l.isVisible() && l.fontMetrics().horizontalAdvance(l.text()) > l.width())
            out += "\n" + when + ": the label \"" + l.text().toStdString() + "\" is cut";
    }
    for (CheckBox* c : {&page.frCheck[0], &page.frCheck[1]})
        if (c->width() < c->sizeHint().width()) out += "\n" + when + ": \"" + c->text().toStdString() + "\" is cut";
    QComboBox& kinds = page.frCombo[1];
    const QString shown = kinds.currentText();
    if (kinds.fontMetrics().horizontalAdvance(shown) + 30 > kinds.width())
        out += "\n" + when + ": the kind of link \"" + shown.toStdString() + "\" is cut";
    // The frame's etched edges lie 2 to 4 pixels inside it: the options
    // panel leaves them free.
    const QRect inner = page.frFrame[2].rect().adjusted(4, 4, -4, -5);
    if (!inner.contains(page.frAdvPic.geometry())) out += "\n" + when + ": the options cover the frame's edges";
    if (page.frFrame[2].geometry() != QRect(QPoint(0, 0), wiz.PageArea.size()))
        out += "\n" + when + ": the frame does not fill the page";
    return out;
}

}  // namespace

TEST(Accept, W5NewFormWizardStepAndTemplateKinds) {
    MainForm& m = acc::mainWindow();
    std::string failures;
    const auto fail = [&failures](const std::string& f) { failures += f; };
    bool finished = false;
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    answers.onWindow = [&](QWidget& window) {
        auto* wiz = dynamic_cast<WizardForm*>(&window);
        if (!wiz || finished) return;
        auto& page = *static_cast<NewFormPage*>(wiz->Page());
        idle();
        shot("w5-wizard-step1");
        for (int i = 1; i <= page.frList1.ItemCount(); ++i) {
            ListItem item = page.frList1.ItemAt(i);
            if (item.Text() != "Tasks") continue;
            page.frList1.SetSelectedItem(item);
            page.templateClicked(item);
        }
        click(wiz->NextButt);
        idle();
        shot("w5-wizard-step2");
        fail(stepFaults(*wiz, page, "step 2"));
        // The link's options: every kind of link shown whole.
        QTest::mouseClick(&page.frCheck[1], Qt::LeftButton, {}, QPoint(8, page.frCheck[1].height() / 2));
        idle();
        if (!page.frCombo[1].isEnabled()) fail("\nthe kinds of link stay disabled after the tick");
        for (int k = 0; k < page.frCombo[1].count(); ++k) {
            page.frCombo[1].setCurrentIndex(k);
            page.setRelationTexts();
            idle();
            shot("w5-wizard-kind" + std::to_string(k));
            fail(stepFaults(*wiz, page, "kind " + std::to_string(k)));
        }
        QTest::mouseClick(&page.frCheck[1], Qt::LeftButton, {}, QPoint(8, page.frCheck[1].height() / 2));
        idle();
        finished = true;
        click(wiz->FinButt);
        idle();
    };
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        QWidget* newForm = d.EditorBar[3].ButtonWidget("fnew");
        if (!newForm) return fail("\nthe designer shows no new-form button");
        QTest::mouseClick(newForm, Qt::LeftButton);
        idle();
        d.close();
        idle();
    });
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Form designer...")});
    ASSERT_NE(entry, nullptr);
    acc::prepareMenu(*m.mnuMod);
    entry->trigger();
    idle();
    answers.onWindow = nullptr;
    EXPECT_TRUE(walk.walked) << "the designer did not open";
    EXPECT_TRUE(finished) << "the wizard did not open";
    EXPECT_EQ(failures, "");

    // The new record type: "Due date" is a date field.
    const int32_t slot = acc::formSlotNamed("Tasks");
    ASSERT_GT(slot, 0) << "no form Tasks was made";
    const FormRec& form = FormsTable[static_cast<size_t>(slot)];
    int16_t due = -1;
    for (int16_t i = 0; i < form.elementCount; ++i)
        if (form.elements[static_cast<size_t>(i)].name == "Due date" && form.elements[static_cast<size_t>(i)].kind != ekLabel)
            due = i;
    ASSERT_GE(due, 0) << "the form has no Due date field";
    EXPECT_EQ(ParGet(form.elements[static_cast<size_t>(due)].props, "ttype"), "3") << "Due date is no date field";
    const int32_t dueId = form.elements[static_cast<size_t>(due)].id;

    // The folder Tasks starts empty; a task added from the Add menu shows a
    // typed date as the short date and stores it as a date.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Tasks"))) << "no folder Tasks";
    idle();
    EXPECT_EQ(RootNow.recordCount, 0) << "the folder Tasks holds a record nobody added";
    QAction* add = nullptr;
    acc::prepareMenu(*m.mnuAdd);
    for (int i = 0; m.mnuAddRec2.Exists(i) && !add; ++i)
        if (m.mnuAddRec2.Item(i).isVisible() && acc::plainCaption(m.mnuAddRec2.Item(i).text()) == QStringLiteral("Tasks"))
            add = &m.mnuAddRec2.Item(i);
    ASSERT_NE(add, nullptr) << "the Add menu offers no Tasks";
    add->trigger();
    idle();
    ASSERT_EQ(m.FormFormI, slot) << "the record of Tasks is not shown";
    Control* control = frElObj(m, due);
    auto* box = control ? dynamic_cast<TextBox*>(&control->widget()) : nullptr;
    ASSERT_NE(box, nullptr) << "the form shows no box for Due date";
    box->setFocus();
    idle();
    box->selectAll();
    const std::string typed = glShortDateText(QDate(2026, 12, 20));
    QTest::keyClicks(box, QString::fromStdString(typed));
    idle();
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    idle();
    shot("w5-tasks-due-date");
    const int32_t record = RecordNow.id;
    {
        RecordRec stored;
        neLoadAdRec(record, stored, true, false);
        EXPECT_EQ(adGetData(stored, dueId), "2026-12-20") << "the due date is not stored as a date";
    }
    EXPECT_EQ(codecFromQString(box->text()), typed);

    ASSERT_TRUE(acc::reopenDatabase());
    idle();
    RecordRec stored;
    neLoadAdRec(record, stored, true, false);
    EXPECT_EQ(adGetData(stored, dueId), "2026-12-20") << "after reopening";
    EXPECT_EQ(adGetFieldValue(stored, dueId, 0, 0, {}), typed) << "the due date shown after reopening";
    const int32_t reopened = acc::formSlotNamed("Tasks");
    ASSERT_GT(reopened, 0);
    EXPECT_EQ(ParGet(FormsTable[static_cast<size_t>(reopened)].elements[static_cast<size_t>(due)].props, "ttype"), "3");
}
