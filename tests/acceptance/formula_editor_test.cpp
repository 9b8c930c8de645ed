// Acceptance check of the formula editor as a user meets it: the demo's
// Translators form is given a formula field ("Weekly rate", made as the
// program's element routines make a text field of the formula kind); a
// double-click on that field of a shown translator opens the editor, a
// field is taken from the field menu and a function from the math menu,
// Save stores the formula into all records of the form and OK closes; the
// form and every translator then show the computed value. See
// docs/acceptance.md.
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/textable.h"
#include "designer/codeform.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/mathvalue.h"
#include "persist/model.h"
#include "persist/newobjects.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/walks.h"
#include "records/fieldvalues.h"
#include "responder.h"
#include "steps.h"
#include "ui/controls.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

// A popup menu: its visible item captioned caption chosen.
std::function<void(QWidget&)> menuChoose(std::string caption, std::string shotName) {
    return [=](QWidget& w) {
        auto& menu = static_cast<QMenu&>(w);
        idle();
        shot(shotName);
        QAction* found = nullptr;
        for (QAction* a : menu.actions())
            if (a->isVisible() && a->isEnabled() && acc::plainCaption(a->text()).toStdString() == caption) found = a;
        menu.hide();
        ASSERT_NE(found, nullptr) << caption;
        found->trigger();
    };
}

int32_t formNamed(const std::string& name) {
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == name) return i;
    return 0;
}

std::vector<RecordRec> recordsOf(int32_t formPos) {
    std::vector<RecordRec> out;
    RecordWalker walker;
    glNextRecordWalk(walker, kMainFolderId, true);
    for (RecordRec r = glNextRecordWalk(walker, 0, true); r.id != -1; r = glNextRecordWalk(walker, 0, true))
        if (r.formId == FormsTable[static_cast<size_t>(formPos)].id) out.push_back(r);
    return out;
}

TEST(Accept, FormulaEditorSavesIntoAllRecords) {
    MainForm& m = acc::mainWindow();
    const int32_t translators = formNamed("Translators");
    ASSERT_GT(translators, 0);
    // The formula field below the form's last element.
    int32_t fieldId = 0, rateId = 0, fieldIndex = 0;
    {
        FormRec& form = FormsTable[static_cast<size_t>(translators)];
        const auto p = form.elementCount;
        int32_t bottom = 0;
        for (int16_t i = 0; i < p; ++i) {
            const ElementRec& e = form.elements[static_cast<size_t>(i)];
            bottom = std::max(bottom, e.top + e.height);
            if (e.name == "Rate per page" && e.kind == ekText) rateId = e.id;  // not its caption
        }
        ASSERT_GT(rateId, 0);
        neInitNewElement(static_cast<int16_t>(translators - 1), p, ekText);
        form.elementCount = static_cast<int16_t>(p + 1);
        // The element slots the forms hold after loading: no spare ones.
        form.elements.resize(static_cast<size_t>(form.elementCount));
        ElementRec& el = form.elements[static_cast<size_t>(p)];
        el.name = "Weekly rate";
        el.top = bottom + 120;
        ParSet(el.props, "ttype", "2");
        form.designHeight = std::max<int32_t>(form.designHeight, el.top + el.height + 300);
        fieldId = el.id;
        fieldIndex = p;
        neSaveForms();
    }
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    idle();
    ASSERT_EQ(ShownFormI, translators);
    Control* box = frElObj(m, fieldIndex);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(ACC_EVENTUALLY(box->widget().isVisible()));
    // The field is the form's last: the form is scrolled down to it, as a
    // user drags the scroll bar.
    if (m.VScroll1.isVisible()) {
        m.VScroll1.setValue(m.VScroll1.maximum());
        idle();
    }
    shot("formula-editor-record");

    const std::string formula = "[Rate per page]*10+sqrt(16)";
    acc::PathResponder path({"CodeForm"});
    std::vector<std::string> faults;
    std::string typed;
    path.expect("CodeForm", [&](QWidget& w) {
        auto& f = static_cast<CodeForm&>(w);
        idle();
        shot("formula-editor-opened");
        faults = acc::layoutFaults(f);
        click(f.EButt);
        QTest::keyClicks(&f.CodeText, QStringLiteral("*10+"));
        click(f.F0Butt);
        idle();
        QTest::keyClicks(&f.CodeText, QStringLiteral("16"));
        idle();
        shot("formula-editor-written");
        typed = f.codeText();
        click(f.OkButt);
        idle();
        shot("formula-editor-saved");
        click(f.RealOkButt);
    });
    path.expect("mnuE", menuChoose("Rate per page", "formula-editor-field-menu"));
    path.expect("mnuTip0", menuChoose("Square root", "formula-editor-math-menu"));
    path.expect("mnuSave", menuChoose(txtGet(1140, 3), "formula-editor-save-menu"));
    const QPoint inBox(5, box->widget().height() / 2);
    QTest::mouseDClick(&box->widget(), Qt::LeftButton, {}, inBox);
    idle();
    shot("formula-editor-done");
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(faults.empty()) << acc::describeFaults("formula editor", faults);
    EXPECT_EQ(typed, formula);

    // Every translator computes its own value; the form shows the shown
    // record's.
    const std::vector<RecordRec> records = recordsOf(translators);
    ASSERT_FALSE(records.empty());
    for (const RecordRec& listed : records) {
        RecordRec r;
        neLoadAdRec(listed.id, r, false, false);
        EXPECT_EQ(neMathValueText(adGetData(r, fieldId)), formula) << r.id;
        const std::string expected = std::to_string(std::stoi(adGetData(r, rateId)) * 10 + 4);
        EXPECT_EQ(adGetFieldValue(r, fieldId, 0, 0, {}), expected) << r.id;
        if (r.id == RecordNow.id) {
            EXPECT_EQ(static_cast<TextBox&>(*box).Text(), expected);
        }
    }
}

}  // namespace
