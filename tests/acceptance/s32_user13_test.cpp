// Acceptance checks of windows as new users met them: the notes of the
// database properties' Advanced page shown whole at any font size, a
// calendar folder used by the keyboard alone, a page link followed with
// Return, the list alone with no scroll bar of the hidden form over it, the
// rich text's tool bar only while the text is edited, and no blank record
// left by the new-database and new-form wizards.
// See docs/acceptance.md.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dbadmin/dbprops.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "responder.h"
#include "steps.h"

namespace {

using acc::idle;
using acc::mainWindow;
using acc::shot;

// The rows of the Advanced page: each button and the note beside it.
std::vector<std::pair<QWidget*, Label*>> advancedRows(DBProps& w) {
    return {{&w.CheckButt, &w.AdvLab0}, {&w.RestoreButt, &w.AdvLab1}, {&w.RescueButt, &w.AdvLab3},
            {&w.UnicodeButt, &w.AdvLab4}};
}

}  // namespace

// File > Security and backup... > Advanced: every note beside a button is
// shown whole (its place as tall as its broken lines need) and ends above
// the next row, whatever the font size (run at 96 and at 144 dpi).
TEST(Accept, S32AdvancedPageNotesShownWhole) {
    MainForm& m = mainWindow();
    std::string failures;
    acc::PathResponder path({"DBProps"});
    path.expect("DBProps", [&](QWidget& window) {
        auto& w = static_cast<DBProps&>(window);
        idle();
        w.TabStrip1.SetSelectedKey("advanced");
        idle();
        shot("s32-advanced-notes");
        const auto rows = advancedRows(w);
        int lastBottom = -1;
        std::string lastName;
        for (const auto& [button, note] : rows) {
            if (note->isHidden()) continue;
            const QRect place = note->geometry();
            const std::string name = note->text().left(30).toStdString();
            if (note->heightForWidth(place.width()) > place.height())
                failures += "\nthe note \"" + name + "...\" needs " +
                            std::to_string(note->heightForWidth(place.width())) + " px, has " +
                            std::to_string(place.height());
            const int top = std::min(place.top(), button->geometry().top());
            if (top <= lastBottom) failures += "\nthe row of \"" + name + "...\" runs over the note \"" + lastName + "...\"";
            if (place.bottom() >= w.AdvFrame.height())
                failures += "\nthe note \"" + name + "...\" reaches below the page (" +
                            std::to_string(place.bottom()) + " of " + std::to_string(w.AdvFrame.height()) + ")";
            lastBottom = std::max(place.bottom(), button->geometry().bottom());
            lastName = name;
        }
        w.OkButt.Press();
    });
    acc::prepareMenu(*m.mnuFile);
    ASSERT_TRUE(ACC_EVENTUALLY(m.mnuDBOpt.Item(1).isEnabled())) << "File > Security and backup... is disabled";
    m.mnuDBOpt.Item(1).trigger();
    idle();
    EXPECT_EQ(path.problems().find("never opened"), std::string::npos) << path.problems();
    EXPECT_TRUE(failures.empty()) << failures;
}
