// Acceptance check that a tool bar button running a built-in command the
// signed-in user may not run is greyed, tells why as its tip and says why
// when clicked, while a button running a user's own script stays enabled
// and the refused command the script reaches (sharing, deleting the folder)
// says why itself.
// Runs in its own run of the program (CTest entry acceptance.s30_toolbar_*);
// see docs/acceptance.md.
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actions/actionline.h"
#include "actions/scriptlines.h"
#include "core/textable.h"
#include "dialogs/rights.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "mainwin/menurights.h"
#include "mainwin/toolbars.h"
#include "persist/access.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "records/recaccess.h"
#include "responder.h"
#include "steps.h"
#include "ui/geometry.h"

namespace {

using acc::messagesSeen;
using acc::idle;
using acc::mainWindow;
using acc::shot;

// The darkest grey level (0 black .. 255 white) the strip shows within the
// button around centre: a caption in the strip's text colour reaches black,
// a greyed one stays grey.
int darkestAround(QPoint centre) {
    const QImage strip = mainWindow().ubPic[0].grab().toImage();
    int darkest = 255;
    for (int x = std::max(0, centre.x() - 15); x < std::min(strip.width(), centre.x() + 15); ++x)
        for (int y = 0; y < strip.height(); ++y) darkest = std::min(darkest, qGray(strip.pixel(x, y)));
    return darkest;
}

}  // namespace

TEST(Accept, S30ToolbarCommandRefusedIsGreyedAndSaysWhy) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    // "User 1" signs in: no administrator.
    int32_t user = -1;
    for (size_t u = 0; u < UserList.items.size() && user < 0; ++u)
        if (UserList.items[u].login == "User 1") user = static_cast<int32_t>(u);
    ASSERT_GE(user, 0);
    CurrentUserIndex = user;
    CurrentGroupIndex = neGroupIndexById(UserList.items[static_cast<size_t>(user)].groupId);
    adClearAccessCache();
    ASSERT_FALSE(neIsAdmin(false)) << "User 1 is an administrator";
    mwApplyMenuRights();

    ScriptLines lines(1);
    lines[0].type = stAction;
    lines[0].text = bbBuildActionLine("share", {});
    const QPoint share = acc::addToolbarButton("Share now", bbBuildActionLine("share", {}));
    const QPoint hello = acc::addToolbarButton("Hello", bbBuildActionLine("show", {"Hello there"}));
    const QPoint script = acc::addToolbarButton("Share by script", bbBuildActionLine("script", {bbScriptToText(1, lines)}));
    ASSERT_FALSE(share.isNull() || hello.isNull() || script.isNull()) << "the tool bar does not show the buttons";
    shot("s30-toolbar-share-greyed");
    const std::string why = txtGet(2548, 0);

    // Greyed: its caption never reaches the strip's text colour; the others' do.
    EXPECT_GT(darkestAround(share), 80) << "the Share button is not greyed";
    EXPECT_LT(darkestAround(hello), 60) << "the Hello button is greyed";
    EXPECT_LT(darkestAround(script), 60) << "the script's button is greyed";

    // Its tip says why.
    PicBox& strip = m.ubPic[0];
    QTest::mouseMove(&strip, share);
    idle();
    EXPECT_EQ(strip.toolTip().toStdString(), why);

    // Clicked: the reason, and the database is not shared.
    acc::AnswerEverything::current().clear();
    acc::clickToolbarButton(share);
    EXPECT_EQ(messagesSeen(), std::vector<std::string>{why}) << "the greyed button said otherwise";
    EXPECT_EQ(neNetMode(), kNetLocal) << "a greyed button shared the database";

    // The user's script runs; the share it reaches says why.
    acc::AnswerEverything::current().clear();
    acc::clickToolbarButton(script);
    EXPECT_EQ(messagesSeen(), std::vector<std::string>{why});
    EXPECT_EQ(neNetMode(), kNetLocal);

    // Any other button runs.
    acc::AnswerEverything::current().clear();
    acc::clickToolbarButton(hello);
    ASSERT_EQ(messagesSeen().size(), 1u);
    EXPECT_NE(messagesSeen().front().find("Hello there"), std::string::npos);

    // A script deleting the folder shown, for a group that may not change
    // the folders: it says why, and Clients stays where it is.
    const int32_t clients = RootNow.id;
    const int32_t parent = RootNow.parentId;
    RightsEnabled[21] = 1;
    OperationRights[21] = 0;
    lines[0].text = bbBuildActionLine("delroot", {});
    const QPoint del = acc::addToolbarButton("Delete by script", bbBuildActionLine("script", {bbScriptToText(1, lines)}));
    ASSERT_FALSE(del.isNull());
    acc::AnswerEverything::current().clear();
    acc::clickToolbarButton(del);
    EXPECT_EQ(messagesSeen(), std::vector<std::string>{txtGet(9866, 0)}) << "the refused delete said nothing";
    FolderRec stays;
    neLoadFolderHeadRaw(clients, stays);
    EXPECT_EQ(stays.parentId, parent) << "Clients was moved";
}
