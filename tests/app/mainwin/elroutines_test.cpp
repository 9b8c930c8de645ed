// The text and value element routines as the main window calls them: every
// row of the forwarding table for those elements finds its routine by name
// (a misspelt name would drop the event without a word), and a call without
// a host or record does nothing.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "mainwin/elforward.h"
#include "mainwin/elroutines.h"

namespace {

TEST(ValueElementRoutines, EveryForwardedEventFindsItsRoutine) {
    mwElementRoutines().clear();
    mwInstallValueElementRoutines();
    // The rich-text box's focus, selection and shortcut rows belong to the
    // tool bar.
    const std::set<std::string> toolBar = {"rtfSetActiveBox", "rtfShowSelFormat", "rtfKeyShortcut"};
    const std::set<int16_t> kinds = {kElText, kElMultiText, kElRichText, kElCombo,
                                     kElFlag, kElList, kElActionText, kElButton};
    int rows = 0;
    for (const ElForwardRow& row : mwElementForwardTable()) {
        if (!kinds.count(row.kind) || toolBar.count(row.routine)) continue;
        if (std::string(row.routine) == "elComboKeyPress") continue;  // the combo's typing, not a value
        ++rows;
        const auto it = mwElementRoutines().find(row.routine);
        ASSERT_NE(it, mwElementRoutines().end()) << row.routine;
        it->second(ElementCall{});  // no host: nothing happens
    }
    // The list forwards its key presses and mouse releases; the multi-line
    // and rich-text boxes their key presses (typing into a record another
    // user holds is told); the three text boxes their right-click menu;
    // the combo its leaving (a typed value read against its list); the text
    // box and the multi-line box their keys going down (Escape puts back
    // the entered value).
    EXPECT_EQ(rows, 23);
    EXPECT_TRUE(formHooks().elTextCommit);
    mwElementRoutines().clear();
    formHooksReset();
}

}  // namespace
