// The fixture of the main window's event tests: the real main window, shown
// offscreen, over the folder views' test database (views_fixture.h):
//
//   3 "Main"
//   +-- 5 "Work": records 15 Dan, 16 Eve, 17 Fay
//   |   +-- 6 "Empty"
//   +-- 7 "Page" (content type 1): record 18 Gus
//   +-- 8 "Locked" (Staff may not read it): record 19 Hal
//       +-- 9 "Below"
//
// The user is an Admin (index 2) unless a test says otherwise; the tree is
// filled and every folder node made.
#pragma once

#include <QPoint>

#include <string>

#include "views_fixture.h"

class MainForm;
class TreeViewCtl;

namespace kzmtest {

class MainEventsTest : public FolderViewTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static MainForm& window();
    static TreeViewCtl& tree();
    // The middle of a folder node's label, twips relative to the tree.
    static QPoint nodeCentre(int32_t folderId);
    // The label's top and bottom edges (twips, the bottom exclusive).
    static int nodeTop(int32_t folderId);
    static int nodeBottom(int32_t folderId);
};

}  // namespace kzmtest
