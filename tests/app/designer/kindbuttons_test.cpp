// The buttons of the kind pages with scripted dialogs: the format and
// formula buttons of text fields and the flag's format, the image import
// settings and the static picture, the relation buttons of link fields and
// grids, the relation set's change script and the combo's value source.
#include <QApplication>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "designer/create.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/kindpages.h"
#include "designer/panel.h"
#include "designer/selection.h"
#include "designer_fixture.h"
#include "fake_services.h"
#include "forms/elsetup.h"
#include "persist/mathvalue.h"
#include "persist/model.h"
#include "persist/relations.h"
#include "records/formlookups.h"
#include "testpaths.h"
#include "views/elementdeps.h"

namespace {

class KindButtonsTest : public kzmtest::DesignerTest {
protected:
    void SetUp() override {
        DesignerTest::SetUp();
        ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
        edInstallKindPages();
        // Every dialog a test does not script is a failure.
        KindDialogs& k = edKindDialogs();
        k.editFormat = [](const std::string& f, int16_t) {
            ADD_FAILURE() << "format editor";
            return f;
        };
        k.editCode = [](const std::string& v, int16_t, int32_t, int32_t, bool& c) {
            ADD_FAILURE() << "formula editor";
            c = true;
            return v;
        };
        k.pickForm = [](int32_t, const std::string&) {
            ADD_FAILURE() << "form chooser";
            return -1;
        };
        k.pickField = [](int32_t, int32_t cur, const std::string&, const std::string&, bool& c, bool&) {
            ADD_FAILURE() << "field chooser";
            c = true;
            return cur;
        };
    }
    void TearDown() override {
        edResetKindDialogs();
        edResetPanelBranches();
        DesignerTest::TearDown();
    }
    using Props = std::vector<std::pair<std::string, std::string>>;
    DesignerForm& onCanvas(const std::vector<std::pair<int16_t, Props>>& kinds, int32_t formId = 21) {
        std::vector<ElementRec> els;
        int32_t id = 1;
        for (const auto& [kind, props] : kinds) {
            els.push_back(kzmtest::element(id, kind, "El" + std::to_string(id), 300, 300 + 400 * id, 1500, 300, props));
            ++id;
        }
        form = kzmtest::addSizedForm(formId, "Clients", 6000, 9000, std::move(els));
        DesignerForm& d = designer(true);
        clickFormNode(d, form);
        return d;
    }
    FormRec& theForm() { return FormsTable[static_cast<size_t>(form)]; }
    ElementRec& el(int32_t id) { return theForm().elements[static_cast<size_t>(frElIndex(id, theForm()))]; }
    void select(DesignerForm& d, int32_t id) {
        const int16_t index = frElIndex(id, theForm());
        const ElementRec& e = theForm().elements[static_cast<size_t>(index)];
        edSelectElement(e.kind, frCtlIndex(d.FormFormI, e.kind, index));
    }
    int32_t form = 0;
    kzmtest::FakeMessageBox box;
};

TEST_F(KindButtonsTest, FormatAndFormulaButtonsWriteBackWhatTheEditorsGive) {
    DesignerForm& d = onCanvas({{2, {{"ttype", "0"}}},
                                {2, {{"ttype", "3"}, {"tformat", "dd"}}},
                                {2, {{"ttype", "2"}}},
                                {5, {{"tformat", "Yes"}}}});
    KindPages& k = edKindPages(d);
    KindDialogs& dialogs = edKindDialogs();

    // A plain text's format is a mask: a message, no editor.
    select(d, 1);
    box.expect(txtGet(1614, 0), vbOK);
    emit k.TFormatButt[0]->Click();
    box.verifyAllConsumed();

    // A date's format comes from the format editor, on the panel at once.
    int16_t typeSeen = -1;
    dialogs.editFormat = [&](const std::string& f, int16_t type) {
        typeSeen = type;
        return f + "/mm";
    };
    select(d, 2);
    emit k.TFormatButt[0]->Click();
    EXPECT_EQ(k.TFormatText->Text(), "dd/mm");
    EXPECT_GE(typeSeen, 0);
    select(d, 1);
    EXPECT_EQ(ParGet(el(2).props, "tformat"), "dd/mm");

    // A formula: the default value and "mathformula" written, the button
    // captioned with the formula; a cancel writes the same text again.
    select(d, 3);
    struct Case {
        bool cancel;
        std::string typed, expected;
    };
    for (const Case& c : {Case{false, "[3]+1", "[3]+1"}, Case{true, "ignored", "[3]+1"}}) {
        std::string offered;
        dialogs.editCode = [&](const std::string& v, int16_t kind, int32_t formIndex, int32_t id, bool& cancelled) {
            EXPECT_EQ(kind, 2);
            EXPECT_EQ(formIndex, form - 1);
            EXPECT_EQ(id, 3);
            offered = v;
            cancelled = c.cancel;
            return c.cancel ? v : c.typed;
        };
        emit k.TFormatButt[1]->Click();
        EXPECT_EQ(ieFieldValueText(theForm(), 3), c.expected);
        EXPECT_EQ(txtDecode(ParGet(el(3).props, "mathformula")), c.expected);
        EXPECT_EQ(k.TFormatButt[1]->Caption(), neMathValueText(c.expected));
    }
    // Reselecting shows the formula on the button.
    select(d, 1);
    select(d, 3);
    EXPECT_EQ(k.TFormatButt[1]->Caption(), neMathValueText("[3]+1"));
    // The calculation mode captions its label and stores at once.
    k.TMathCombo0->SetListIndex(0);
    emit k.TMathCombo0->Click();
    EXPECT_EQ(k.TLabel2[1]->Caption(), txtGet(1044, 0));
    EXPECT_EQ(ParGet(el(3).props, "mathstatic"), "0");

    // The flag's format through the editor's flag type.
    dialogs.editFormat = [&](const std::string& f, int16_t type) {
        EXPECT_EQ(type, 5);
        return f + "/No";
    };
    select(d, 4);
    emit k.FButt0->Click();
    select(d, 1);
    EXPECT_EQ(ParGet(el(4).props, "tformat"), "Yes/No");
}

TEST_F(KindButtonsTest, ImageSettingsAndStaticPictureComeFromTheirDialogs) {
    DesignerForm& d = onCanvas({{0, {{"imjpeg", "0"}, {"imresize", "1"}, {"imresizeto", "640"}}}, {12, {}}});
    KindPages& k = edKindPages(d);
    KindDialogs& dialogs = edKindDialogs();
    bool confirm = true;
    dialogs.editImageImport = [&](int16_t& jpeg, int16_t& size, std::string& text) {
        EXPECT_EQ(jpeg, 0);
        EXPECT_EQ(size, 1);
        EXPECT_EQ(text, "640");
        jpeg = 2;
        size = 0;
        text = "800";
        return confirm;
    };
    select(d, 1);
    confirm = false;
    emit k.ImFButt0->Click();
    EXPECT_EQ(ParGet(el(1).props, "imjpeg"), "0") << "a cancel changes nothing";
    confirm = true;
    emit k.ImFButt0->Click();
    EXPECT_EQ(ParGet(el(1).props, "imjpeg"), "2");
    EXPECT_EQ(ParGet(el(1).props, "imresize"), "0");
    EXPECT_EQ(ParGet(el(1).props, "imresizeto"), "800");
    EXPECT_NE(k.ILab2[1]->Caption().find(txtGet(153, 2)), std::string::npos) << k.ILab2[1]->Caption();

    dialogs.pickPicture = [](const std::string& code) {
        EXPECT_EQ(code, "");
        return std::string("logo");
    };
    select(d, 2);
    emit k.StImButt0->Click();
    EXPECT_EQ(ParGet(el(2).props, "stim_pic"), "logo");
    EXPECT_EQ(k.StImButt0->Caption(), "logo") << "a code the library lacks shows as it is";

    // A picture of the library: the button names it as the user knows it,
    // the element keeps its code.
    Head.pictureCodes[0] = "pp083252.64626.4341";
    Head.pictureCaptions[0] = "Pic 0";
    Head.pictureCount = 1;
    dialogs.pickPicture = [](const std::string&) { return std::string("pp083252.64626.4341"); };
    emit k.StImButt0->Click();
    EXPECT_EQ(ParGet(el(2).props, "stim_pic"), "pp083252.64626.4341");
    EXPECT_EQ(k.StImButt0->Caption(), "Pic 0");
}

TEST_F(KindButtonsTest, RelationButtonsSetFoldersFormsAndFields) {
    const int32_t related = kzmtest::addSizedForm(4, "Orders", 6000, 4000,
                                                  {kzmtest::element(8, 2, "Number", 0, 0, 1000, 300)});
    DesignerForm& d = onCanvas({{3, {{"doing", "3"}, {"rel_rectype", "4"}, {"rel_recfield", "8"}}},
                                {9, {{"rel_rectype", "4"}, {"ts_form_id", "4"}, {"link_id", "2"}}},
                                {3, {{"doing", "4"}, {"rel2_rel", "1"}}}},
                               7);
    KindDialogs& dialogs = edKindDialogs();
    std::vector<std::string> asked;
    dialogs.selectFolder = [&](int32_t, const std::string& caption) {
        asked.push_back("folder " + caption);
        return 55;
    };
    dialogs.pickForm = [&](int32_t, const std::string&) {
        asked.push_back("form");
        return 4;
    };
    dialogs.pickField = [&](int32_t formId, int32_t, const std::string&, const std::string& filter, bool& c, bool& e) {
        asked.push_back("field " + std::to_string(formId) + " " + filter);
        c = e = false;
        return 8;
    };

    // The folder sets both folders of a relational field.
    select(d, 1);
    emit d.BButt[0].Click();
    EXPECT_EQ(ParGet(el(1).props, "rel_root"), "55");
    EXPECT_EQ(ParGet(el(1).props, "inputrec_rootid"), "55");
    // The related form exists: straight to its fields.
    asked.clear();
    emit d.BButt[1].Click();
    EXPECT_EQ(asked, (std::vector<std::string>{"field 4 "}));
    // After the form was deleted it is asked for first; a cancel there ends
    // the click with nothing stored.
    FormsTable[static_cast<size_t>(related)].id = 40;
    select(d, 2);
    select(d, 1);
    asked.clear();
    dialogs.pickForm = [&](int32_t, const std::string&) {
        asked.push_back("form");
        return -1;
    };
    const std::string before = el(1).props;
    emit d.BButt[1].Click();
    EXPECT_EQ(asked, (std::vector<std::string>{"form"}));
    EXPECT_EQ(el(1).props, before);
    FormsTable[static_cast<size_t>(related)].id = 4;

    // A lookup's relational field among the relational fields of the form.
    select(d, 3);
    asked.clear();
    dialogs.pickField = [&](int32_t formId, int32_t, const std::string&, const std::string& filter, bool& c, bool& e) {
        asked.push_back("field " + std::to_string(formId) + " " + filter);
        c = e = false;
        return 1;
    };
    emit d.BButt[1].Click();
    EXPECT_EQ(asked, (std::vector<std::string>{"field 7 onlyrel"}));

    // The grid's folder sets "rel_root" and "inputrec_rootid"; the
    // input-record page copies its folder back; the table sheet replaces
    // the whole text.
    select(d, 2);
    emit d.BButt[4].Click();
    EXPECT_EQ(ParGet(el(2).props, "rel_root"), "55");
    EXPECT_EQ(ParGet(el(2).props, "inputrec_rootid"), "55");
    dialogs.editInputRecord = [](const std::string& s) {
        std::string out = s;
        ParSet(out, "inputrec_rootid", "66");
        return out;
    };
    emit d.BButt[3].Click();
    EXPECT_EQ(ParGet(el(2).props, "rel_root"), "66");
    dialogs.editTableSheet = [](const std::string& s) {
        std::string out = s;
        ParSet(out, "ts_col_n", "3");
        return out;
    };
    emit d.BButt[5].Click();
    EXPECT_EQ(ParGet(el(2).props, "ts_col_n"), "3");
    EXPECT_EQ(ParGet(el(2).props, "link_id"), "2");

    // The change script of set 2 goes into the designed form under the
    // set's number; the panel is not stored by it.
    dialogs.editActionScript = [](const std::string& action, const std::string& predefined, bool& cancelled) {
        EXPECT_EQ(action, "");
        EXPECT_EQ(predefined, "");
        cancelled = false;
        return std::string("script");
    };
    EXPECT_TRUE(d.oc2Butt.isVisibleTo(&d.OnChangeFrame));
    emit d.oc2Butt.Click();
    EXPECT_EQ(ParGet(theForm().props, "mmr_relset_onchange2"), "script");
}

TEST_F(KindButtonsTest, ARelationSetNameLeftByACancelStaysTheDefault) {
    kzmtest::addSizedForm(4, "Orders", 6000, 4000, {});
    DesignerForm& d = onCanvas({{9, {{"rel_rectype", "4"}, {"ts_form_id", "4"}}}}, 7);
    KindDialogs& dialogs = edKindDialogs();
    dialogs.pickRelSet = [](const std::vector<std::string>&, int32_t) { return 3; };
    dialogs.askText = [](const std::string&, const std::string& text, bool& cancelled) {
        cancelled = true;
        return text;
    };
    select(d, 1);
    RelSetLabClick();
    EXPECT_EQ(ParGet(FormsTable[1].props, "relset_name7-3"), txtGet(1453, 3));
    EXPECT_EQ(ParGet(el(1).props, "link_id"), "3");
}

TEST_F(KindButtonsTest, TheComboSourceIsChosenAndItselfRefused) {
    DesignerForm& d = onCanvas({{4, {{"combo_type", "0"}}}, {4, {{"liststr", "a"}}}});
    KindPages& k = edKindPages(d);
    KindDialogs& dialogs = edKindDialogs();
    int option = 1;
    dialogs.askThreeOptions = [&](const std::string&, const std::string&, const std::string&, const std::string&) {
        return option;
    };
    // The combo itself is refused and asked again.
    std::vector<int32_t> answers = {1, 2};
    size_t n = 0;
    dialogs.pickField = [&](int32_t, int32_t, const std::string&, const std::string& filter, bool& c, bool& e) {
        EXPECT_EQ(filter, "combo");
        c = e = false;
        return answers[n++];
    };
    select(d, 1);
    box.expect(txtGet(2652, 2), vbOK);
    emit k.CInitCombo->Click();
    box.verifyAllConsumed();
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(ParGet(el(1).props, "combo_type"), "1");
    EXPECT_EQ(ParGet(el(1).props, "base_on"), "2");
    EXPECT_EQ(k.CLab[2]->Caption(), txtGet(5460, 1)) << "the page shows the new source";

    // A record set: "9" back means no choice; otherwise the first record's
    // form is not known without records, so a form is asked.
    option = 2;
    dialogs.pickRecordSet = [](const std::string& value, const std::string&) { return value; };
    EXPECT_FALSE(edChooseComboSource(0));
    dialogs.pickRecordSet = [](const std::string&, const std::string&) { return std::string("rs1"); };
    dialogs.resolveRecordSet = [](const std::string&) { return std::vector<int32_t>{}; };
    dialogs.pickForm = [](int32_t, const std::string&) { return 21; };
    dialogs.pickField = [](int32_t formId, int32_t, const std::string&, const std::string&, bool& c, bool& e) {
        EXPECT_EQ(formId, 21);
        c = e = false;
        return 2;
    };
    EXPECT_TRUE(edChooseComboSource(0));
    EXPECT_EQ(ParGet(el(1).props, "base_recss"), "rs1");
    EXPECT_EQ(ParGet(el(1).props, "base_formid"), "21");
    EXPECT_EQ(ParGet(el(1).props, "base_fieldid"), "2");
    EXPECT_EQ(ParGet(el(1).props, "combo_type"), "2");
    // Its own list.
    option = 0;
    EXPECT_TRUE(edChooseComboSource(0));
    EXPECT_EQ(ParGet(el(1).props, "combo_type"), "0");
    // Cancelled: nothing.
    option = -1;
    EXPECT_FALSE(edChooseComboSource(0));
}

}  // namespace
