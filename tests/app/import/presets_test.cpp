// Presets: Save's keys, the first id on an old head, Load's question,
// applying a preset whose table or record type is gone, the record-set
// target, the full list, choosing and deleting by direction, and a run
// through the action "import" without the window.
#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/parampick.h"
#include "dialogs/selectfield.h"
#include "fake_services.h"
#include "forms/formglobals.h"
#include "grids/gridstore.h"
#include "import/imform.h"
#include "import/presets.h"
#include "import_fixture.h"
#include "persist/model.h"
#include "ui_harness.h"
#include "views/dbcmds.h"

namespace {

using kzmtest::ImportTest;

// Fixture that builds presets as text, puts them straight into Head and scripts the list dialog,
// so that a test sets up its stored presets without going through the window's Save. Answers for a
// dialog are queued before the call that opens it.
class PresetTest : public ImportTest {
protected:
    // Goes through iePresetText, so the text has the program's own layout; a test then bends
    // single keys with ParSet. The defaults are table "t", the form at FormsTable position 1 and a
    // map of one column to Name.
    std::string preset(bool isImport, int32_t id, const std::string& name, const std::string& file = "/f.db",
                       const std::string& root = "3") {
        ImportPreset p;
        p.isImport = isImport;
        p.id = id;
        p.name = name;
        p.file = file;
        p.table = "t";
        p.root = root;
        p.formId = FormsTable[1].id;
        p.map = {elementId("Clients", "Name")};
        return iePresetText(p);
    }
    void setPresets(const std::vector<std::string>& texts) {
        // Only the count is reset: old texts stay in their slots until an append writes over them.
        // A failed ASSERT here leaves this helper alone, not the test that called it.
        Head.presetCount = 0;
        for (const std::string& t : texts) ASSERT_TRUE(iePresetAppend(t));
    }
    // The next list dialog: its item keys are reported and the key chosen.
    void chooseKey(const std::string& key, std::vector<std::string>* offered = nullptr) {
        // The lambda runs later, when the dialog opens, so key is captured by value; offered is a
        // plain pointer and the caller's vector must still exist by then.
        modals.expect("SelectFieldForm", [key, offered](QWidget& d) {
            auto& f = static_cast<SelectFieldForm&>(d);
            if (offered)
                for (int i = 0; i < f.lv1.Count(); ++i) offered->push_back(f.lv1.Key(i));
            // The item keys are "ffff" followed by the preset's id, so "ffff6" picks the preset
            // with id 6.
            f.lv1.Select(f.lv1.IndexOfKey(key));
            f.OkButt.Press();
        });
    }
    // Whether text n/line was shown (its part before any "[*]").
    bool shown(int16_t n, int16_t line) {
        std::string t = txtGet(n, line);
        // Cutting at "[*]" drops the place that is filled in at run time, together with what
        // follows it; a text without "[*]" stays whole, since find then gives npos. All messages
        // recorded in box() are searched, not just the newest.
        t = t.substr(0, t.find("[*]"));
        for (const auto& m : box().messages())
            if (m.text.find(t) != std::string::npos) return true;
        return false;
    }
    kzmtest::ScriptedModals modals;
};

TEST_F(PresetTest, SaveWritesEveryKeyAndTheFirstIdOnAnOldHeadIsTwo) {
    Head.presetCount = 0;
    Head.presetCounter = 1;  // as read from a head without the list
    const QString db = makeDb("p.db", {"CREATE TABLE t (a TEXT, b TEXT, c TEXT)", "INSERT INTO t VALUES ('1','2','3')"});
    ImForm& w = openWindow(true, db, "t");
    chooseForm(w, "Clients");
    // Map counts columns from 0, so this maps the second column, b. In the saved text from_to_id1
    // holds the element while from_to_id0 and from_to_id2 stay "0".
    w.Map[1] = elementId("Clients", "Name");
    w.ClearCheck.SetValue(1);
    input().answer("Mine");
    w.SavePreset();
    ASSERT_EQ(input().asked().size(), 1u);
    EXPECT_EQ(input().asked()[0].defaultText, "p.db: Clients");
    EXPECT_TRUE(shown(353, 2));
    ASSERT_EQ(Head.presetCount, 1);
    const std::string& p = Head.presets[0];
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"isimport", "True"}, {"id", "2"}, {"name", "Mine"}, {"file", db.toStdString()}, {"table", "t"},
        {"root", std::to_string(RootNow.id)}, {"form", std::to_string(FormsTable[1].id)}, {"clear", "1"},
        {"no_complete_msg", "0"}, {"use_script", "0"}, {"script", ""}, {"from_to_idn", "3"},
        {"from_to_id0", "0"}, {"from_to_id1", std::to_string(elementId("Clients", "Name"))}, {"from_to_id2", "0"}};
    // at keeps the place of the key before, so a key found earlier in the text fails the order
    // check.
    size_t at = 0;
    for (const auto& [key, value] : keys) {
        EXPECT_EQ(ParGet(p, key), value) << key;
        const size_t pos = p.find(key);
        EXPECT_GE(pos, at) << key << " out of order";
        at = pos;
    }
    // from_to_idn is 3, so the numbered keys run from 0 to 2 and a fourth must be missing.
    EXPECT_EQ(ParGet(p, "from_to_id3"), "");
    // The counter went from 1 to 2 and the preset has id 2: it holds the last id given, not the
    // next free one.
    EXPECT_EQ(Head.presetCounter, 2);

    // A full list saves nothing.
    setPresets(std::vector<std::string>(kPresetSlots, preset(true, 9, "x")));
    w.SavePreset();
    EXPECT_TRUE(shown(353, 3));
    EXPECT_EQ(Head.presetCount, kPresetSlots);
    EXPECT_FALSE(iePresetAppend("more"));
    input().verifyAllConsumed();
}

TEST_F(PresetTest, LoadAsksOnlyForAnotherFileOfTheSameEnding) {
    const QString db = makeDb("same.db", {"CREATE TABLE t (a TEXT)", "INSERT INTO t VALUES ('1')"});
    struct Case {
        const char* what;
        std::string presetFile;
        bool asks;
    };
    const std::string open = db.toStdString();
    std::string upper = open;
    // toupper is undefined for negative values, which a plain char above 127 can have, hence the
    // cast to unsigned char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The path as a whole is compared without regard to case, the ending with it: other.DB and
    // other.db3 both count as another ending than .db and bring no question.
    const Case cases[] = {
        {"another file, same ending", files_.path().toStdString() + "/other.db", true},
        {"the same file in other letters", upper, false},
        {"another ending", files_.path().toStdString() + "/other.db3", false},
        {"same three letters in other case", files_.path().toStdString() + "/other.DB", false},
    };
    for (const Case& c : cases) {
        setPresets({preset(true, 5, "five", c.presetFile)});
        ImForm& w = openWindow(true, db, "t");
        chooseKey("ffff5");
        // Messages pile up over the cases, so only those after this count belong to the present
        // load.
        const size_t before = box().messages().size();
        w.LoadPreset();
        bool asked = false;
        for (size_t i = before; i < box().messages().size(); ++i)
            asked |= box().messages()[i].text.find("[*]") == std::string::npos &&
                     box().messages()[i].text.find(open) != std::string::npos;
        EXPECT_EQ(asked, c.asks) << c.what;
    }
    modals.verifyAllConsumed();
}

TEST_F(PresetTest, ApplyingKeepsWhatItCanAndRestoresARecordSet) {
    const QString db = makeDb("apply.db", {"CREATE TABLE t (a TEXT, b TEXT)", "INSERT INTO t VALUES ('1','2')"});
    std::string p = preset(false, 7, "gone", db.toStdString(), "rg5");
    ParSet(p, "table", "gone");
    ParSet(p, "form", "999");
    // preset() mapped one column; the count must rise to 2 along with from_to_id1 for the second
    // column to belong to the map.
    ParSet(p, "from_to_idn", "2");
    ParSet(p, "from_to_id1", std::to_string(elementId("Clients", "Name")));
    ParSet(p, "no_complete_msg", "1");
    setPresets({p});
    // No file is given here, so finding "t" in TablesCombo further down shows that ApplyPreset
    // opened the file named in the preset.
    ImForm& w = openWindow(false, QString());
    w.ApplyPreset(0, false);
    EXPECT_TRUE(shown(355, 0));
    EXPECT_TRUE(shown(355, 1));
    bool named = false;
    for (const auto& m : box().messages()) named |= m.text.find("gone") != std::string::npos;
    EXPECT_TRUE(named);
    bool formNamed = false;
    for (const auto& m : box().messages()) formNamed |= m.text.find("999") != std::string::npos;
    EXPECT_TRUE(formNamed);
    // The first table stays chosen and takes the map; the target is the
    // preset's record set.
    EXPECT_EQ(w.TablesCombo.List(w.TablesCombo.ListIndex()), "t");
    EXPECT_EQ(w.Map[1], elementId("Clients", "Name"));
    EXPECT_EQ(w.WhereButt.Tag, "rg5");
    EXPECT_EQ(w.NoMsgCheck.Value(), 1);
    // An import preset's deleted folder leaves the target as it was.
    std::string q = preset(true, 8, "old folder", db.toStdString(), "999999");
    setPresets({q});
    ImForm& imp = openWindow(true, QString());
    // Read before applying, as folder 999999 does not exist and the target must come out
    // unchanged.
    const std::string target = imp.WhereButt.Tag;
    imp.ApplyPreset(0, false);
    EXPECT_EQ(imp.WhereButt.Tag, target);
}

TEST_F(PresetTest, ChooseAndDeleteByDirection) {
    setPresets({preset(true, 3, "in A"), preset(false, 4, "out B"), preset(true, 6, "in C")});
    // Only the other direction: 354/1 and the default.
    std::vector<std::string> offered;
    chooseKey("ffff6", &offered);
    // The default 3 is passed in and 6 comes back, so the result is the user's choice.
    EXPECT_EQ(iePresetChoose(true, 3), 6);
    EXPECT_EQ(offered, (std::vector<std::string>{"ffff3", "ffff6"}));
    // The parameter picker chooses presets of kind 107 (export) the same way.
    std::string context, label;
    chooseKey("ffff4");
    EXPECT_EQ(paramPickHooks().pickParamValue(107, "0", "", context, label), "4");
    // Shortening the count hides the second and third preset without erasing them. Only an import
    // preset is left, so choosing an export preset gives back the default 11 with message 354/1;
    // setting the count to 3 again brings both back.
    Head.presetCount = 1;
    EXPECT_EQ(iePresetChoose(false, 11), 11);
    EXPECT_TRUE(shown(354, 1));
    Head.presetCount = 3;
    // Deleting ticks both import presets; the export preset stays.
    modals.expect("SelectFieldForm", [](QWidget& d) {
        auto& f = static_cast<SelectFieldForm&>(d);
        GridStore& m = f.ListGrid.Model();
        // If the row count is wrong, this ASSERT leaves the lambda before OK is pressed.
        ASSERT_EQ(m.DataRows(), 2);
        // Data rows count from 1, and column 1 holds the tick.
        for (int32_t r = 1; r <= 2; ++r) m.SetCell(r, 1, GridValue(int32_t{1}));
        f.OkButt.Press();
    });
    iePresetDelete(true);
    ASSERT_EQ(Head.presetCount, 1);
    // The export preset stood in slot 1; after the deletion it has moved up to slot 0, leaving no
    // gap.
    EXPECT_EQ(ParGet(Head.presets[0], "name"), "out B");
    modals.verifyAllConsumed();
}

TEST_F(PresetTest, TheImportActionRunsAPresetWithoutTheWindow) {
    const QString db = makeDb("nop.db", {"CREATE TABLE t (a TEXT)", "INSERT INTO t VALUES ('x1')",
                                         "INSERT INTO t VALUES ('x2')"});
    const int32_t clients = folderId("Clients");
    std::string p = preset(true, 12, "again", db.toStdString(), std::to_string(clients));
    ParSet(p, "no_complete_msg", "1");
    setPresets({p});
    // "12" is the preset's id. The action gives the number of imported records as text, here "2"
    // for the two rows of the table.
    const std::string result = bbRunActionLine(bbBuildActionLine("import", {"", "12", "nop", ""}), RecordNow,
                                               nullptr, -1);
    EXPECT_EQ(result, "2");
    // The folder starts with three records: 3 + 2 = 5. The second run below adds the same two rows
    // again and makes 7.
    EXPECT_EQ(recordIds(clients).size(), 5u);
    EXPECT_FALSE(ieImportForm().isVisible());
    EXPECT_EQ(commandHooks().externalCount(true), 2);
    // The folder command gives the count.
    EXPECT_EQ(cmdImportExternal("", 12, false), 2);
    EXPECT_EQ(recordIds(clients).size(), 7u);
}

}  // namespace
