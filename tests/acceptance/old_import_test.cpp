// Acceptance check of importing a version-1 database file as a user does it:
// File > Import > "Version-1 database (*.2db)...", the file's name typed into
// the file dialog; its form, folder and records arrive, the tree shows the
// folder and the grid its two records; after the database is opened again
// they are still there. See docs/acceptance.md.
#include <QFile>

#include <gtest/gtest.h>

#include <string>

#include "grids/gridstore.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "oldfile/oldwriter.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/openfront.h"
#include "persist/model.h"
#include "steps.h"

namespace {

using acc::idle;
using acc::shot;

// Every cell of the record list, "|" after each.
std::string gridCells() {
    const GridStore& grid = acc::mainWindow().MainGrid.Model();
    std::string cells;
    for (int32_t row = 1; row <= grid.DataRows(); ++row)
        for (int col = 1; col <= grid.Cols(); ++col) cells += grid.CellText(row, col) + "|";
    return cells;
}

bool treeShows(const QString& name) {
    for (const QString& n : acc::folderNames())
        if (n == name) return true;
    return false;
}

TEST(Accept, VersionOneFileImportsIntoTheTreeAndTheGrid) {
    MainForm& m = acc::mainWindow();
    const QString file = acc::runPaths().home + "/shelf.2db";
    QFile::remove(file);
    ASSERT_TRUE(oldWriteFile(file.toStdString(), oldFileBytes(oldBookShelf())));
    const int32_t forms = Head.formCount;

    QAction* item = acc::menuItem({QStringLiteral("File"), QStringLiteral("Import"),
                                   QStringLiteral("Version-1 database (*.2db)...")});
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    {
        acc::PathResponder path;
        acc::typeFileName(path, file, "old-import-file-dialog");
        acc::pressButton(path, QStringLiteral("OK"), "old-import-said");
        item->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    shot("old-import-done");
    EXPECT_EQ(Head.formCount, forms + 1);
    EXPECT_TRUE(treeShows(QStringLiteral("Old shelf")));
    EXPECT_EQ(m.MainGrid.Model().DataRows(), 2);
    const std::string cells = gridCells();
    EXPECT_NE(cells.find("Dune"), std::string::npos) << cells;
    EXPECT_NE(cells.find("Emma"), std::string::npos) << cells;

    // Saved: after closing and opening again the folder and records remain.
    const std::string db = DbPath.toStdString();
    ASSERT_TRUE(neCloseDB());
    ASSERT_TRUE(neOpenDB(QString::fromStdString(db), 0, std::string(), std::string()));
    idle();
    EXPECT_EQ(Head.formCount, forms + 1);
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Old shelf")));
    idle();
    shot("old-import-reopened");
    EXPECT_EQ(m.MainGrid.Model().DataRows(), 2);
    EXPECT_NE(gridCells().find("Dune"), std::string::npos);
}

}  // namespace
