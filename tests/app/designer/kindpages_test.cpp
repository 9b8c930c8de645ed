// The kind pages of the property panel: the combo's combined list text and
// the number rules as tables; loading and storing every kind over absent
// keys and edge values; the link fields' dangling references; the combo's
// list editor and the grid's relation set with scripted dialogs.
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/textable.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/kindlists.h"
#include "designer/kindpages.h"
#include "designer/pagecontrol.h"
#include "designer/panel.h"
#include "designer/selection.h"
#include "designer_fixture.h"
#include "forms/elsetup.h"
#include "persist/model.h"
#include "persist/relations.h"
#include "testpaths.h"
#include "ui/textboxm.h"

namespace {

using kzmtest::DesignerTest;

const std::string kLineBreak = "\r\n";

// ---- The combined list text.

TEST(ComboLists, CombinedTextGoesBothWays) {
    struct Case {
        const char* what;
        std::string text;                                     // the combined text stored
        std::vector<std::pair<std::string, std::string>> lists;  // key, expected list
    };
    const Case cases[] = {
        {"two blocks, the last empty", "::a::" + kLineBreak + "x" + kLineBreak + "::b::" + kLineBreak, {{"liststr_a", "x"}, {"liststr_b", ""}}},
        {"a header with outer blanks", "  ::c::  " + kLineBreak + "y", {{"liststr_c", "y"}}},
        {"colons inside the header", "::c::d::" + kLineBreak + "y", {{"liststr_cd", "y"}}},
        {"blanks inside the colons", ":: a ::" + kLineBreak + "y", {{"liststr_ a ", "y"}}},
        {"colons alone", "::" + kLineBreak + "y", {{"liststr_", "y"}}},
        {"text before the first header", "p" + kLineBreak + "q" + kLineBreak + "::a::" + kLineBreak + "x", {{"liststr_", "p" + kLineBreak + "q"}, {"liststr_a", "x"}}},
        {"body lines keep their blanks", "::a::" + kLineBreak + " x " + kLineBreak + "y", {{"liststr_a", " x " + kLineBreak + "y"}}},
    };
    for (const Case& c : cases) {
        std::string props;
        ComboBaseOnConvertToNew(c.text, props);
        for (const auto& [key, list] : c.lists) {
            EXPECT_EQ(ParGet(props, key), list) << c.what << " " << key;
            EXPECT_TRUE(ParFound) << c.what << " " << key;
        }
    }
    // From the lists to the text and back.
    std::string props;
    ParSet(props, "liststr_a", "x");
    const std::string text = ComboBaseOnConvertToOld("a" + kLineBreak + "b", props);
    EXPECT_EQ(text, "::a::" + kLineBreak + "x" + kLineBreak + "::b::" + kLineBreak);
    std::string back;
    ComboBaseOnConvertToNew(text, back);
    EXPECT_EQ(ParGet(back, "liststr_a"), "x");
    EXPECT_EQ(ComboBaseOnConvertToOld("", ""), "::::" + kLineBreak);
}

TEST(ComboLists, AnEmptiedBlockEmptiesItsListAndAnEmptyPreambleStoresNothing) {
    std::string props;
    ParSet(props, "liststr_a", "x");
    ParSet(props, "liststr_b", "z");
    ComboBaseOnConvertToNew("::a::" + kLineBreak + "x2" + kLineBreak + "::b::", props);
    EXPECT_EQ(ParGet(props, "liststr_a"), "x2");
    EXPECT_EQ(ParGet(props, "liststr_b"), "");
    ParGet(props, "liststr_");
    EXPECT_FALSE(ParFound);
}

TEST(KindNumbers, SizeAndLimitBoxes) {
    struct Case {
        const char* typed;
        int32_t stored, shown, limit;
    };
    const Case cases[] = {{"12.7", 12, 12, 12},   {"-2.5", 2, -3, 1},        {"7.9", 7, 7, 7},
                          {"-7.9", 7, -8, 1},     {"abc", 0, 0, 1},           {"", 0, 0, 1},
                          {"-12.6", 12, -13, 1},  {"40000", 40000, 40000, 32767}, {"200", 200, 200, 200}};
    for (const Case& c : cases) {
        EXPECT_EQ(edTextSizeStored(c.typed), c.stored) << c.typed;
        EXPECT_EQ(edTextSizeShown(c.typed), c.shown) << c.typed;
        EXPECT_EQ(edTextLimitStored(c.typed), c.limit) << c.typed;
    }
}

// ---- The pages on a designer window.

class KindPagesTest : public DesignerTest {
protected:
    void SetUp() override {
        DesignerTest::SetUp();
        ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
        edInstallKindPages();
    }
    void TearDown() override {
        edResetKindDialogs();
        edResetPanelBranches();
        DesignerTest::TearDown();
    }
    using Props = std::vector<std::pair<std::string, std::string>>;
    // A form whose elements are given as (kind, properties); element i has
    // id i + 1.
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
    ElementRec& el(int32_t id) { return FormsTable[static_cast<size_t>(form)].elements[static_cast<size_t>(id - 1)]; }
    void select(DesignerForm& d, int32_t id) {
        const ElementRec& e = el(id);
        edSelectElement(e.kind, frCtlIndex(d.FormFormI, e.kind, static_cast<int16_t>(id - 1)));
    }
    // Loads element id and stores it at once: its keys afterwards.
    std::string loadStore(DesignerForm& d, int32_t id) {
        select(d, id);
        edStorePanel();
        return el(id).props;
    }
    bool greyed(DesignerForm& d, const char* key) { return d.ElPropList.Item(key).Ghosted(); }
    int32_t form = 0;
};

TEST_F(KindPagesTest, EveryKindLoadsAbsentAndEdgeValuesAndStoresItsKeys) {
    DesignerForm& d = onCanvas({
        {2, {}},                                                  // 1 text, no "ttype"
        {2, {{"ttype", "1"}, {"tformat", "##"}}},                  // 2 password
        {2, {{"ttype", "3"}, {"tsize", "abc"}}},                   // 3 date
        {5, {}},                                                  // 4 flag
        {7, {{"fstyle", "1"}, {"liststr", ""}}},                   // 5 list
        {6, {{"tlimit", "abc"}}},                                  // 6 multi-line
        {6, {{"tlimit", "40000"}}},                                // 7 multi-line
        {4, {{"combo_sort", "7"}, {"combo_type", "2"}}},            // 8 combo
        {11, {{"gr_shape", "9"}, {"gr_borderwidth", "0"}}},         // 9 shape
        {12, {}},                                                 // 10 static image
        {8, {{"hide_caption", "5"}}},                              // 11 button
        {1, {{"mlinetext", "A" + kLineBreak + "B"}}},                   // 12 label
    });
    KindPages& k = edKindPages(d);

    // A text field without "ttype": a text, with the size box and row 3.
    select(d, 1);
    EXPECT_TRUE(k.TSizeText->isVisibleTo(k.TSizeText->parentWidget()));
    EXPECT_EQ(k.MathElDisableCheck1->Caption(), txtGet(137, 2));
    EXPECT_TRUE(d.ocCombo[3].isEnabledTo(&d.OnChangeFrame));
    EXPECT_FALSE(greyed(d, "onchange"));
    std::string p = loadStore(d, 1);
    EXPECT_EQ(ParGet(p, "tsize"), "0");
    ParGet(p, "ttype");
    EXPECT_FALSE(ParFound) << "the sub-kind is never written";

    // A password hides the format row and still writes it.
    select(d, 2);
    EXPECT_FALSE(k.TFormatText->isVisibleTo(k.TFormatText->parentWidget()));
    EXPECT_EQ(ParGet(loadStore(d, 2), "tformat"), "##");
    // A date: the hidden size box writes what it loaded.
    select(d, 3);
    EXPECT_EQ(k.MathElDisableCheck1->Caption(), txtGet(137, 0));
    EXPECT_EQ(ParGet(loadStore(d, 3), "tsize"), "0");

    // A flag without "fstyle" loads flat and stores "0"; no "unique".
    select(d, 4);
    EXPECT_EQ(k.FCheck1->Value(), 1);
    EXPECT_FALSE((*d.SysCombo)[1].isEnabled());
    EXPECT_EQ(ParGet(loadStore(d, 4), "fstyle"), "0");
    // A list with "fstyle" "1" is ticked; an empty list is stored as "-".
    select(d, 5);
    EXPECT_EQ(k.PCheck1->Value(), 1);
    p = loadStore(d, 5);
    EXPECT_EQ(ParGet(p, "liststr"), "-");
    EXPECT_EQ(ParGet(p, "fstyle"), "1");
    select(d, 5);
    EXPECT_EQ(k.PText1->Text(), "-");

    // The multi-line limit within 1..32767.
    EXPECT_EQ(ParGet(loadStore(d, 6), "tlimit"), "1");
    EXPECT_EQ(ParGet(loadStore(d, 7), "tlimit"), "32767");

    // A combo of a field of records: second caption, no list button; an
    // unknown sort survives.
    select(d, 8);
    EXPECT_EQ(k.CCheck1->Caption(), txtGet(5467, 1));
    EXPECT_FALSE(k.CEditList->isEnabled());
    EXPECT_EQ(k.CLab[2]->Caption(), txtGet(5460, 2));
    p = loadStore(d, 8);
    EXPECT_EQ(ParGet(p, "combo_sort"), "7");
    EXPECT_EQ(ParGet(p, "canedit"), "0");

    // A shape: width 0 shows "1", "12" stores "11", an unknown shape stays.
    select(d, 9);
    EXPECT_EQ(d.GrCombo[1].Text(), "1");
    EXPECT_TRUE(d.GrCombo[2].isVisibleTo(&d.DefaultFrame));
    d.GrCombo[1].SetListIndex(11);
    edStorePanel();
    EXPECT_EQ(ParGet(el(9).props, "gr_borderwidth"), "11");
    EXPECT_EQ(ParGet(el(9).props, "gr_shape"), "9");
    EXPECT_EQ(ParGet(el(9).props, "gr_borderstyle"), "0");
    // Another element hides the border style again.
    select(d, 10);
    EXPECT_FALSE(d.GrCombo[2].isVisibleTo(&d.DefaultFrame));
    // A static image without a picture writes the empty name; back colour
    // only.
    p = loadStore(d, 10);
    ParGet(p, "stim_pic");
    EXPECT_TRUE(ParFound);
    EXPECT_EQ(ParGet(p, "stim_pic"), "");
    EXPECT_FALSE(d.ColPic2.isVisibleTo(&d.DefaultFrame));
    EXPECT_TRUE(greyed(d, "system"));

    // A button: "hide_caption" "5" survives; "onchange" stays greyed.
    select(d, 11);
    EXPECT_TRUE(greyed(d, "onchange"));
    p = loadStore(d, 11);
    EXPECT_EQ(ParGet(p, "hide_caption"), "5");
    for (const char* key : {"ico", "action"}) {
        ParGet(p, key);
        EXPECT_TRUE(ParFound) << key;
    }
    // A label greys the change and system pages and keeps its lines.
    select(d, 12);
    EXPECT_TRUE(greyed(d, "onchange"));
    EXPECT_TRUE(greyed(d, "system"));
    EXPECT_EQ(ParGet(loadStore(d, 12), "mlinetext"), "A" + kLineBreak + "B");
}

TEST_F(KindPagesTest, RichTextWritesOnlyItsSpellCheckAndLeavesTheToolbarSettings) {
    ParSet(Head.props, "rtfbox_pos", "1");
    DesignerForm& d = onCanvas({{13, {}}});
    KindPages& k = edKindPages(d);
    EXPECT_EQ(k.RTFCombo[0]->ListIndex(), 1) << "the stored setting shows when the designer opens";
    k.RTFCombo[1]->SetListIndex(1);
    emit k.RTFCombo[1]->Click();
    EXPECT_EQ(ParGet(Head.props, "rtfbox_butt"), "1");
    select(d, 1);
    const std::string before = el(1).props;
    edStorePanel();
    EXPECT_EQ(ParGet(el(1).props, "tspellcheck"), "0");
    EXPECT_EQ(k.RTFCombo[0]->ListIndex(), 1);
    std::string added = el(1).props;
    for (const char* key : {"rtfbox_pos", "rtfbox_butt"}) {
        ParGet(added, key);
        EXPECT_FALSE(ParFound) << key;
    }
    (void)before;
}

TEST_F(KindPagesTest, LinkFieldsShowDanglingReferencesAndKeepThem) {
    DesignerForm& d = onCanvas({
        {3, {{"doing", "3"}, {"rel_rectype", "999"}, {"rel_recfield", "4"}}},  // 1 related form gone
        {3, {{"doing", "4"}, {"rel2_rel", "77"}}},                           // 2 lookup of nothing
        {0, {}},                                                            // 3 image
        {3, {{"doing", "3"}}},                                              // 4 no folder
        {3, {{"doing", "5"}}},                                              // 5 an ID field
    });
    KindPages& k = edKindPages(d);
    select(d, 1);
    EXPECT_EQ(d.BButt[1].Caption(), "???");
    EXPECT_EQ(d.ocCombo[1].ListCount(), 4);
    std::string p = loadStore(d, 1);
    EXPECT_EQ(ParGet(p, "rel_rectype"), "999");
    EXPECT_EQ(ParGet(p, "rel_recfield"), "4");
    EXPECT_EQ(ParGet(p, "rel_root"), "0");
    ParGet(p, "noval_text");
    EXPECT_TRUE(ParFound);
    ParGet(p, "rel2_rel");
    EXPECT_FALSE(ParFound) << "only the sub-kind's own keys";

    select(d, 2);
    EXPECT_EQ(d.BButt[1].Caption(), "???");
    EXPECT_FALSE(d.BButt[2].isVisibleTo(&d.PrivateFrame[5]));
    EXPECT_TRUE(greyed(d, "onchange"));
    EXPECT_EQ(ParGet(loadStore(d, 2), "rel2_rel"), "77");

    select(d, 3);
    EXPECT_FALSE(d.ColPic2.isVisibleTo(&d.DefaultFrame));
    EXPECT_EQ(d.ColPic1.Width(), 2775);
    EXPECT_FALSE(d.TranspCheck.isVisibleTo(&d.DefaultFrame));
    EXPECT_FALSE(d.AlignCombo.isVisibleTo(&d.DefaultFrame));
    EXPECT_FALSE(d.FontButt.isVisibleTo(&d.DefaultFrame));

    select(d, 4);
    EXPECT_EQ(d.BButt[0].Caption(), "");
    EXPECT_EQ(ParGet(loadStore(d, 4), "rel_root"), "0");

    // Letters typed into the running number are dropped.
    select(d, 5);
    k.BText0->SetText("12ab3");
    EXPECT_EQ(k.BText0->Text(), "123");
    EXPECT_EQ(ParGet(el(5).props, "rec_uid"), "123");
}

TEST_F(KindPagesTest, TheComboListEditorEditsOwnAndPerValueLists) {
    DesignerForm& d = onCanvas({
        {4, {{"combo_type", "0"}, {"liststr", "a"}}},
        {4, {{"combo_type", "1"}, {"base_on", "1"}, {"liststr_a", "x"}}},
    });
    KindDialogs& dialogs = edKindDialogs();
    std::string seen;
    dialogs.editListText = [&](const std::string& text, const std::string&) {
        seen = text;
        return text + kLineBreak + "b";
    };
    select(d, 1);
    emit edKindPages(d).CEditList->Click();
    EXPECT_EQ(ParGet(el(1).props, "liststr"), "a" + kLineBreak + "b");

    // One value's list, then all at once; a cancel changes nothing.
    select(d, 2);
    std::string offered;
    std::string answer = "a";
    bool cancel = false;
    dialogs.pickLine = [&](const std::string& lines, const std::string&, bool& cancelled) {
        offered = lines;
        cancelled = cancel;
        return answer;
    };
    EditComboList();
    EXPECT_EQ(offered, txtGet(5490, 1) + kLineBreak + "a" + kLineBreak + "b");
    EXPECT_EQ(ParGet(el(2).props, "liststr_a"), "x" + kLineBreak + "b");
    answer = txtGet(5490, 1);
    dialogs.editListText = [&](const std::string& text, const std::string&) {
        seen = text;
        return std::string("::a::") + kLineBreak + "::b::" + kLineBreak + "z";
    };
    EditComboList();
    EXPECT_EQ(seen, "::a::" + kLineBreak + "x" + kLineBreak + "b" + kLineBreak + "::b::" + kLineBreak);
    EXPECT_EQ(ParGet(el(2).props, "liststr_a"), "");
    EXPECT_EQ(ParGet(el(2).props, "liststr_b"), "z");
    cancel = true;
    const std::string kept = el(2).props;
    EditComboList();
    EXPECT_EQ(el(2).props, kept);
}

TEST_F(KindPagesTest, TheRelationSetIsChosenNamedAndCheckedAgainstOtherGrids) {
    const int32_t other = kzmtest::addSizedForm(4, "Orders", 6000, 4000, {});
    ASSERT_GT(other, 0);
    kzmtest::addSizedForm(5, "Stock", 6000, 4000, {});
    DesignerForm& d = onCanvas({{9, {{"rel_rectype", "4"}, {"ts_form_id", "4"}}},
                                {9, {{"rel_rectype", "4"}, {"ts_form_id", "4"}, {"link_id", "3"}}},
                                {9, {{"rel_rectype", "5"}, {"ts_form_id", "5"}}}},
                               7);
    KindDialogs& dialogs = edKindDialogs();
    std::vector<int32_t> choices = {3, 0};
    size_t asked = 0;
    dialogs.pickRelSet = [&](const std::vector<std::string>& names, int32_t) {
        EXPECT_EQ(names.size(), 10u);
        return asked < choices.size() ? choices[asked++] : -1;
    };
    dialogs.askText = [](const std::string&, const std::string&, bool& cancelled) {
        cancelled = false;
        return std::string("Deliveries");
    };
    std::vector<std::string> warnings;
    dialogs.askYesNo = [&](const std::string& text) {
        warnings.push_back(text);
        return true;
    };
    // Set 3 between forms 7 and 4 is named in form 4; grid 2 already uses
    // it: the warning names it and Yes reopens the choice (set 0 then).
    select(d, 1);
    RelSetLabClick();
    EXPECT_EQ(ParGet(FormsTable[static_cast<size_t>(other)].props, "relset_name7-3"), "Deliveries");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("El2"), std::string::npos);
    EXPECT_EQ(asked, 2u);
    EXPECT_EQ(ParGet(el(1).props, "link_id"), "0");
    // A grid to another form with set 0 does not conflict.
    select(d, 3);
    EXPECT_FALSE(CheckRelSet());
    EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace

// Every caption on the special pages shows whole: the label and button
// texts of the form's page and of each kind's page (the link field in each
// of its uses) fit the width their control has.
TEST_F(KindPagesTest, TheSpecialPagesShowTheirCaptionsWhole) {
    kzmtest::addSizedForm(4, "Orders", 6000, 4000, {});
    std::vector<std::pair<int16_t, Props>> kinds;
    for (int16_t kind = 0; kind <= 13; ++kind) {
        if (kind == 9)
            kinds.push_back({kind, {{"rel_rectype", "4"}, {"ts_form_id", "4"}}});
        else if (kind != 3)
            kinds.push_back({kind, {}});
    }
    for (int doing = 0; doing <= 7; ++doing) kinds.push_back({3, {{"doing", std::to_string(doing)}}});
    DesignerForm& d = onCanvas(kinds);
    d.show();
    std::string failures;
    const auto check = [&](QWidget& page, const std::string& what) {
        for (QWidget* w : page.findChildren<QWidget*>()) {
            if (!w->isVisibleTo(&page)) continue;
            QString text;
            int room = 0;
            if (auto* label = qobject_cast<QLabel*>(w)) {
                text = label->text();
                room = label->contentsRect().width();
            } else if (auto* button = qobject_cast<QPushButton*>(w)) {
                text = button->text();
                room = button->width() - 8;  // the button's frame and padding
            } else {
                continue;
            }
            if (text.isEmpty()) continue;
            int need = 0;
            for (const QString& line : text.split('\n')) need = std::max(need, w->fontMetrics().horizontalAdvance(line));
            if (need > room)
                failures += "\n" + what + ": \"" + text.toStdString() + "\" needs " + std::to_string(need) +
                            " px, has " + std::to_string(room);
        }
    };
    clickFormNode(d, form);
    d.ElPropList.SetSelectedItem(d.ElPropList.Item("spec"));
    edShowPropertyPage();
    check(d.PrivateFrame[1], "the form");
    for (size_t i = 0; i < kinds.size(); ++i) {
        const int32_t id = static_cast<int32_t>(i) + 1;
        select(d, id);
        d.ElPropList.SetSelectedItem(d.ElPropList.Item("spec"));
        edShowPropertyPage();
        check(d.PrivateFrame[el(id).kind + 2], "kind " + std::to_string(el(id).kind) + " " + ParGet(el(id).props, "doing"));
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

// Every list of the panel shows its longest entry whole, on every page of
// every kind (the text field's sub-kinds and the link field's doings each
// once) and of the form: the entry's text fits the list's text area.
TEST_F(KindPagesTest, EveryListOfThePanelShowsItsLongestEntryWhole) {
    kzmtest::addSizedForm(4, "Orders", 6000, 4000, {});
    std::vector<std::pair<int16_t, Props>> kinds;
    for (int16_t kind = 0; kind <= 13; ++kind) {
        if (kind == 9)
            kinds.push_back({kind, {{"rel_rectype", "4"}, {"ts_form_id", "4"}}});
        else if (kind != 2 && kind != 3)
            kinds.push_back({kind, {}});
    }
    for (int ttype = 0; ttype <= 5; ++ttype) kinds.push_back({2, {{"ttype", std::to_string(ttype)}}});
    for (int doing = 0; doing <= 7; ++doing) kinds.push_back({3, {{"doing", std::to_string(doing)}}});
    for (int combo = 0; combo <= 2; ++combo) kinds.push_back({4, {{"combo_type", std::to_string(combo)}}});
    DesignerForm& d = onCanvas(kinds);
    d.show();
    std::string failures;
    const auto check = [&](const std::string& what) {
        for (ComboBox* c : d.ElPropPic.findChildren<ComboBox*>()) {
            if (!c->isVisibleTo(&d.ElPropPic)) continue;
            const int room = edComboTextRoomPx(*c);
            for (int i = 0; i < c->count(); ++i) {
                const int need = c->fontMetrics().horizontalAdvance(c->itemText(i));
                if (need > room)
                    failures += "\n" + what + ": " + c->objectName().toStdString() + " \"" +
                                c->itemText(i).toStdString() + "\" needs " + std::to_string(need) + " px, has " +
                                std::to_string(room);
            }
        }
        // The lists and the buttons that follow them stay on their page.
        for (QWidget* w : d.ElPropPic.findChildren<QWidget*>()) {
            if (!qobject_cast<QComboBox*>(w) && !qobject_cast<QPushButton*>(w)) continue;
            if (!w->isVisibleTo(&d.ElPropPic) || w->parentWidget() == &d.ElPropPic) continue;
            if (w->geometry().right() >= w->parentWidget()->width())
                failures += "\n" + what + ": " + w->objectName().toStdString() + " runs past its page";
        }
    };
    const char* const pages[] = {"spec", "comm", "scal", "pos", "tabs", "tooltiptext", "onchange", "rules", "system"};
    const auto everyPage = [&](const std::string& what) {
        for (const char* page : pages) {
            d.ElPropList.SetSelectedItem(d.ElPropList.Item(page));
            edShowPropertyPage();
            check(what + " " + page);
        }
    };
    clickFormNode(d, form);
    everyPage("the form");
    for (size_t i = 0; i < kinds.size(); ++i) {
        const int32_t id = static_cast<int32_t>(i) + 1;
        select(d, id);
        everyPage("kind " + std::to_string(el(id).kind) + " " + el(id).props);
    }
    EXPECT_TRUE(failures.empty()) << failures;
}
