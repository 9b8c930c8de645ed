// The real main window started on a copy of the build's demo database, as a
// user starts the program: the fixture of the tests that walk its menus and
// folders with the program's own English texts.
#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "persist_fixture.h"
#include "ui/treeview.h"

class MainForm;

namespace kzmtest {

// The tree node of the demo folder named name (an empty handle when none).
TreeNode demoFolderNode(const std::string& name);

class DemoWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    // Copies the demo database under name and empties the model; the
    // program's quit does nothing while a test runs.
    void copyDemo(const QString& name);
    // Starts the program on the copy and gives its window a size; the
    // database is open on return unless a check failed.
    MainForm& start();
    // Opens the demo folder named name with a press on its tree node, as a
    // user's click opens it; false when the tree has no such folder.
    bool openFolder(const std::string& name);
    // Adds an empty records folder named name at the top level of the tree
    // (as Add > Add a folder... beside a top-level folder makes one), not
    // opened; its id.
    int32_t addEmptyFolder(const std::string& name);
    // A test that damages a database on purpose says so (why: what it
    // damages); every other test's databases must pass the program's own
    // Check when it ends.
    void damagesDatabaseOnPurpose(const char* why) { damagedOnPurpose_ = why; }
    void TearDown() override;

    TempHome home_;
    QString db_;
    std::string damagedOnPurpose_;
};

}  // namespace kzmtest
