// The formula editor on the real main window and a copy of the demo
// database to which the test adds a formula field ("Weekly rate") to the
// Translators form, as the program's element routines make one: a
// double-click on the field of a shown record opens the editor, a field
// comes from the field menu and a function from the math menu, Save stores
// the formula into every record of the form and OK closes; the records then
// compute their values. Then the save entries on real records: the main
// grid's selection of another form's records or of no rows stores nothing,
// and Yes on OK in the designer's mode stores into all records of the form;
// a new records' default the disk refuses is told in one plain sentence.
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include "core/partext.h"
#include "core/textable.h"
#include "demowin_fixture.h"
#include "fulldisk.h"
#include "persist/storewatch.h"
#include "fake_services.h"
#include "designer/codeform.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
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
#include "sheets/gridlists.h"
#include "testtime.h"
#include "ui/controls.h"
#include "ui/menukeys.h"
#include "ui_harness.h"

namespace {

constexpr const char* kFieldName = "Weekly rate";

int32_t formNamed(const std::string& name) {
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == name) return i;
    return 0;
}

// Chooses the visible item captioned caption of a popped-up menu.
void chooseItem(QWidget& w, const std::string& caption) {
    auto& menu = static_cast<QMenu&>(w);
    QAction* found = nullptr;
    for (QAction* a : menu.actions())
        if (a->isVisible() && a->isEnabled() && uiTextWithoutGivenKey(*a).toStdString() == caption) found = a;
    menu.hide();
    ASSERT_NE(found, nullptr) << caption;
    found->trigger();
}

// The ids of the stored records of form position formPos.
std::vector<int32_t> recordsOf(int32_t formPos) {
    std::vector<int32_t> ids;
    RecordWalker walker;
    glNextRecordWalk(walker, kMainFolderId, true);
    for (RecordRec r = glNextRecordWalk(walker, 0, true); r.id != -1; r = glNextRecordWalk(walker, 0, true))
        if (r.formId == FormsTable[static_cast<size_t>(formPos)].id) ids.push_back(r.id);
    return ids;
}

// Every row of the list selected, as a user's Ctrl+A selects them.
void selectAllRows(Grid& grid) {
    GridStore& m = grid.Model();
    m.ClearSelection();
    if (m.RowIndexCount() > m.HeaderRows()) m.AddSelection(m.HeaderRows(), m.RowIndexCount() - 1);
}

RecordRec loaded(int32_t id) {
    RecordRec r;
    neLoadAdRec(id, r, false, false);
    return r;
}

class CodeFormDemoTest : public kzmtest::DemoWindowTest {
protected:
    void TearDown() override {
        codeUnloadForm();
        DemoWindowTest::TearDown();
    }

    // Adds the formula field to the Translators form below its last
    // element, as the designer's element creation makes a text field of the
    // formula kind, and stores the forms.
    void addFormulaField() {
        translators_ = formNamed("Translators");
        ASSERT_GT(translators_, 0);
        FormRec& form = FormsTable[static_cast<size_t>(translators_)];
        const auto p = form.elementCount;
        int32_t bottom = 0;
        for (int16_t i = 0; i < p; ++i) {
            const ElementRec& e = form.elements[static_cast<size_t>(i)];
            bottom = std::max(bottom, e.top + e.height);
        }
        neInitNewElement(static_cast<int16_t>(translators_ - 1), p, ekText);
        form.elementCount = static_cast<int16_t>(p + 1);
        // The element slots the forms hold after loading: no spare ones.
        form.elements.resize(static_cast<size_t>(form.elementCount));
        ElementRec& el = form.elements[static_cast<size_t>(p)];
        el.name = kFieldName;
        el.top = bottom + 120;
        ParSet(el.props, "ttype", "2");
        form.designHeight = std::max<int32_t>(form.designHeight, el.top + el.height + 300);
        fieldId_ = el.id;
        rateId_ = 0;
        for (const ElementRec& e : form.elements)
            if (e.name == "Rate per page" && e.kind == ekText) rateId_ = e.id;  // not its caption
        ASSERT_GT(rateId_, 0);
        neSaveForms();
    }

    // The field's value as the record shows it, by record id.
    std::map<int32_t, std::string> shownValues() {
        std::map<int32_t, std::string> out;
        for (int32_t id : recordsOf(translators_)) out[id] = adGetFieldValue(loaded(id), fieldId_, 0, 0, {});
        return out;
    }
    // The value each record should compute with the formula rate * 10 + 4.
    std::map<int32_t, std::string> expectedValues() {
        std::map<int32_t, std::string> out;
        for (int32_t id : recordsOf(translators_))
            out[id] = std::to_string(std::stoi(adGetData(loaded(id), rateId_)) * 10 + 4);
        return out;
    }
    int elementIndexOfField() const {
        const FormRec& form = FormsTable[static_cast<size_t>(translators_)];
        for (size_t i = 0; i < form.elements.size(); ++i)
            if (form.elements[i].id == fieldId_) return static_cast<int>(i);
        return -1;
    }

    int32_t translators_ = 0;
    int32_t fieldId_ = 0;
    int32_t rateId_ = 0;
};

TEST_F(CodeFormDemoTest, AFormulaWrittenInTheEditorIsSavedIntoEveryRecord) {
    copyDemo("codeform.zqd");
    MainForm& m = start();
    addFormulaField();
    ASSERT_TRUE(openFolder("Translators"));
    ASSERT_EQ(ShownFormI, translators_);
    Control* box = frElObj(m, elementIndexOfField());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->widget().isVisible());
    const int32_t shownId = RecordNow.id;
    ASSERT_GT(shownId, 0);

    kzmtest::ScriptedModals modals;
    std::vector<std::string> saveEntries;
    int32_t stored = -1;
    modals.expect("CodeForm", [&](QWidget& w) {
        auto& f = static_cast<CodeForm&>(w);
        EXPECT_EQ(f.CodeMode, kCodeModeField);
        EXPECT_EQ(f.codeText(), "");
        // A field from the field menu, typed operators, a function from the
        // math menu (inserted at the timer's next tick) and its argument.
        modals.expect("mnuE", [](QWidget& menu) { chooseItem(menu, "Rate per page"); });
        QTest::mouseClick(&f.EButt, Qt::LeftButton);
        EXPECT_EQ(f.codeText(), "[Rate per page]");
        QTest::keyClicks(&f.CodeText, "*10+");
        modals.expect("mnuTip0", [](QWidget& menu) { chooseItem(menu, "Square root"); });
        QTest::mouseClick(&f.F0Butt, Qt::LeftButton);
        QTest::qWaitFor([&] { return f.codeText() == "[Rate per page]*10+sqrt()"; }, kzmtest::scaledMs(1000));
        EXPECT_EQ(f.codeText(), "[Rate per page]*10+sqrt()");
        QTest::keyClicks(&f.CodeText, "16");
        EXPECT_EQ(f.codeText(), "[Rate per page]*10+sqrt(16)");
        EXPECT_EQ(f.FuncNameSS, "sqrt");
        // Save into every record of the form.
        modals.expect("mnuSave", [&](QWidget& menu) {
            for (QAction* a : static_cast<QMenu&>(menu).actions())
                if (a->isVisible()) saveEntries.push_back(uiTextWithoutGivenKey(*a).toStdString());
            chooseItem(menu, txtGet(1140, 3));
        });
        QTest::mouseClick(&f.OkButt, Qt::LeftButton);
        stored = f.savedCount();
        QTest::mouseClick(&f.RealOkButt, Qt::LeftButton);
    });
    QTest::mouseDClick(&box->widget(), Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents();
    modals.verifyAllConsumed();

    EXPECT_EQ(saveEntries.size(), 4u);
    const std::vector<int32_t> ids = recordsOf(translators_);
    EXPECT_EQ(stored, static_cast<int32_t>(ids.size()));
    EXPECT_FALSE(codeForm().isVisible());
    EXPECT_EQ(codeForm().CancelButt.Tag, "");
    // Every record holds the formula and shows its own computed value.
    for (int32_t id : ids)
        EXPECT_EQ(neMathValueText(adGetData(loaded(id), fieldId_)), "[Rate per page]*10+sqrt(16)") << id;
    EXPECT_EQ(shownValues(), expectedValues());
    // The record's box shows its value when the record is shown again (the
    // acceptance check sees it at once on the running program).
    ASSERT_EQ(RecordNow.id, shownId);
    ASSERT_TRUE(openFolder("Clients"));
    ASSERT_TRUE(openFolder("Translators"));
    box = frElObj(m, elementIndexOfField());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(static_cast<TextBox&>(*box).Text(), expectedValues()[RecordNow.id]) << "shown again";
}

TEST_F(CodeFormDemoTest, SaveEntriesOnRealRecords) {
    copyDemo("codesave.zqd");
    MainForm& m = start();
    addFormulaField();
    const std::map<int32_t, std::string> before = shownValues();
    const std::string value = neMakeMathValue("[Rate per page]*10+sqrt(16)", CompiledFormula{});
    CodeForm& f = codeForm();
    f.prepare(CodeFormRequest{value, fieldId_, translators_ - 1, kCodeModeField});
    ASSERT_EQ(f.codeText(), "[Rate per page]*10+sqrt(16)");
    // Save, then the entry chosen from its menu.
    kzmtest::ScriptedModals modals;
    const auto saveInto = [&](int entry) {
        modals.expect("mnuSave", [entry](QWidget& menu) { chooseItem(menu, txtGet(1140, static_cast<int16_t>(entry))); });
        f.saveClick();
        modals.verifyAllConsumed();
    };

    // The main grid lists another form's records: selected, they are
    // passed over.
    ASSERT_TRUE(openFolder("Clients"));
    selectAllRows(m.MainGrid);
    ASSERT_FALSE(grSelectedRecordIds(m.MainGrid, true).empty());
    const int32_t clients = formNamed("Clients");
    ASSERT_FALSE(recordsOf(clients).empty());
    const auto clientsUntouched = [&] {
        for (int32_t id : recordsOf(clients)) EXPECT_EQ(adGetData(loaded(id), fieldId_), "") << id;
    };
    for (int entry : {1, 2}) {
        SCOPED_TRACE(entry);
        saveInto(entry);
        EXPECT_EQ(f.savedCount(), 0);
    }
    clientsUntouched();
    // No rows: nothing counted.
    m.MainGrid.Model().RemoveAllRows();
    ASSERT_TRUE(grSelectedRecordIds(m.MainGrid, true).empty());
    saveInto(1);
    EXPECT_EQ(f.savedCount(), 0);
    EXPECT_EQ(shownValues(), before);
    EXPECT_FALSE(f.UpdatingPic.isVisibleTo(&f));
    EXPECT_TRUE(f.isEnabled());

    // The Translators rows selected: stored into those records.
    ASSERT_TRUE(openFolder("Translators"));
    selectAllRows(m.MainGrid);
    saveInto(1);
    EXPECT_EQ(f.savedCount(), static_cast<int32_t>(recordsOf(translators_).size()));
    EXPECT_EQ(shownValues(), expectedValues());

    // In the designer's mode OK asks; Yes stores the new formula into every
    // record of the form, and records of other forms keep theirs.
    f.prepare(CodeFormRequest{value, fieldId_, translators_ - 1, kCodeModeDesigner});
    f.CodeText.SetText("[Rate per page]*100");
    f.show();
    kzmtest::FakeMessageBox box;
    box.expect(txtGet(1141, 0), vbYes);
    f.okClick();
    box.verifyAllConsumed();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.savedCount(), static_cast<int32_t>(recordsOf(translators_).size()));
    EXPECT_EQ(neMathValueText(f.Tag), "[Rate per page]*100");
    for (int32_t id : recordsOf(translators_)) {
        const RecordRec r = loaded(id);
        EXPECT_EQ(adGetFieldValue(r, fieldId_, 0, 0, {}), std::to_string(std::stoi(adGetData(r, rateId_)) * 100));
    }
    clientsUntouched();
}

// The default for new records (the forms) that the disk refuses (full):
// one plain sentence, never the store's box; the editor stays open and
// usable with the formula; with room again the same save is stored.
TEST_F(CodeFormDemoTest, ANewRecordsDefaultTheDiskRefusesIsToldOnce) {
    copyDemo("codefull.zqd");
    start();
    if (!acc::fullDiskStandInsBound()) GTEST_SKIP() << "the full-disk stand-ins are not bound";
    struct Room {
        ~Room() { acc::setFullDiskFolder({}); }
    } room;
    addFormulaField();
    std::string code = "1";
    while (code.size() < 6000) code += "+1";
    CodeForm& f = codeForm();
    f.prepare(CodeFormRequest{neMakeMathValue(code, CompiledFormula{}), fieldId_, translators_ - 1, kCodeModeField});
    f.show();
    const auto fileBytes = [] {
        QFile file(QString::fromStdString(Head.dbPath));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = fileBytes();
    kzmtest::FakeMessageBox box;
    box.answerAllWithDefault();
    acc::setFullDiskFolder(
        QFileInfo(QFileInfo(QString::fromStdString(Head.dbPath)).canonicalFilePath()).absolutePath().toStdString());
    f.saveEntry(0);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, neChangeFailureText(StoreChangeKind::SaveForms, ENOSPC, Head.dbPath));
    EXPECT_TRUE(fileBytes() == before) << "the file changed on the full disk";
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.isEnabled());
    EXPECT_EQ(f.codeText(), code);
    acc::setFullDiskFolder({});
    f.saveEntry(0);
    EXPECT_EQ(box.messages().size(), 1u) << "a save with room said something";
    EXPECT_FALSE(fileBytes() == before) << "the save with room was not stored";
    f.hide();
}

}  // namespace
