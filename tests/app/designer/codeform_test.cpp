// The formula editor through its real window offscreen: the call analysis
// around the caret, hints and stored values of arguments, the conversion
// into the compiler's text, the opening in its modes, the pickers and the
// function insertion, and the save menu.
//
// Forms (FormsTable position: id "name": elements): 1: 3 "Orders": 12 Price
// (text), 13 Heading (label), 14 Qty (text), 16 Total (text, "mathstatic"
// set by the test that needs it); 2: 4 "Items": 15 Code. The catalog is the
// project's Data/math.dat.
#include <QApplication>
#include <QFile>
#include <QMenu>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ccmath.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "designer/codeform.h"
#include "designer/codehooks.h"
#include "designer/tfhooks.h"
#include "dialogs/rights.h"
#include "dialogs/selectfield.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "formula/mathcatalog.h"
#include "persist/dbclose.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/model.h"
#include "persist_fixture.h"
#include "testpaths.h"
#include "tfforms.h"
#include "ui_harness.h"

namespace {

constexpr int16_t code(int function) { return static_cast<int16_t>(-32700 + function); }

std::vector<std::string> shownItems(QMenu& menu) {
    std::vector<std::string> out;
    for (QAction* a : menu.actions())
        if (a->isVisible()) out.push_back(a->text().toStdString());
    return out;
}

class CodeFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
        ASSERT_TRUE(loaded);
        kzmtest::resetPersistModel();
        QFile file(QString::fromStdString(kzmtest::sourceData() + "/math.dat"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(ccReadCatalog(file.readAll().toStdString(), MathCatalog));
        dialogTargetsReset();
        tfHooksReset();
        codeFormHooksReset();
        suInitRights();
        NoDatabaseOpen = false;
        FormsTable.assign(kFormSlots, FormRec{});
        const auto el = tftest::element;
        tftest::putForm(1, 3, "Orders",
                        {el(12, ekText, "Price"), el(13, ekLabel, "Heading"), el(14, ekText, "Qty"),
                         el(16, ekText, "Total")});
        tftest::putForm(2, 4, "Items", {el(15, ekText, "Code")});
        Head.formCount = 2;
        lookupHooks().databaseReady = [] { return true; };
        form = std::make_unique<CodeForm>();
    }
    void TearDown() override {
        form.reset();
        suUnloadSelectFieldForm();
        lookupHooksReset();
        dialogTargetsReset();
        tfHooksReset();
        codeFormHooksReset();
        kzmtest::resetPersistModel();
        NoDatabaseOpen = true;
    }

    // Opens the editor on text for form index formIndex (0-based) in mode.
    CodeForm& open(const std::string& text, int32_t formIndex = 0, int16_t mode = kCodeModeField,
                   int32_t elementId = 16) {
        form->prepare(CodeFormRequest{text, elementId, formIndex, mode});
        return *form;
    }
    // Puts the caret at offset (-1: the end) and analyses there.
    void parseAt(const std::string& text, int32_t caret) {
        open(text);
        form->setCaret(caret < 0 ? static_cast<int32_t>(text.size()) : caret);
        form->ParseCallAt(form->caret() + 1, false);
    }
    std::vector<std::string> args() const {
        std::vector<std::string> out;
        for (int k = 0; k < form->ArgsN; ++k) out.push_back(form->ArgSS[static_cast<size_t>(k + 1)]);
        return out;
    }

    std::unique_ptr<CodeForm> form;
    kzmtest::ScriptedModals modals;
    kzmtest::FakeMessageBox box;
};

// ---- The call analysis ----------------------------------------------------------------

TEST_F(CodeFormTest, CallAroundTheCaret) {
    struct Case {
        const char* text;
        int32_t caret;            // -1: at the end
        const char* name;         // "" no call
        int16_t func;             // FuncNow
        std::vector<std::string> args;
        int16_t argNow;
    };
    const Case cases[] = {
        // the innermost call still open at the caret
        {"max(a,sin(x", -1, "sin", code(0), {"x"}, 0},
        {"sin(x)", -1, "", kNoCall, {}, 0},
        // blanks before the bracket are skipped; digits before it are not
        // part of the name
        {"max (a", -1, "max", kNoCatalogName, {"a"}, 0},
        {"ab1(", -1, "ab", kNoCatalogName, {""}, 0},
        // right after a comma the later argument wins
        {"f(a,b)", 4, "f", kNoCatalogName, {"a", "b"}, 1},
        {"f(a,b)", 3, "f", kNoCatalogName, {"a", "b"}, 0},
        {"f()", 2, "f", kNoCatalogName, {""}, 0},
        {"", 0, "", kNoCall, {}, 0},
        // six arguments at most, and no more than the catalog's count
        {"f(1,2,3,4,5,6,7)", 2, "f", kNoCatalogName, {"1", "2", "3", "4", "5", "6"}, 0},
        {"POWER( 2 , 3,4)", 7, "POWER", code(33), {"2", "3"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        form->FuncNow = kNoCall;
        parseAt(c.text, c.caret);
        EXPECT_EQ(form->FuncNow, c.func);
        if (c.func == kNoCall) {
            // No call: the help says how to get one.
            EXPECT_EQ(form->TipText.Caption(), txtGet(1148, 1));
            continue;
        }
        EXPECT_EQ(form->FuncNameSS, c.name);
        EXPECT_EQ(args(), c.args);
        EXPECT_EQ(form->ArgINow, c.argNow);
        if (c.func != kNoCatalogName) EXPECT_EQ(form->ArgList.ListCount(), static_cast<int>(c.args.size()));
    }
}

TEST_F(CodeFormTest, CallsOfManyArgumentsStayInsideTheTables) {
    std::string text = "f(";
    for (int k = 0; k < 40; ++k) text += std::to_string(k) + ",";
    text += "x)";
    parseAt(text, static_cast<int32_t>(text.size()) - 2);
    EXPECT_EQ(form->ArgsN, 6);
    EXPECT_LT(form->ArgINow, kCodeMaxArgs);
    EXPECT_EQ(form->argKind(form->ArgINow), 0);
    EXPECT_FALSE(form->InsMisc.isVisibleTo(form.get()));
}

TEST_F(CodeFormTest, HintsValidityAndStoredValues) {
    // folderagg(folder, form, field, mode): an expression is a valid folder
    // but not a form.
    parseAt("folderagg(x+1,x+1,|Price|,|average|)", 11);
    bool valid = true;
    EXPECT_EQ(form->CheckArg(1, valid), "? x+1");
    EXPECT_FALSE(valid);
    EXPECT_EQ(form->CheckArg(0, valid), "? x+1");
    EXPECT_TRUE(valid);
    // The list entry is found without bars, and stored as its position.
    EXPECT_EQ(form->CheckArg(3, valid), "average");
    EXPECT_TRUE(valid);
    EXPECT_EQ(form->ArgList.count(), 4);
    EXPECT_EQ(form->ArgList.List(1), "[A2]=? x+1");
    EXPECT_EQ(form->ArgValueSS(form->ArgStartI[4], true), "2");
    // A form by name between bars and by id.
    parseAt("idsagg(|v|,|items|,3, |sum|)", 12);
    EXPECT_EQ(form->CheckArg(1, valid), "Items");
    EXPECT_TRUE(valid);
    EXPECT_EQ(form->ArgValueSS(form->ArgStartI[2], true), "4");
    EXPECT_EQ(form->ArgValueSS(form->ArgStartI[1], true), ccTextKey("v"));
    // The field of the editor's own form, and the pseudo field "_id".
    parseAt("field(|_id|)", 7);
    EXPECT_EQ(form->ArgValueSS(form->ArgStartI[1], true), "-7");
    parseAt("field(14)", 7);
    EXPECT_EQ(form->CheckArg(0, valid), "Qty");
    EXPECT_TRUE(valid);
    // A month by number.
    parseAt("date(2024,13,1)", 6);
    EXPECT_EQ(form->CheckArg(1, valid), "? 13");
    EXPECT_FALSE(valid);
    parseAt("date(2024,2,1)", 6);
    EXPECT_EQ(form->CheckArg(1, valid), "Feb");
    EXPECT_TRUE(valid);
    // The picker button names the caret's argument kind.
    parseAt("date(2024,2,1)", 12);
    EXPECT_FALSE(form->InsMisc.isVisibleTo(form.get()));
    parseAt("datepart(1,|day|)", 12);
    EXPECT_TRUE(form->InsMisc.isVisibleTo(form.get()));
    EXPECT_EQ(form->InsMisc.Caption(), txtGet(1136, 4) + " (Ins)");
    EXPECT_FALSE(form->F0Butt.isEnabled());
    EXPECT_FALSE(form->EButt.isEnabled());
}

// ---- The conversion ----------------------------------------------------------------------

TEST_F(CodeFormTest, ConversionOfShownTexts) {
    struct Case {
        const char* shown;
        std::string converted;   // "@": failed
        std::string error;       // preCompileErrSS
    };
    const std::string rate = ccTextKey("rate");
    const Case cases[] = {
        {"[Price] * 2", "field(12) * 2", ""},
        {"[$ rate ]+1", "var(" + rate + ")+1", ""},
        {"[Price]+[price]", "field(12)+field(12)", ""},
        {"", "", ""},
        {"[Cost]", "@", txtGet(1150, 0) + " [Cost]"},
        // pseudo fields are refused like unknown names
        {"[_id]", "@", txtGet(1150, 0) + " [_id]"},
        {"[Price", "@", txtGet(1158, 0)},
        {"1+|abc", "@", txtGet(1158, 1)},
        // both calls are checked although no comma joins them
        {"datediff(1,2,|days|)+datepart(1,|nope|)", "@", glMsgArg(txtGet(1150, 1), "datepart N2")},
        {"datediff(1,2,|days|)+datepart(1,|month|)", "datediff(1,2,0)+datepart(1,1)", ""},
        // a literal outside every catalog call goes
        {"1+|abc|", "1+", ""},
        {"zzz(|abc|)", "zzz()", ""},
        // a literal under a plain kind cannot be converted: refused, not
        // looped over
        {"sin(|x|)", "@", glMsgArg(txtGet(1150, 1), "sin N1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        open(c.shown);
        EXPECT_EQ(form->ConvertShownCode("quiet"), c.converted);
        EXPECT_EQ(form->preCompileErrSS, c.error);
        // The box holds the typed text again.
        EXPECT_EQ(form->codeText(), c.shown);
    }
}

TEST_F(CodeFormTest, ConversionMessagesInTheEditorsOwnUse) {
    box.expect(txtGet(1150, 0), vbOK);
    open("[Cost]");
    EXPECT_EQ(form->ConvertShownCode({}), "@");
    box.verifyAllConsumed();
    // A function that needs a form, in a formula without one.
    box.expect(glMsgArg(txtGet(1150, 3), "folderid"), vbOK);
    open("folderid()", -1);
    EXPECT_EQ(form->ConvertShownCode({}), "@");
    box.verifyAllConsumed();
    open("folderid()", -1);
    EXPECT_EQ(form->ConvertShownCode("quiet"), "folderid()");
}

TEST_F(CodeFormTest, ImportRemapsIdsOfItsArguments) {
    codeFormHooks().importFormId = [](int32_t id) { return id == 7 ? 31 : -1; };
    open("idsagg(|v|, 7 ,1,|sum|)+idsagg(|v|,8,1,|sum|)", -1, kCodeModeAction, -1);
    form->ConvertShownCode("txr_import");
    EXPECT_EQ(form->codeText(), "idsagg(|v|,31,1,|sum|)+idsagg(|v|,8,1,|sum|)");
    // A chain in the map is followed once only.
    codeFormHooks().importFormId = [](int32_t id) { return id == 3 ? 4 : (id == 4 ? 9 : -1); };
    open("idsagg(|v|,3,1,|sum|)", -1, kCodeModeAction, -1);
    form->ConvertShownCode("txr_import");
    EXPECT_EQ(form->codeText(), "idsagg(|v|,4,1,|sum|)");
}

TEST_F(CodeFormTest, ConvertCodeWithoutAForm) {
    const std::string old = neMakeMathValue("[Price]", CompiledFormula{});
    open(old, -1, kCodeModeAction, -1);
    form->ConvertCode("txr_import");
    EXPECT_EQ(form->ConvertCodeErr, txtGet(1150, 2));
    EXPECT_EQ(form->Tag, old);
    // A formula that converts and compiles becomes the new value.
    open("round(2.5)", -1, kCodeModeAction, -1);
    form->ConvertCode("txr_import");
    EXPECT_EQ(form->ConvertCodeErr, "");
    EXPECT_EQ(form->preCompiledSS, "round(2.5)");
    EXPECT_EQ(neMathValueText(form->Tag), "round(2.5)");
}

// ---- The opening ----------------------------------------------------------------------------

TEST_F(CodeFormTest, OpeningInItsModes) {
    open(" 0 ");
    EXPECT_EQ(form->codeText(), "");
    EXPECT_EQ(form->CodeElINow, 3);
    EXPECT_TRUE(form->EButt.isEnabled());
    // The field menu: the data fields in element order.
    EXPECT_EQ(shownItems(form->mnuE), (std::vector<std::string>{"Price", "Qty", "Total"}));
    // The data menu never offers its first function; starred functions
    // need a form.
    EXPECT_FALSE(form->mnuFunc2.Item(1).isVisible());
    EXPECT_EQ(form->mnuFunc2.Caption(1), "Field value");
    QAction* folderOf = nullptr;
    for (int i = 1; form->mnuFunc2.Exists(i); ++i)
        if (form->mnuFunc2.Caption(i) == "Folder of this record") folderOf = &form->mnuFunc2.Item(i);
    ASSERT_NE(folderOf, nullptr);
    EXPECT_TRUE(folderOf->isEnabled());
    EXPECT_TRUE(form->OkButt.isVisibleTo(form.get()));
    EXPECT_FALSE(form->SpecButt.isVisibleTo(form.get()));

    open("sin(1)", -1, kCodeModeAction, -1);
    EXPECT_FALSE(form->EButt.isEnabled());
    EXPECT_FALSE(folderOf->isEnabled());
    EXPECT_EQ(form->CodeElINow, -1);
    EXPECT_FALSE(form->OkButt.isVisibleTo(form.get()));

    // Mode 1 after mode 5 shows only the report functions.
    open("", 0, kCodeModeText);
    EXPECT_EQ(shownItems(form->mnuPrn), (std::vector<std::string>{"Records of the export", "Export total"}));
    EXPECT_EQ(form->SpecButt.Caption(), txtGet(1773, 1));
    open("", 0, kCodeModeReport);
    EXPECT_EQ(shownItems(form->mnuPrn), (std::vector<std::string>{"Records of the report", "Report total",
                                                                  "Records of the report group",
                                                                  "Report group total"}));
    EXPECT_TRUE(form->SpecButt.isVisibleTo(form.get()));
    // Mode 4: neither specials nor Save.
    open("", 0, kCodeModeRule);
    EXPECT_FALSE(form->SpecButt.isVisibleTo(form.get()));
    EXPECT_FALSE(form->OkButt.isVisibleTo(form.get()));
    // Mode 2: Save unless the element is static.
    open("", 0, kCodeModeDesigner);
    EXPECT_TRUE(form->OkButt.isVisibleTo(form.get()));
    ParSet(FormsTable[1].elements[3].props, "mathstatic", "1");
    open("", 0, kCodeModeDesigner);
    EXPECT_FALSE(form->OkButt.isVisibleTo(form.get()));
    // A form without data fields keeps the template item only.
    open("", 1, kCodeModeField, 15);
    FormsTable[2].elements[0].kind = ekLabel;
    open("", 1, kCodeModeField, 15);
    EXPECT_EQ(shownItems(form->mnuE), (std::vector<std::string>{""}));
}

TEST_F(CodeFormTest, CloseBoxAndCancelLeaveTheFormula) {
    const std::string value = neMakeMathValue("sin(1)", CompiledFormula{});
    for (int way = 0; way < 2; ++way) {
        open(value);
        form->show();
        form->CodeText.SetText("cos(2)");
        if (way == 0) form->close();
        else form->CancelButt.Press();
        EXPECT_EQ(form->CancelButt.Tag, "1");
        EXPECT_EQ(form->Tag, value);
        EXPECT_FALSE(form->isVisible());
    }
}

// ---- Pickers and insertion ----------------------------------------------------------------------

TEST_F(CodeFormTest, InsertInAPlainArgumentPopsTheFieldMenuWithAForm) {
    open("sin(1)");
    form->show();
    form->setCaret(5);
    form->ParseCallAt(6, false);
    modals.expect("mnuE", [](QWidget& w) {
        auto& menu = static_cast<QMenu&>(w);
        for (QAction* a : menu.actions())
            if (a->isVisible() && a->text() == "Qty") a->trigger();
        menu.hide();
    });
    EXPECT_FALSE(form->InsertConstant(false));
    modals.verifyAllConsumed();
    // The field goes in at the caret.
    EXPECT_EQ(form->codeText(), "sin(1[Qty])");
    // Without a form nothing pops up.
    open("sin(1)", -1, kCodeModeAction, -1);
    form->setCaret(5);
    form->ParseCallAt(6, false);
    EXPECT_FALSE(form->InsertConstant(false));
    EXPECT_EQ(form->codeText(), "sin(1)");
}

TEST_F(CodeFormTest, ListPickerWritesOrKeeps) {
    struct Case {
        const char* name;
        bool cancel;
        const char* result;
    };
    const Case cases[] = {{"chosen", false, "datepart(1,|month|)+2"}, {"cancelled", true, "datepart(1, |day| )+2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open("datepart(1, |day| )+2");
        form->show();
        form->setCaret(12);
        form->ParseCallAt(13, false);
        ASSERT_EQ(form->ArgKindNow, kArgList);
        std::string preselected;
        modals.expect("SelectFieldForm", [&](QWidget& w) {
            auto& list = static_cast<SelectFieldForm&>(w);
            preselected = list.lv1.Text(list.lv1.Current());
            if (c.cancel) {
                list.CancelButt.Press();
                return;
            }
            for (int i = 0; i < list.lv1.Count(); ++i)
                if (list.lv1.Text(i) == "month") list.lv1.Select(i);
            list.OkButt.Press();
        });
        EXPECT_EQ(form->InsertConstant(false), !c.cancel);
        modals.verifyAllConsumed();
        EXPECT_EQ(preselected, "day");
        EXPECT_EQ(form->codeText(), c.result);
        // The caret stands after the argument.
        EXPECT_EQ(form->caret(), 18);
    }
}

TEST_F(CodeFormTest, FunctionInsertion) {
    // Without arguments: the caret between the brackets, no picker.
    open("1+");
    form->show();
    form->setCaret(2);
    form->InsertFunction(code(8));
    EXPECT_EQ(form->codeText(), "1+today()");
    EXPECT_EQ(form->caret(), 8);
    // The first cancelled picker (the folder chooser) ends the offering;
    // the commas are written.
    open("");
    int chooserRuns = 0;
    dialogTargets().rootChooser = [&](const RootChooserRequest&) {
        ++chooserRuns;
        return RootChooserAnswer{};
    };
    form->InsertFunction(code(21));
    EXPECT_EQ(chooserRuns, 1);
    EXPECT_EQ(form->codeText(), "folderagg(,,,)");
    EXPECT_EQ(form->caret(), 10);
    // Two menu choices before the timer's tick: the last one goes in.
    open("");
    auto itemOf = [this](const std::string& caption) -> QAction& {
        for (int i = 1;; ++i)
            if (form->mnuFunc0.Caption(i) == caption) return form->mnuFunc0.Item(i);
    };
    itemOf("Sine").trigger();
    itemOf("Cosine").trigger();
    form->popupTimerTick();
    EXPECT_EQ(form->codeText(), "cos()");
    EXPECT_TRUE(form->PendingFuncSS.empty());
}

// ---- Saving --------------------------------------------------------------------------------------

TEST_F(CodeFormTest, SaveMenuByMode) {
    struct Case {
        int16_t mode;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {kCodeModeField, {txtGet(1140, 0), txtGet(1140, 1), txtGet(1140, 2), txtGet(1140, 3)}},
        {kCodeModeDesigner, {txtGet(1140, 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        open("[Price]*2", 0, c.mode);
        std::vector<std::string> shown;
        modals.expect("mnuSave", [&](QWidget& w) {
            shown = shownItems(static_cast<QMenu&>(w));
            static_cast<QMenu&>(w).hide();
        });
        form->saveClick();
        modals.verifyAllConsumed();
        EXPECT_EQ(shown, c.entries);
        EXPECT_EQ(form->ConvertedSS, "field(12)*2");
    }
    // A formula that does not compile never reaches the menu.
    open("sin(1", 0, kCodeModeField);
    box.expect("", vbOK);
    form->saveClick();
    box.verifyAllConsumed();
}

// A formula that does not compile says what is wrong and where, counted in
// the text the user wrote (fields in brackets, blanks), never in the
// converted text the compiler read; only a formula that is too long says so.
TEST_F(CodeFormTest, CompileMessagesNameTheFaultWhereTheUserWroteIt) {
    struct Case {
        const char* shown;
        std::string message;
    };
    const std::string longSum = [] {
        std::string t = "[Price]";
        for (int i = 0; i < 130; ++i) t += "+1";
        return t;
    }();
    const Case cases[] = {
        {"[Price] * * 2", "Two operators in a row at position 9"},
        {"[Price] * [Qty] +", "The formula ends with an operator at position 17"},
        {"* [Qty]", "The formula starts with an operator at position 1"},
        {"round([Price], 2", "A bracket \"(\" is not closed at position 6"},
        {"[Price] (2)", "An operator is missing between \")\" and \"(\" at position 9"},
        {"[Price]2", "An operator is missing after \")\" at position 8"},
        {"([Qty] +)", "An operator stands directly before \")\" at position 8"},
        {"[Qty])", "A closing bracket \")\" has no opening bracket at position 6"},
        {"2 * pi", "A name must be a function followed by \"(\" at position 5"},
        {"1 + 2.5.1", "A second decimal point in one number at position 8"},
        {"[Price] + .5", "A decimal point must stand between two digits at position 11"},
        {"[Price] # 2", "A character a formula cannot hold: # at position 9"},
        {"foo([Price])", "A word the formula does not know: foo at position 1"},
        {"sin()", "A value is missing for the function sin at position 1"},
        {"sin([Price], 2)", "Too many values for the function sin"},
        {longSum.c_str(), "The formula is too long."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        open(c.shown);
        box.expect(c.message, vbOK);
        form->okClick();
        box.verifyAllConsumed();
        ASSERT_FALSE(box.messages().empty());
        EXPECT_EQ(box.messages().back().text, c.message);
        // The window keeps the formula as written.
        EXPECT_EQ(form->codeText(), c.shown);
        // Converting without the window leaves the same message.
        open(c.shown);
        form->ConvertCode({});
        EXPECT_EQ(form->ConvertCodeErr, c.message);
    }
}

TEST_F(CodeFormTest, SaveEntriesWithoutAnElementDoNothing) {
    open("[Price]*2", 0, kCodeModeField, -1);
    form->ConvertedSS = form->ConvertShownCode({});
    const FormRec before = FormsTable[1];
    for (int entry = 0; entry < 4; ++entry) form->saveEntry(entry);
    EXPECT_FALSE(form->UpdatingPic.isVisibleTo(form.get()));
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(form->savedCount(), 0);
    EXPECT_TRUE(FormsTable[1] == before);
}

TEST_F(CodeFormTest, OkInTheDesignerAsksFirst) {
    struct Case {
        int answer;
        bool closed;
    };
    for (const Case c : {Case{vbCancel, false}, Case{vbNo, true}}) {
        SCOPED_TRACE(c.answer);
        open("[Price]*2", 0, kCodeModeDesigner);
        form->show();
        box.expect(txtGet(1141, 0), c.answer);
        form->okClick();
        box.verifyAllConsumed();
        EXPECT_EQ(form->isVisible(), !c.closed);
        EXPECT_EQ(form->preCompiledSS, "field(12)*2");
        if (c.closed) EXPECT_EQ(neMathValueText(form->Tag), "[Price]*2");
        else EXPECT_EQ(form->Tag, "[Price]*2");
        form->hide();
    }
    // Outside the designer OK asks nothing.
    open("[Price]*2", 0, kCodeModeField);
    form->okClick();
    EXPECT_EQ(neMathValueText(form->Tag), "[Price]*2");
}

}  // namespace
