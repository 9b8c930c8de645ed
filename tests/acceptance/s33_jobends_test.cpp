// Acceptance checks of how long jobs end, as a user meets them: an export
// through a template started from a tool bar button (as a user's button or
// script starts it) into a folder that does not exist ends in one message
// with the error sign that says the export stopped, why and that nothing
// was written, and no file appears; the same export into a folder that
// exists opens its file and says nothing more. See docs/acceptance.md.
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "responder.h"
#include "steps.h"
#include "ui/urlopen.h"

namespace {

using acc::idle;
using acc::shot;

// The key of the Clients form's text-list template ("" when the demo has none).
std::string clientsListTemplate() {
    for (int32_t i = 1; i <= Head.formCount; ++i) {
        const FormRec& f = FormsTable[static_cast<size_t>(i)];
        if (f.name != "Clients") continue;
        for (const TextOutTemplate& t : f.templates)
            if (t.kind == 2) return neTextOutKey(f.id, t.number);
    }
    return {};
}

TEST(Accept, TemplateExportEndsInOneMessage) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const std::string key = clientsListTemplate();
    ASSERT_FALSE(key.empty()) << "the demo's Clients form has no text-list template";
    QTemporaryDir out;
    const QString missing = out.filePath("gone/clients.txt");
    const QString there = out.filePath("clients.txt");
    std::vector<QString> opened;
    uiSetUrlOpener([&opened](const QUrl& url) {
        opened.push_back(url.toLocalFile());
        return true;
    });
    struct OpenerBack {
        ~OpenerBack() { uiSetUrlOpener({}); }
    } back;

    // Into a folder that does not exist: stopped, why, nothing written.
    acc::AnswerEverything& all = acc::AnswerEverything::current();
    all.clear();
    const QPoint gone =
        acc::addToolbarButton("Export lost", bbBuildActionLine("exportto", {key, "2", missing.toStdString(), ""}));
    ASSERT_FALSE(gone.isNull()) << "the tool bar does not show the button";
    acc::clickToolbarButton(gone);
    idle();
    shot("s33-export-stopped");
    std::vector<acc::ModalSeen> told;
    for (const acc::ModalSeen& s : all.seen)
        if (s.message) told.push_back(s);
    ASSERT_EQ(told.size(), 1u) << "one message at the end";
    EXPECT_EQ(told[0].text.rfind("The export stopped: the folder " + out.filePath("gone").toStdString() +
                                     " does not exist.",
                                 0),
              0u)
        << told[0].text;
    // No file of that name was there: nothing is said to be "as it was".
    EXPECT_NE(told[0].text.find("Nothing was written: there is no file " + missing.toStdString() + "."),
              std::string::npos)
        << told[0].text;
    EXPECT_EQ(told[0].text.find("done"), std::string::npos) << told[0].text;
    EXPECT_EQ(told[0].icon, static_cast<int>(QMessageBox::Critical));
    EXPECT_FALSE(QDir(out.filePath("gone")).exists());
    EXPECT_TRUE(opened.empty());

    // Into a folder that exists: the file opens, and nothing more is said.
    all.clear();
    const QPoint fine =
        acc::addToolbarButton("Export here", bbBuildActionLine("exportto", {key, "2", there.toStdString(), ""}));
    ASSERT_FALSE(fine.isNull());
    acc::clickToolbarButton(fine);
    idle();
    for (const acc::ModalSeen& s : all.seen) EXPECT_FALSE(s.message) << s.text;
    EXPECT_TRUE(QFile::exists(there));
    EXPECT_EQ(opened, std::vector<QString>{there});
}

}  // namespace
