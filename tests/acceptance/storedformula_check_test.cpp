// Acceptance check that a formula field computed and stored with the record
// is no damage: the Tools menu's "Form designer...", the "Clients" form, the
// formula tool and a click on the canvas (the name and the formula typed
// into their windows), then Add > Clients and a name typed and saved, the
// database closed and opened again from the recent files: the new client
// shows without a word of damage, and Check finds none. See
// docs/acceptance.md.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "designer/codeform.h"
#include "designer/designerform.h"
#include "designerwalk.h"
#include "dialogs/inputdlg.h"
#include "forms/formglobals.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/dbdamage.h"
#include "persist/dbfilecheck.h"
#include "persist/dbopen.h"
#include "persist/mathvalue.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "responder.h"
#include "steps.h"
#include "ui/geometry.h"

namespace {

using acc::idle;
using acc::mainWindow;
using acc::shot;

TEST(Accept, StoredFormulaFieldIsNoDamage) {
    mainWindow();
    const int32_t clients = acc::formSlotNamed("Clients");
    ASSERT_GT(clients, 0);
    std::string failures;
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    bool named = false, formulaTyped = false;
    answers.onWindow = [&](QWidget& window) {
        if (auto* input = dynamic_cast<InputForm*>(&window); input && !named) {
            named = true;
            input->Text1.setFocus();
            QTest::keyClicks(&input->Text1, QStringLiteral("Double discount"));
            idle();
            input->OkButt.click();
            idle();
        } else if (auto* code = dynamic_cast<CodeForm*>(&window); code && !formulaTyped) {
            formulaTyped = true;
            code->CodeText.setFocus();
            code->CodeText.selectAll();
            QTest::keyClick(&code->CodeText, Qt::Key_Delete);
            QTest::keyClicks(&code->CodeText, QStringLiteral("2*3"));
            idle();
            shot("stored-formula-typed");
            acc::click(code->RealOkButt);
            idle();
        }
    };
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        acc::clickFormInTree(d, "Clients");
        idle();
        if (d.FormFormI != clients) return void(failures += "\n\"Clients\" is not on the canvas");
        // The formula tool makes a field computed and stored with the record.
        QTest::mouseClick(d.EditorBar[0].ButtonWidget("elma3"), Qt::LeftButton);
        idle();
        QTest::mouseClick(&d.MainPic, Qt::LeftButton, {}, QPoint(uiTwipsToPx(2400), uiTwipsToPx(3600)));
        idle();
        shot("stored-formula-placed");
        d.close();
        idle();
    });
    const bool opened = acc::openDesigner(walk);
    answers.onWindow = nullptr;
    ASSERT_TRUE(opened) << "the designer did not open";
    ASSERT_TRUE(named) << "the field's name was not asked" << failures;
    int32_t field = 0;
    const FormRec& form = FormsTable[static_cast<size_t>(clients)];
    for (int i = 0; i < form.elementCount; ++i)
        if (form.elements[static_cast<size_t>(i)].name == "Double discount") field = form.elements[static_cast<size_t>(i)].id;
    ASSERT_GT(field, 0) << "no field \"Double discount\" on Clients" << failures;

    // A new client, named and saved.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    QAction* add = acc::menuItem({QStringLiteral("Add"), QStringLiteral("Clients")});
    ASSERT_NE(add, nullptr);
    add->trigger();
    idle();
    const int32_t created = RecordNow.id;
    ASSERT_GT(created, 0) << "no new record is shown after Add > Clients";
    QWidget* box = QApplication::focusWidget();
    ASSERT_NE(box, nullptr) << "no field has the focus after Add > Clients";
    QTest::keyClicks(box, QStringLiteral("Formula Kunde"));
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    idle();
    shot("stored-formula-client");
    RecordRec stored;
    neLoadAdRec(created, stored, true, true);
    EXPECT_TRUE(neIsMathValue(adGetData(stored, field))) << "the new client holds no stored formula value";

    // Closed and opened again: shown without a word of damage, and Check
    // finds none.
    ASSERT_TRUE(acc::reopenDatabase());
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    shot("stored-formula-reopened");
    EXPECT_FALSE(neOpenedDatabaseDamaged()) << "the new client was called damaged";
    const DbCheckFindings checked = dpCheckFile(DbPath, {});
    EXPECT_TRUE(checked.readable && checked.damaged.empty()) << dpCheckSummary(checked);
    EXPECT_TRUE(failures.empty()) << failures;
}

}  // namespace
