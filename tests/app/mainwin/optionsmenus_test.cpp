// The database options, import, export, editor and advanced settings menus
// of the main window, triggered through their QActions on the real window
// offscreen, with the later libraries faked in dialogTargets() and the
// hooks: what each item opens, with which arguments, and the own password
// sent to the server only when it changed.
#include <QMenu>

#include <memory>
#include <string>
#include <vector>

#include "actions/parserservice.h"
#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/optpages.h"
#include "dialogs/targets.h"
#include "forms/formglobals.h"
#include "mainwin/mainform.h"
#include "mainwin/unbuilt.h"
#include "mainwin/menurights.h"
#include "mainwin/menus_options.h"
#include "mainwin_fixture.h"
#include "optionsmenus_texts.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/userpass.h"
#include "persist_fixture.h"
#include "views/cmdhooks.h"

using kzmtest::FakeMessageBox;

namespace {

// Records the parser choices and runs; answers each choice from a script.
class FakeParsers final : public ParserService {
public:
    struct Choice {
        int32_t sourceType;
        int32_t currentId;
        std::string title;
    };
    int32_t psChoose(int32_t sourceType, int32_t currentId, const std::string& title) override {
        choices.push_back({sourceType, currentId, title});
        return answer;
    }
    void psRun(VarFrame&, RecordRec&, const std::string& parserDef) override { runs.push_back(parserDef); }

    int32_t answer = 0;
    std::vector<Choice> choices;
    std::vector<std::string> runs;
};

// A properties dialog that records "<instance>:<page>" when it is shown,
// the instance being its place in OptionsDialogs.
class FakeOptions final : public OptionsDialogApi {
public:
    explicit FakeOptions(std::vector<std::string>& shown) : shown_(shown) {}
    bool Visible() const override { return false; }
    void Setup(int16_t page) override { page_ = page; }
    void ShowModal() override {
        int instance = -1;
        for (size_t i = 0; i < OptionsDialogs.size(); ++i)
            if (OptionsDialogs[i].get() == this) instance = static_cast<int>(i);
        shown_.push_back(std::to_string(instance) + ":" + std::to_string(page_));
    }

private:
    std::vector<std::string>& shown_;
    int16_t page_ = 0;
};

std::string parser(int id, int sourceType) {
    std::string s;
    ParSet(s, "id", std::to_string(id));
    ParSet(s, "src_type", std::to_string(sourceType));
    return s;
}

class OptionsMenusTest : public kzmtest::MainWinTest {
protected:
    void SetUp() override {
        MainWinTest::SetUp();
        // The windows of later libraries are fakes here: their items are
        // not held disabled.
        mwUnbuiltItems().clear();
        kzmtest::resetPersistModel();
        loadOptionsTexts(*folders);
        dialogTargetsReset();
        commandHooksReset();
        netHooksReset();
        for (auto& d : OptionsDialogs) d.reset();
        ParserList = {};
        netHooks().netMode = [this] { return netMode; };
        netHooks().netSendChange = [this](const std::string& text, bool wait) {
            sent.push_back(text);
            EXPECT_FALSE(wait);
        };
        commandHooks().showProperties = [this](int16_t page, const std::string&, int16_t, int16_t) {
            propertiesPages.push_back(page);
        };
        dialogTargets().showWizard = [this](const WizardRequest& r) {
            wizards.push_back(std::to_string(r.type) + "|" + r.param + "|" + r.tag);
            return WizardAnswer{};
        };
        dialogTargets().showLogWindow = [this] { ++logWindows; };
        dialogTargets().createOptionsDialog = [this]() -> std::unique_ptr<OptionsDialogApi> {
            return std::make_unique<FakeOptions>(optionsShown);
        };
        dialogTargets().inputBox = [this](const std::string& prompt, const std::string&, bool password) {
            EXPECT_TRUE(password);
            prompts.push_back(prompt);
            std::optional<std::string> a;
            if (!inputs.empty()) {
                a = inputs.front();
                inputs.erase(inputs.begin());
            }
            return a;
        };
        dialogTargets().textOutEditor = [this](const TextOutEditorRequest& r, bool show) {
            if (show) textOutGroups.push_back(r.group);
            return 1;
        };
        setParserService(&parsers);
    }
    void TearDown() override {
        setParserService(nullptr);
        for (auto& d : OptionsDialogs) d.reset();
        dialogTargetsReset();
        commandHooksReset();
        netHooksReset();
        MainWinTest::TearDown();
        kzmtest::resetPersistModel();
        NoDatabaseOpen = true;
    }

    // Two groups (full rights, and level 2 allowed to change its password)
    // and two users; the second (id 17, index 1) is logged in.
    void logInSecondUser(const std::string& password) {
        GroupList.items = {GroupRec{1, "admins", 3, "", ""}, GroupRec{2, "staff", 2, "", ""}};
        GroupList.count = 2;
        UserList.items.resize(2);
        UserList.items[0].id = 5;
        UserList.items[0].groupId = 1;
        UserList.items[1].id = 17;
        UserList.items[1].groupId = 2;
        UserList.items[1].password = neHashPassword(password);
        UserList.count = 2;
        CurrentUserIndex = 1;
        CurrentGroupIndex = 1;
        OperationRights.fill(1);
        ParSet(Head.props, "login_allow_change_password", "1");
    }

    // The built window (which starts with nobody logged in), the second
    // user logged in with password unless it is nullptr, and the File
    // menu's rights applied.
    MainForm& window(const char* password = nullptr) {
        MainForm& m = built();
        // The commands work on an open database.
        NoDatabaseOpen = false;
        if (password) logInSecondUser(password);
        mwApplyFileMenuRights(true);
        return m;
    }

    int netMode = kNetLocal;
    std::vector<std::string> sent;
    std::vector<int16_t> propertiesPages;
    std::vector<std::string> wizards;
    std::vector<std::string> optionsShown;
    std::vector<std::string> prompts;
    std::vector<std::string> inputs;
    std::vector<int16_t> textOutGroups;
    int logWindows = 0;
    FakeParsers parsers;
};

// ---- Own password or users.

// A client holds no password: it asks for the present one and the new one,
// the server checks and stores them, and the user is told its answer.
TEST_F(OptionsMenusTest, AClientChangesItsPasswordThroughTheServer) {
    struct Case {
        const char* name;
        std::vector<std::string> inputs;  // present, new, repeated
        bool serverAgrees;
        const char* message;              // expected message, or nullptr
        std::string sent;                 // the action asked, "" none
    };
    const Case cases[] = {
        {"changed by the server", {"old", "Neu", "neu"}, true, "7814/0", "new_pass\x08" "1\x08neu\x08old"},
        {"refused by the server", {"bad", "neu", "neu"}, false, "7813/0", "new_pass\x08" "1\x08neu\x08" "bad"},
        {"cancelled at the present password", {}, true, nullptr, ""},
        {"cancelled at the new password", {"old"}, true, nullptr, ""},
        {"repetition differs", {"old", "neu", "other"}, true, "720/0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        netMode = kNetClient;
        MainForm& m = window("old");
        ASSERT_EQ(m.mnuDBOpt.Caption(0), txtGet(2561, 0));
        ASSERT_TRUE(m.mnuDBOpt.Item(0).isEnabled());
        std::vector<std::string> asked;
        netHooks().requestDbAction = [&](const std::string& text) {
            asked.push_back(text);
            return c.serverAgrees;
        };
        prompts.clear();
        inputs = c.inputs;
        FakeMessageBox box;
        if (c.message) box.expect(c.message, vbOK);
        m.mnuDBOpt.Item(0).trigger();
        box.verifyAllConsumed();
        EXPECT_EQ(asked, c.sent.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sent});
        // The present password is always asked: the client cannot check it.
        ASSERT_FALSE(prompts.empty());
        EXPECT_EQ(prompts[0], txtGet(710, 0));
        // Nothing is kept or sent unanswered on this side.
        EXPECT_TRUE(nePasswordMatches(UserList.items[1].password, "old"));
        EXPECT_TRUE(sent.empty());
        EXPECT_TRUE(propertiesPages.empty());
        mwUnloadMainForm();
    }
}

TEST_F(OptionsMenusTest, LocalPasswordChangeSendsNothing) {
    MainForm& m = window("");
    ASSERT_EQ(m.mnuDBOpt.Caption(0), txtGet(2561, 0));  // level 2 user
    inputs = {"abc", "abc"};                             // no old password to ask
    m.mnuDBOpt.Item(0).trigger();
    EXPECT_EQ(prompts, (std::vector<std::string>{txtGet(690, 0), txtGet(700, 0)}));
    EXPECT_TRUE(nePasswordMatches(UserList.items[1].password, "abc"));
    EXPECT_TRUE(sent.empty());
}

TEST_F(OptionsMenusTest, DatabaseOptionItemsOpenTheirPages) {
    // Nobody logged in on a local database: the caption is the users entry.
    MainForm& m = window();
    ASSERT_EQ(m.mnuDBOpt.Caption(0), txtGet(2560, 0));
    m.mnuDBOpt.Item(0).trigger();
    m.mnuDBOpt.Item(1).trigger();
    m.mnuDBOpt.Item(2).trigger();
    EXPECT_EQ(propertiesPages, (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(logWindows, 1);
    EXPECT_TRUE(prompts.empty());
}

// ---- Import and export.

TEST_F(OptionsMenusTest, ImportWizardNeedsLocalModeAndRightOne) {
    MainForm& m = window();
    m.mnuIm2.Item(0).trigger();
    EXPECT_EQ(wizards, (std::vector<std::string>{"14||"}));

    wizards.clear();
    netMode = kNetServer;
    FakeMessageBox box;
    box.expect("1850/2", vbOK);
    m.mnuIm2.Item(0).trigger();
    box.verifyAllConsumed();

    // Without the right the entry says why instead of doing nothing.
    netMode = kNetLocal;
    logInSecondUser("");
    OperationRights[1] = 0;
    box.expect(txtGet(9852, 1), vbOK);
    m.mnuIm2.Item(0).trigger();
    box.verifyAllConsumed();
    EXPECT_TRUE(wizards.empty());
}

TEST_F(OptionsMenusTest, ParseItemsChooseEditorOrParser) {
    struct Case {
        const char* name;
        int item;
        std::vector<std::string> parserList;
        bool modifyVisible;
        int32_t chosen;
        std::vector<int> editorTypes;      // parser editors opened
        std::vector<int32_t> choiceTypes;  // psChoose calls
        std::vector<std::string> runs;
    };
    const std::string p7 = parser(7, 2);
    const std::string p9 = parser(9, 1);
    const Case cases[] = {
        {"no parser of type 2, may design: the editor", 4, {p9}, true, 0, {2}, {}, {}},
        {"no parser of type 2, no design menu: the choice", 4, {p9}, false, 0, {}, {2}, {}},
        {"a parser of type 2: chosen and run", 4, {p9, p7}, true, 7, {}, {2}, {p7}},
        {"choice cancelled: nothing runs", 3, {p9}, true, 0, {}, {1}, {}},
        {"item 6 is source type 4", 6, {}, true, 0, {4}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> editorTypes;
        dialogTargets().psOpenEditor = [&](int16_t type, int32_t parserId) {
            EXPECT_EQ(parserId, -1);
            editorTypes.push_back(type);
        };
        MainForm& m = window();
        ParserList = {};
        for (size_t i = 0; i < c.parserList.size(); ++i) ParserList.texts[i] = c.parserList[i];
        ParserList.count = static_cast<int16_t>(c.parserList.size());
        m.mnuMod->menuAction()->setVisible(c.modifyVisible);
        parsers.answer = c.chosen;
        parsers.choices.clear();
        parsers.runs.clear();
        emit m.mnuFile->aboutToShow();
        m.mnuIm2.Item(c.item).trigger();
        EXPECT_EQ(editorTypes, c.editorTypes);
        std::vector<int32_t> choiceTypes;
        for (const auto& ch : parsers.choices) {
            choiceTypes.push_back(ch.sourceType);
            EXPECT_EQ(ch.currentId, -1);
            EXPECT_EQ(ch.title, txtGet(3755, 1));
        }
        EXPECT_EQ(choiceTypes, c.choiceTypes);
        EXPECT_EQ(parsers.runs, c.runs);
        mwUnloadMainForm();
    }
}

TEST_F(OptionsMenusTest, OutsideDatabaseItemsShowTheWindowEmpty) {
    std::vector<std::string> outside;
    commandHooks().externalInit = [&](bool isImport, const std::string& source, int32_t number) {
        outside.push_back(std::string(isImport ? "import" : "export") + "|" + source + "|" + std::to_string(number));
    };
    commandHooks().externalShow = [&] { outside.push_back("show"); };
    commandHooks().externalRun = [&] { outside.push_back("run"); };
    MainForm& m = window();
    m.mnuIm2.Item(1).trigger();
    m.mnuEx2.Item(0).trigger();
    EXPECT_EQ(outside, (std::vector<std::string>{"import||0", "show", "export||0", "show"}));
}

TEST_F(OptionsMenusTest, ExportItemsAndEditors) {
    std::vector<int> editorTypes;
    dialogTargets().psOpenEditor = [&](int16_t type, int32_t) { editorTypes.push_back(type); };
    MainForm& m = window();
    m.mnuEx2.Item(4).trigger();
    m.mnuEx2.Item(2).trigger();
    EXPECT_EQ(wizards, (std::vector<std::string>{"7||2", "7||0"}));
    m.mnuDesigner2.Item(2).trigger();
    EXPECT_EQ(textOutGroups, (std::vector<int16_t>{2}));
    m.mnuDesigner3.Item(4).trigger();
    m.mnuDesigner3.Item(0).trigger();
    m.mnuDesigner3.Item(3).trigger();
    EXPECT_EQ(editorTypes, (std::vector<int>{0, 1, 4}));
}

TEST_F(OptionsMenusTest, ItemsWithoutTheirModuleStayHidden) {
    setParserService(nullptr);
    MainForm& m = window();
    m.mnuUpdate->setVisible(true);   // as the menu rights would
    emit m.mnuFile->aboutToShow();
    emit m.mnuMod->aboutToShow();
    for (int i = kParseItemFirst; i <= kParseItemLast; ++i) EXPECT_FALSE(m.mnuIm2.Item(i).isVisible()) << i;
    for (int i = 0; i <= 4; ++i) EXPECT_FALSE(m.mnuDesigner3.Item(i).isVisible()) << i;
    EXPECT_FALSE(m.mnuDesigner.Item(6).isVisible());
    EXPECT_FALSE(m.mnuUpdate->isVisible());
    // Nothing happens through a hidden item that is triggered anyway.
    m.mnuDesigner3.Item(1).trigger();
    m.mnuUpdate->trigger();

    setParserService(&parsers);
    dialogTargets().psOpenEditor = [](int16_t, int32_t) {};
    emit m.mnuMod->aboutToShow();
    EXPECT_TRUE(m.mnuIm2.Item(3).isVisible());
    EXPECT_TRUE(m.mnuDesigner3.Item(4).isVisible());
    EXPECT_TRUE(m.mnuDesigner.Item(6).isVisible());
}

// ---- Advanced settings.

TEST_F(OptionsMenusTest, AdvancedSettingsOnTheThirdInstanceForAdministrators) {
    MainForm& m = window();
    m.mnuViewAdv.Item(1).trigger();
    EXPECT_EQ(optionsShown, (std::vector<std::string>{"2:14"}));

    optionsShown.clear();
    logInSecondUser("");
    FakeMessageBox box;
    box.expect("2548", vbOK);
    m.mnuViewAdv.Item(1).trigger();
    box.verifyAllConsumed();
    EXPECT_TRUE(optionsShown.empty());
}

}  // namespace
