// Acceptance checks of files named with letters the database's character
// set lacks, in the demo (an older database, code page 1252): the name of an
// attached file is shown with every letter in the Record menu and the
// attachment manager.
// See docs/acceptance.md.
#include <QFile>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <string>

#include "core/codec.h"
#include "core/partext.h"
#include "forms/attform.h"
#include "forms/attlinks.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "responder.h"
#include "steps.h"

namespace {

using acc::click;
using acc::idle;
using acc::mainWindow;
using acc::shot;

// The literal is split before "d" because a hex escape takes every hex digit after it: "\xB3d"
// would be read as one escape too large for a char.
const QString kName = QString::fromUtf8("\xC5\x81\xC3\xB3""d\xC5\xBA-biuro");  // Łódź-biuro

}  // namespace

TEST(Accept, S31NamesAttachedFileShowsItsLetters) {
    ASSERT_FALSE(codecIsUnicode()) << "the demo (an older database) reads as Unicode text";
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    // Header rows come first in the grid and rows count from 0, so their count is the index of the
    // first record.
    ASSERT_TRUE(acc::clickRow(std::as_const(m.MainGrid.Model()).HeaderRows()));
    idle();
    const QString file = acc::writeHomeFile(kName + ".txt", "attached text\n");
    AttLinkHooks keep = attLinkHooks();
    // The lambda holds file by reference, so the hooks must be put back before the test returns;
    // no ASSERT stands between here and that line.
    attLinkHooks().openFiles = [&](const std::string&, const std::string&) { return file.toStdString(); };
    m.mnuAddFiles->trigger();
    idle();
    acc::prepareMenu(*m.mnuRecord);
    acc::prepareMenu(*m.mnuAtts);
    QString inMenu;
    for (int i = 0; i < 16; ++i) {
        const QString caption = acc::plainCaption(m.mnuAtt2.Item(i).text());
        // Matching on the plain-letter part finds the entry even if its other letters were
        // changed, so the failure message can show the wrong caption.
        if (m.mnuAtt2.Item(i).isVisible() && caption.contains(QStringLiteral("biuro"))) inMenu = caption;
    }
    shot("s31-names-attachment-menu");

    QString listed;
    // Set before the trigger so the window finds it, and cleared after, since it writes to the
    // local listed.
    acc::AnswerEverything::current().onWindow = [&](QWidget& w) {
        auto* f = qobject_cast<AttForm*>(&w);
        if (f == nullptr) return;
        idle();
        shot("s31-names-attachment-manager");
        for (int i = 0; i < f->AttList.topLevelItemCount(); ++i)
            if (f->AttList.topLevelItem(i)->text(0).contains(QStringLiteral("biuro")))
                listed = f->AttList.topLevelItem(i)->text(0);
        click(f->CancelButt);
    };
    m.mnuAttMan->trigger();
    idle();
    acc::AnswerEverything::current().onWindow = nullptr;
    attLinkHooks() = keep;

    // The " (" proves the name ends right after .txt; with no entry found, inMenu is empty and
    // this fails.
    EXPECT_TRUE(inMenu.startsWith(kName + ".txt (")) << "the Record menu shows " << inMenu.toStdString();
    EXPECT_EQ(listed, kName + ".txt") << "the attachment manager lists another name";
}
