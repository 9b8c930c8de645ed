// The writers of a typed name, each run with five names (Polish, Greek,
// Japanese, a Latin name with letters code page 1252 holds, a name with an
// emoji) in a copy of the demo database in code page 1252 and in one
// converted to Unicode text. After the write the database is closed and
// opened again and the stored bytes are read:
//
//   writer                          1252                      Unicode
//   report style name (editor)      fits: kept; else refused  kept
//   report item text (editor)       fits: kept; else refused  kept
//   new-database wizard's names     kept (the new database    kept
//                                   stores Unicode text)
//
// A refused name is told with the letters named, stays in its box as it was
// pasted, and leaves the stored text as it was; the same name pasted into a
// second item is told again. The wizard's names go to the database it
// makes, never through the open database's character set.
#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/codec.h"
#include "core/partext.h"
#include "dbadmin/dbunicode.h"
#include "demowin_fixture.h"
#include "dialogs/inputdlg.h"
#include "dialogs/selectfield.h"
#include "forms/formglobals.h"
#include "fake_services.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/model.h"
#include "reports/areaform.h"
#include "reports/areaprops.h"
#include "reports/repmodel.h"
#include "ui_harness.h"
#include "wizards/newdbpage.h"
#include "wizards/wizform.h"

namespace kzmtest {
namespace {

const QString kNames[] = {QString::fromUtf8("Łódź Żółć"), QString::fromUtf8("Ελένη Παπαδοπούλου"),
                          QString::fromUtf8("東京都 山田太郎"), QString::fromUtf8("Zoë Ørsted"),
                          QString::fromUtf8("Café ☕")};

// The refusal's words (text 8190).
constexpr const char* kRefusal = "The character set of this database has no";

size_t refusals(const FakeMessageBox& box) {
    size_t n = 0;
    for (const RecordedMessage& m : box.messages()) n += m.text.find(kRefusal) != std::string::npos ? 1 : 0;
    return n;
}

// A name pasted over a box's text, as a user pastes it.
void paste(QLineEdit& box, const QString& text) {
    box.setFocus();
    box.selectAll();
    box.insert(text);
}

class NameWritersTest : public DemoWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    bool unicode() const { return GetParam(); }
    const char* store() const { return unicode() ? "Unicode" : "code page 1252"; }

    MainForm& open() {
        copyDemo(unicode() ? "writers-unicode.zqd" : "writers-1252.zqd");
        MainForm& m = start();
        if (unicode()) {
            FakeMessageBox box;
            box.expect("Convert this database", vbYes);
            box.expect("now stores Unicode", vbOK);
            RecordNow = RecordRec{};
            EXPECT_TRUE(dpConvertToUnicode());
        }
        EXPECT_EQ(codecIsUnicode(), unicode());
        return m;
    }
    // Closes the database and opens path again.
    void reopen(const QString& path) {
        ASSERT_TRUE(neCloseDB());
        FakeMessageBox box;
        box.answerAllWithDefault();
        neLoadDB(path, 0, "", "");
        ASSERT_FALSE(NoDatabaseOpen);
        ASSERT_EQ(codecIsUnicode(), unicode()) << path.toStdString();
    }
    // Whether the open database holds every letter of name.
    static bool fits(const QString& name) { return codecUnfit(name).isEmpty(); }
    // The bytes the open database stores for name.
    static std::string bytesOf(const QString& name) { return codecFromQString(name); }
};

// Tools > Report styles...: each name pasted into the Name box of the first
// style and into the Text box of two labels of its record area, then the
// editor closed (it saves the head).
TEST_P(NameWritersTest, TheReportStyleEditorKeepsOrRefusesEachName) {
    MainForm& m = open();
    if (HasFatalFailure()) return;
    for (const QString& name : kNames) {
        const std::string at = std::string(store()) + ", " + name.toStdString();
        SCOPED_TRACE(at);
        const bool fit = fits(name);
        int32_t styleId = 0, areaId = 0, firstId = 0, secondId = 0;
        std::string oldName, oldFirst, oldSecond;
        FakeMessageBox box;
        box.answerAllWithDefault();
        ScriptedModals modals;
        modals.expect("AreaForm", [&](QWidget& w) {
            auto& f = static_cast<AreaForm&>(w);
            styleId = f.Rep().id;
            oldName = f.Rep().name;
            // The style's name.
            paste(f.RepNameText, name);
            EXPECT_EQ(f.RepNameText.text(), name) << "the Name box does not keep what was pasted";
            EXPECT_EQ(f.Rep().name, fit ? bytesOf(name) : oldName);
            EXPECT_EQ(refusals(box), fit ? 0u : 1u) << "the style's name";
            // Two labels of the area in edit, one after the other.
            std::vector<int32_t> labels;
            for (int32_t i = 0; i < f.ArWork.itemCount && labels.size() < 2; ++i)
                if (f.ArWork.items[static_cast<size_t>(i)].kind == kRepItemText) labels.push_back(i);
            ASSERT_EQ(labels.size(), 2u) << "the area in edit has no two labels";
            areaId = f.ArWork.id;
            for (size_t k = 0; k < labels.size(); ++k) {
                f.ElNow = labels[k];
                f.ShowElProps();
                ReportItem& item = f.ArWork.items[static_cast<size_t>(labels[k])];
                (k == 0 ? firstId : secondId) = item.id;
                (k == 0 ? oldFirst : oldSecond) = ParGet(item.props, "text");
                paste(f.Panel->taTextText, name);
                EXPECT_EQ(f.Panel->taTextText.text(), name) << "label " << k << ": the Text box does not keep it";
                EXPECT_EQ(ParGet(item.props, "text"), fit ? bytesOf(name) : (k == 0 ? oldFirst : oldSecond))
                    << "label " << k;
                EXPECT_EQ(refusals(box), fit ? 0u : 2u + k) << "label " << k << ": the refusal is not told";
            }
            f.close();
            if (!fit) {
                // Closing with a refused text in a box keeps the editor
                // open, says why once more and drops nothing typed.
                EXPECT_TRUE(f.isVisible()) << "the editor closed and dropped what was typed";
                EXPECT_EQ(refusals(box), 4u);
                EXPECT_EQ(f.RepNameText.text(), name);
                // The user puts the texts back; now it closes.
                f.RepNameText.SetText(oldName);
                f.Panel->taTextText.SetText(oldSecond);
                f.close();
            }
            EXPECT_FALSE(f.isVisible());
        });
        m.mnuDesigner.Item(4).trigger();
        modals.verifyAllConsumed();
        if (HasFatalFailure()) return;
        reopen(db_);
        if (HasFatalFailure()) return;
        const std::string expected = fit ? bytesOf(name) : oldName;
        bool styleFound = false;
        for (int32_t r = 0; r < ReportTemplateList.count; ++r)
            if (const ReportTemplate& t = ReportTemplateList.items[static_cast<size_t>(r)]; t.id == styleId) {
                styleFound = true;
                EXPECT_EQ(t.name, expected) << "the style's name after reopening";
            }
        EXPECT_TRUE(styleFound);
        const std::optional<int32_t> area = repAreaIndex(areaId);
        ASSERT_TRUE(area.has_value());
        for (const ReportItem& item : ReportAreaList.items[static_cast<size_t>(*area)].items) {
            if (item.id == firstId) EXPECT_EQ(ParGet(item.props, "text"), fit ? bytesOf(name) : oldFirst);
            if (item.id == secondId) EXPECT_EQ(ParGet(item.props, "text"), fit ? bytesOf(name) : oldSecond);
        }
    }
}

// File > New database with the wizard, started from the open copy: a type
// of the user's own named with the first name and one text field named with
// each name. The new database stores Unicode text, so every name is kept,
// whatever the open database's character set.
TEST_P(NameWritersTest, TheNewDatabaseWizardWritesWithTheNewDatabasesLetters) {
    MainForm& m = open();
    if (HasFatalFailure()) return;
    const QString path = QDir(QFileInfo(db_).absolutePath()).filePath(unicode() ? "made-u.zqd" : "made-1252.zqd");
    const QString typeName = QString::fromUtf8("Kontakty ") + kNames[0];
    FakeMessageBox box;
    box.answerAllWithDefault();
    ScriptedModals modals;
    modals.expect(kWizardObjectName, [&](QWidget& w) {
        auto& f = static_cast<WizardForm&>(w);
        auto& p = *static_cast<NewDbPage*>(f.Page());
        f.NextButt.Press();
        p.NewDBCheck0.SetValue(1);
        p.checkClicked();
        paste(p.NewDbFormText, typeName);
        f.NextButt.Press();
        EXPECT_EQ(f.WizStepI, 2) << "the type's name was refused";
        // The step names the type with its letters.
        EXPECT_TRUE(p.NewDBLab[4].text().contains(typeName)) << p.NewDBLab[4].text().toStdString();
        for (const QString& name : kNames) {
            modals.expect("SelectFieldForm", [](QWidget& w2) {
                auto& list = static_cast<SelectFieldForm&>(w2);
                list.lv1.Select(0);
                list.OkButt.Press();
            });
            modals.expect("InputForm", [&name](QWidget& w2) {
                auto& input = static_cast<InputForm&>(w2);
                paste(input.Text1, name);
                input.OkButt.Press();
                if (input.isVisible()) {
                    ADD_FAILURE() << name.toStdString() << ": the new field's name was refused";
                    input.CancelButt.Press();
                }
            });
            p.NewDBButt[2].Press();
        }
        f.NextButt.Press();
        p.setPath(path);
        f.FinButt.Press();
        EXPECT_FALSE(f.isVisible());
        if (f.isVisible()) f.CancelButt.Press();
    });
    m.mnuNewDbWizard->trigger();
    modals.verifyAllConsumed();
    EXPECT_EQ(refusals(box), 0u) << "a name the new database holds was refused";
    ASSERT_FALSE(NoDatabaseOpen);
    ASSERT_EQ(QFileInfo(DbPath).absoluteFilePath(), QFileInfo(path).absoluteFilePath());
    ASSERT_TRUE(neCloseDB());
    {
        FakeMessageBox again;
        again.answerAllWithDefault();
        neLoadDB(path, 0, "", "");
    }
    ASSERT_FALSE(NoDatabaseOpen);
    ASSERT_TRUE(codecIsUnicode());
    ASSERT_GE(Head.formCount, 1);
    const FormRec& form = FormsTable[1];
    EXPECT_EQ(form.name, typeName.toStdString()) << store();
    for (const QString& name : kNames) {
        bool field = false, label = false;
        for (const ElementRec& e : form.elements) {
            field = field || e.name == name.toStdString();
            label = label || e.name == (name + ":").toStdString();
        }
        EXPECT_TRUE(field) << store() << ": no field named " << name.toStdString();
        EXPECT_TRUE(label) << store() << ": no label " << name.toStdString() << ":";
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, NameWritersTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Unicode") : std::string("CodePage1252");
                         });

}  // namespace
}  // namespace kzmtest
