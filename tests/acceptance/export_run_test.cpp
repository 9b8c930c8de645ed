// Acceptance check of an export run as a user starts it: a button of the
// database's tool bar runs the "exportto" action line (the Clients form's
// text-list template over the current folder's records, as a user's tool
// bar button or script does) into a temporary file; the file equals the
// golden one byte for byte, and the program asks to open that one file and
// nothing else. See docs/acceptance.md.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdlib>

#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "core/toolbar.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "mainwin/toolbars.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "steps.h"
#include "ui/geometry.h"
#include "ui/urlopen.h"
#include "views/viewstate.h"

namespace {

using acc::idle;
using acc::shot;

TEST(Accept, ExportRunFromAToolbarButton) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    int32_t formId = 0, templateNumber = 0;
    for (int32_t i = 1; i <= Head.formCount; ++i) {
        const FormRec& f = FormsTable[static_cast<size_t>(i)];
        if (f.name != "Clients") continue;
        formId = f.id;
        for (const TextOutTemplate& t : f.templates)
            if (t.kind == 2) templateNumber = t.number;
    }
    ASSERT_GT(templateNumber, 0) << "the demo's Clients form has no text-list template";

    QTemporaryDir out;
    const QString path = out.filePath("clients.txt");
    const QPoint centre = acc::addToolbarButton("Export clients", bbBuildActionLine("exportto", {neTextOutKey(formId, templateNumber), "2", path.toStdString(), ""}));
    ASSERT_FALSE(centre.isNull()) << "the tool bar does not show the button";
    shot("export-run-toolbar");

    // The run opens its file with the desktop's program: recorded here.
    std::vector<QString> opened;
    uiSetUrlOpener([&opened](const QUrl& url) {
        opened.push_back(url.toLocalFile());
        return true;
    });
    acc::clickToolbarButton(centre);
    uiSetUrlOpener({});
    shot("export-run-after");

    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the run wrote no file";
    const char* source = std::getenv("KZM_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    QFile golden(QString::fromLocal8Bit(source) + "/tests/app/export/golden/clients_list.txt");
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), golden.readAll());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], path);
}

}  // namespace
