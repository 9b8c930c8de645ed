// The parameter value picker against the real list window, text-formula
// editor and input dialog, with recording stand-ins of the folder chooser
// and the properties dialog.
//
// Forms (FormsTable position: id "name": elements):
//   1: 3 "Orders": 12 Price (text), 13 Heading (label)
//   2: 4 "Items": 15 Qty (text)
//   3: 12 "Big": 1 Title (text)
//   4: 2 "People": 5 Contacts (multi-relational grid), 6 Name (text)
//   5: 7 "Plain": 1 Caption (label)
//   6: 123456 "Wide": 1 Title (text)
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "tfforms.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "designer/tfform.h"
#include "designer/tfhooks.h"
#include "designer/tfinstall.h"
#include "designer/tfpick.h"
#include "dialogs/filedialogs.h"
#include "dialogs/inputdlg.h"
#include "dialogs/optpages.h"
#include "dialogs/parampick.h"
#include "dialogs/rights.h"
#include "dialogs/selectfield.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "persist/dbclose.h"
#include "persist/model.h"
#include "persist_fixture.h"
#include "testpaths.h"
#include "ui/dialogs.h"
#include "ui_harness.h"

namespace {

using Step = std::function<void(kzmtest::ScriptedModals&, kzmtest::FakeMessageBox&)>;

// The cast is unchecked, so use it only in a handler that waits for "SelectFieldForm".
SelectFieldForm& listOf(QWidget& w) { return static_cast<SelectFieldForm&>(w); }

// The list window: the keys it offered and the one it had selected.
struct ListSeen {
    std::vector<std::string> keys;
    // Empty when the list opened with no row selected.
    std::string selected;
};

// A list answered with OK on key ("" cancels it); what it showed goes to
// seen.
Step list(std::string key, ListSeen* seen = nullptr) {
    // Running a step only queues its handler; the list itself appears later, when the picker opens
    // it. What seen points to must therefore live until then.
    return [key, seen](kzmtest::ScriptedModals& modals, kzmtest::FakeMessageBox&) {
        modals.expect("SelectFieldForm", [key, seen](QWidget& w) {
            SelectFieldForm& f = listOf(w);
            if (seen) {
                // Keys are appended, so a seen used more than once has to be emptied between uses.
                for (int i = 0; i < f.lv1.Count(); ++i) seen->keys.push_back(f.lv1.Key(i));
                const int current = f.lv1.Current();
                seen->selected = current >= 0 ? f.lv1.Key(current) : std::string();
            }
            if (key.empty()) {
                f.CancelButt.Press();
                return;
            }
            f.lv1.Select(f.lv1.IndexOfKey(key));
            f.OkButt.Press();
        });
    };
}

// The text-formula editor: records the text and form it opened with, then
// OK with text (or Cancel when cancel).
struct EditorSeen {
    std::string text;
    // Neither a position nor the -1 of no form, so it shows that no editor has opened.
    int32_t formIndex = -2;
};
// Unlike in list(), seen is written without a test and must not be null.
Step editor(std::string text, EditorSeen* seen, bool cancel = false) {
    return [text, seen, cancel](kzmtest::ScriptedModals& modals, kzmtest::FakeMessageBox&) {
        modals.expect("TFForm", [text, seen, cancel](QWidget& w) {
            auto& f = static_cast<TFForm&>(w);
            // Read before SetText below replaces what the picker passed in.
            seen->text = f.CodeText.Text();
            seen->formIndex = f.formIndex();
            if (cancel) {
                f.CancelButt.Press();
                return;
            }
            f.CodeText.SetText(text);
            f.OkButt.Press();
        });
    };
}

Step message(std::string fragment) {
    return [fragment](kzmtest::ScriptedModals&, kzmtest::FakeMessageBox& box) { box.expect(fragment, vbOK); };
}

// The two-option question answered with option (0 or 1).
Step option(int chosen) {
    // The number is an index into the dialog's option buttons, so 1 picks the second.
    return [chosen](kzmtest::ScriptedModals& modals, kzmtest::FakeMessageBox&) {
        modals.expect("InputForm", [chosen](QWidget& w) {
            auto& f = static_cast<InputForm&>(w);
            f.TValOpt[static_cast<size_t>(chosen)]->setChecked(true);
            f.OkButt.Press();
        });
    };
}

Step saveDialogCancelled() {
    return [](kzmtest::ScriptedModals& modals, kzmtest::FakeMessageBox&) {
        // Rejecting the dialog is what its Cancel does, so no file is chosen or written.
        modals.expect(kSaveDialogObjectName, [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
    };
}

// The properties dialog as the pages see it: records the settings its
// input-record page was opened with and leaves them as they are.
class RecordingOptions final : public OptionsDialogApi {
public:
    explicit RecordingOptions(std::vector<std::string>& log) : log_(log) {}
    bool Visible() const override { return false; }
    // Only remembers the page; ShowModal writes it to the log, so Setup has to come first.
    void Setup(int16_t page) override { page_ = page; }
    void ShowModal() override {
        // Each showing adds exactly two entries, the page with its combo tag and then the
        // settings. A log of size 2 therefore means that the page opened once.
        log_.push_back(std::to_string(page_) + " " + data.InputRecComboTag);
        log_.push_back(data.InputRecParSS);
    }

private:
    std::vector<std::string>& log_;
    int16_t page_ = 0;
};

class TfPickTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
        ASSERT_TRUE(loaded);
        kzmtest::resetPersistModel();
        dialogTargetsReset();
        tfHooksReset();
        tfInstallEditors();
        suInitRights();
        NoDatabaseOpen = false;
        FormsTable.assign(kFormSlots, FormRec{});
        const auto el = tftest::element;
        const auto form = tftest::putForm;
        // Ids do not match positions, for instance id 12 at position 3, so a picker that confuses
        // them gives a wrong result. Form 7 has only a label, for the case without usable fields,
        // and the last id has six digits, for the limit of kind 116.
        form(1, 3, "Orders", {el(12, ekMultiLine, "Price"), el(13, ekLabel, "Heading")});
        form(2, 4, "Items", {el(15, ekMultiLine, "Qty")});
        form(3, 12, "Big", {el(1, ekMultiLine, "Title")});
        form(4, 2, "People", {el(5, ekRelGrid, "Contacts"), el(6, ekMultiLine, "Name")});
        form(5, 7, "Plain", {el(1, ekLabel, "Caption")});
        form(6, 123456, "Wide", {el(1, ekMultiLine, "Title")});
        Head.formCount = 6;
        dialogTargets().createOptionsDialog = [this]() -> std::unique_ptr<OptionsDialogApi> {
            return std::make_unique<RecordingOptions>(optionsLog);
        };
        // Records the folder the chooser was to start from and answers with folderAnswer; an empty
        // folderAnswer counts as a cancel.
        dialogTargets().rootChooser = [this](const RootChooserRequest& r) {
            chooserFrom = r.defRootId;
            RootChooserAnswer a;
            a.rootTag = folderAnswer;
            a.cancelTag = folderAnswer.empty() ? "1" : "";
            return a;
        };
    }
    void TearDown() override {
        suUnloadSelectFieldForm();
        // The recording pages refer to optionsLog, so they go before the fixture does.
        for (auto& d : OptionsDialogs) d.reset();
        dialogTargetsReset();
        paramPickHooksReset();
        tfHooksReset();
        kzmtest::resetPersistModel();
        NoDatabaseOpen = true;
    }

    std::vector<std::string> optionsLog;
    std::string folderAnswer;
    int32_t chooserFrom = -1;
    kzmtest::ScriptedModals modals;
    kzmtest::FakeMessageBox box;
};

TEST_F(TfPickTest, ChoosersByKind) {
    ListSeen formList, kinds, fieldList;
    EditorSeen edited;
    struct Case {
        const char* name;
        int16_t kind;
        std::string value;
        std::string context;
        std::vector<Step> steps;
        std::string result;
    };
    // Kind 108 stores the field before its form: field 15 of form 4 gives "15 4". Kind 116 pads
    // the form id to five characters and puts the formula behind it, so "3" gets four blanks and
    // "12" three, and a six-digit id cannot fit. A cancel at any step keeps the old value, while a
    // kind without a chooser answers with an empty one.
    const Case cases[] = {
        // Forms and fields.
        {"103: a cancel keeps the form", 103, "7", "", {list("", &formList)}, "7"},
        {"108: form, then field", 108, "12 3", "", {list("ffff4"), list("ffff15", &fieldList)}, "15 4"},
        {"108: the form list cancelled", 108, "12 3", "", {list("")}, "12 3"},
        {"108: the field list cancelled", 108, "12 3", "", {list("ffff4"), list("")}, "12 3"},
        {"108: a form without simple fields", 108, "12 3", "", {list("ffff7"), message("")}, "12 3"},
        // A form and its text formula in one value.
        {"116: the formula of form 3 edited for form 12", 116, "3    Total: [Price]", "",
         {list("ffff12"), editor("Sum: [Title]", &edited)}, "12   Sum: [Title]"},
        {"116: the editor cancelled", 116, "3    Total: [Price]", "",
         {list("ffff3"), editor("", &edited, true)}, "3    Total: [Price]"},
        {"116: a six-digit form is refused", 116, "3    Total: [Price]", "",
         {list("ffff123456"), message("more than five digits")}, "3    Total: [Price]"},
        // Record sets.
        {"126: a folder", 126, "9 F 4", "", {list("ffff9", &kinds)}, "9 F 17"},
        {"120: the current record", 120, "2", "", {list("ffff1")}, "1"},
        {"120: the list cancelled", 120, "2", "", {list("")}, "2"},
        {"120: rows selected in a grid", 120, "", "", {list("ffff8"), list("ffff2"), list("ffff5"), option(1)},
         "8 - REL_FORM2 REL_FIELD5 REL_RECSsel"},
        {"120: the question cancelled", 120, "", "", {list("ffff8"), list("ffff2"), list("ffff5"),
         [](kzmtest::ScriptedModals& m, kzmtest::FakeMessageBox&) {
             m.expect("InputForm", [](QWidget& w) { static_cast<InputForm&>(w).CancelButt.Press(); });
         }}, ""},
        // Files.
        {"112: the save dialog cancelled", 112, "/tmp/out.txt", "", {saveDialogCancelled()}, "/tmp/out.txt"},
        // No chooser.
        {"2: nothing", 2, "x", "", {}, ""},
        {"162: nothing", 162, "x", "", {}, ""},
    };
    for (const Case& c : cases) {
        // The steps write through pointers to these four, so they are emptied in place before each
        // case.
        formList = {};
        kinds = {};
        fieldList = {};
        edited = {};
        // For "9 F 4" the chooser starts at folder 4 and answers 17, which gives "9 F 17".
        folderAnswer = c.kind == 126 ? "17" : "";
        // All steps are queued in the order the windows will open, before the picker is called.
        for (const Step& step : c.steps) step(modals, box);
        // The picker takes context and label by reference and may change them, so it works on
        // copies and not on the table.
        std::string context = c.context, label;
        EXPECT_EQ(tfPickParamValue(c.kind, c.value, {}, context, label), c.result) << c.name;
        modals.verifyAllConsumed();
        box.verifyAllConsumed();
        // The old value "7" must be preselected in the list.
        if (c.kind == 103) EXPECT_EQ(formList.selected, "ffff7") << c.name;
        if (c.kind == 126) {
            EXPECT_EQ(kinds.keys, (std::vector<std::string>{"ffff9", "ffff10"})) << c.name;
            EXPECT_EQ(chooserFrom, 4) << c.name;
        }
        // The refused case is left out because its editor never opens, so edited is still blank.
        if (c.kind == 116 && !std::string(c.name).ends_with("refused")) {
            EXPECT_EQ(edited.text, "Total: [Price]") << c.name;
            // The editor works for the newly chosen form, given as a position: id 12 is at 3 and
            // id 3 at 1. The old formula text is passed on even when the form changes.
            EXPECT_EQ(edited.formIndex, c.result.starts_with("12") ? 3 : 1) << c.name;
        }
        if (std::string(c.name) == "108: form, then field") EXPECT_EQ(fieldList.keys, std::vector<std::string>{"ffff15"});
    }
}

// Kind 120 offers every record-set kind in its order, with "..." on those
// that ask more; kind 125 offers three.
TEST_F(TfPickTest, RecordSetListsInOrder) {
    struct Case {
        int16_t kind;
        std::vector<std::string> keys;
    };
    // The order is not numeric: 5 comes after 7 in the long list.
    const Case cases[] = {
        {120, {"ffff0", "ffff1", "ffff2", "ffff3", "ffff4", "ffff6", "ffff7", "ffff5", "ffff8", "ffff9", "ffff10"}},
        {125, {"ffff5", "ffff9", "ffff10"}},
    };
    for (const Case& c : cases) {
        ListSeen seen;
        std::vector<std::string> texts;
        // Written out here because list() does not record the captions, which the check on "..."
        // needs.
        modals.expect("SelectFieldForm", [&](QWidget& w) {
            SelectFieldForm& f = listOf(w);
            for (int i = 0; i < f.lv1.Count(); ++i) {
                seen.keys.push_back(f.lv1.Key(i));
                texts.push_back(f.lv1.Text(i));
            }
            f.CancelButt.Press();
        });
        std::string context, label;
        EXPECT_EQ(tfPickParamValue(c.kind, "1", {}, context, label), "1");
        EXPECT_EQ(seen.keys, c.keys) << c.kind;
        for (size_t i = 0; i < texts.size(); ++i) {
            // Cuts off the four letters of the key: "ffff10" gives 10.
            const int t = std::stoi(c.keys[i].substr(4));
            const bool more = t == 5 || t == 8 || t == 9 || t == 10;
            EXPECT_EQ(texts[i].ends_with("..."), more) << c.kind << " " << texts[i];
        }
    }
}

// The input-record settings: kind 124 with another form starts the sheet
// again for that form and switches the page's options on; with the same
// form the sheet stays. Kind 122 hands the page's folder back.
TEST_F(TfPickTest, InputRecordSettings) {
    // The starting settings belong to form 3; "kept" is a marker that shows whether the sheet was
    // replaced.
    std::string old;
    ParSet(old, "inputrec_formid", "3");
    ParSet(old, "inputrec_ts", "kept");
    ParSet(old, "inputrec_rootid", "40");
    struct Case {
        const char* name;
        // For kind 124 the context is a form id, for kind 122 further down it is a folder.
        std::string context;
        bool sheetReset;
    };
    const Case cases[] = {{"another form", "4", true}, {"the same form", "3", false}};
    for (const Case& c : cases) {
        optionsLog.clear();
        std::string context = c.context, label;
        // Settings travel encoded in both directions, so the value is encoded here and the result
        // decoded before comparing.
        const std::string result = tfPickParamValue(124, txtEncode(old), {}, context, label);
        // Stops the test when an entry is missing, since the lines below index the log.
        ASSERT_EQ(optionsLog.size(), 2u) << c.name;
        EXPECT_EQ(optionsLog[0], "11 0") << c.name;
        const std::string& shown = optionsLog[1];
        EXPECT_EQ(ParGet(shown, "inputrec_formid"), c.context) << c.name;
        EXPECT_EQ(ParGet(shown, "inputrec_ts") != "kept", c.sheetReset) << c.name;
        // The sheet is itself an encoded parameter text inside the settings, so it is decoded once
        // more before its form id is read.
        if (c.sheetReset) EXPECT_EQ(ParGetNum(txtDecode(ParGet(shown, "inputrec_ts")), "ts_form_id"), 4) << c.name;
        // The folder 40 from the old settings is replaced in both cases.
        EXPECT_EQ(ParGet(shown, "inputrec_rootid"), "3") << c.name;
        for (const char* key : {"inputrec_ts_use", "inputrec_no_root", "inputrec_blockfolder", "inputrec_blocknew"})
            EXPECT_EQ(ParGet(shown, key), "1") << c.name << " " << key;
        EXPECT_EQ(txtDecode(result), shown) << c.name;
    }

    optionsLog.clear();
    std::string context = "25", label;
    const std::string result = tfPickParamValue(122, txtEncode(old), {}, context, label);
    ASSERT_EQ(optionsLog.size(), 2u);
    // Same page 11 as for kind 124, but with combo tag 1 in place of 0.
    EXPECT_EQ(optionsLog[0], "11 1");
    // The folder from the context wins over the 40 stored in the settings.
    EXPECT_EQ(ParGet(optionsLog[1], "inputrec_rootid"), "25");
    EXPECT_EQ(context, "25");
    // The form in the settings stays 3, as kind 122 deals with the folder alone.
    EXPECT_EQ(ParGet(txtDecode(result), "inputrec_formid"), "3");
}

// The choosers of later libraries keep the value until they register.
TEST_F(TfPickTest, PresetAndMailFolderHooks) {
    std::string context, label;
    // SetUp has reset the hooks, so none of these kinds has a chooser yet.
    for (int16_t kind : {int16_t{106}, int16_t{107}, int16_t{170}})
        EXPECT_EQ(tfPickParamValue(kind, "5", {}, context, label), "5") << kind;
    tfHooks().pickPreset = [](int16_t kind, const std::string&) { return std::to_string(kind) + "!"; };
    tfHooks().pickMailFolder = [](const std::string& v) { return v + "/Inbox"; };
    EXPECT_EQ(tfPickParamValue(107, "5", {}, context, label), "107!");
    EXPECT_EQ(tfPickParamValue(170, "Mail", {}, context, label), "Mail/Inbox");
}

}  // namespace
