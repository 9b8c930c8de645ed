// The main window tests' fixture (see mainwin_fixture.h).
#include "mainwin_fixture.h"

#include <QFile>

#include "core/textable.h"
#include "dialogs/rights.h"
#include "forms/formhooks.h"
#include "mainwin/mainform.h"
#include "mainwin/unbuilt.h"
#include "mainwin/recmenu.h"
#include "persist/folders.h"
#include "persist/model.h"

namespace kzmtest {

namespace {

// Every text number the main window reads.
constexpr int16_t kIds[] = {20,   22,   24,   25,   26,   55,   57,   60,   61,   62,   63,   65,
                            80,   110,  112,  114,  180,  181,  207,  220,  300,  301,  302,  305,
                            327,  330,  335,  372,  450,  490,  491,  493,  1058, 1059, 1063, 1100,
                            1110, 1163, 1180, 1182, 1200, 1403, 1455, 1510, 1730, 1750, 1850, 1852, 1910,
                            2050, 2120, 2170, 2350, 2560, 2561, 2821, 2823, 2857, 2900, 2955, 3040,
                            3155, 3445, 3455, 3650, 3700, 3703, 3950, 815, 2548, 8485, 8488, 9852};

}  // namespace

void MainWinTest::SetUp() {
    // Created first because loadEchoTexts, at the end of this method, writes its file through it.
    folders = std::make_unique<FakeFolders>();
    suInitRights();
    CurrentUserIndex = -1;
    RootNow = FolderRec{};
    recordMenuHooksReset();
    formHooksReset();
    loadEchoTexts();
}

void MainWinTest::TearDown() {
    // The window goes first, while the hooks and the program folders are still in place.
    mwUnloadMainForm();
    // Tests may add rows to this table, which outlives the fixture, so they must not reach the
    // next test.
    mwUnbuiltItemsReset();
    recordMenuHooksReset();
    formHooksReset();
    folders.reset();
}

void MainWinTest::loadEchoTexts(const std::string& prefix) {
    std::string file = "[lang Test]\r\n";
    for (int16_t id : kIds) {
        for (int line = 0; line <= 10; ++line) {
            std::string head = line == 0 ? std::to_string(id) : std::string();
            head.resize(7, ' ');  // the text starts in the eighth column
            file += head + prefix +
                    std::to_string(id) + "/" + std::to_string(line) + "\r\n";
        }
    }
    const QString path = folders->writeProgramFile(QStringLiteral("Texts/echo.txt"), file);
    // A failure leaves only this helper: within SetUp it keeps the test body from running, but a
    // test calling it directly carries on.
    ASSERT_TRUE(txtLoad(path, false));
}

// Not called by SetUp, so a test can change texts or tables before the window is built.
MainForm& MainWinTest::built() {
    mwBuildMainWindow();
    return mwMainForm();
}

}  // namespace kzmtest
