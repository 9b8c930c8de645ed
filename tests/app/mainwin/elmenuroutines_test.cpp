// The element menu routines as the main window calls them: every row of the
// forwarding table for link fields, images, multi-relational grids and the
// combo's Enter finds its routine by name (a misspelt name would drop the
// event without a word), and a call without a host or record does nothing.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "mainwin/elforward.h"
#include "mainwin/elmenuroutines.h"
#include "sheets/gridhooks.h"

namespace {

TEST(ElementMenuRoutines, EveryForwardedEventFindsItsRoutine) {
    mwElementRoutines().clear();
    formHooksReset();
    gridEventHooksReset();
    mwInstallElementMenuRoutines();
    const std::set<int16_t> kinds = {kElLink, kElImage, kElGrid};
    int rows = 0;
    for (const ElForwardRow& row : mwElementForwardTable()) {
        const bool comboEnter = std::string(row.routine) == "elComboKeyPress";
        if (!kinds.count(row.kind) && !comboEnter) continue;
        // The grid routines (gr...) are the record window's to register.
        if (std::string(row.routine).rfind("el", 0) != 0) continue;
        ++rows;
        const auto it = mwElementRoutines().find(row.routine);
        ASSERT_NE(it, mwElementRoutines().end()) << row.routine;
        it->second(ElementCall{});  // no host: nothing happens
    }
    EXPECT_EQ(rows, 15);
    mwElementRoutines().clear();
    formHooksReset();
    gridEventHooksReset();
}

}  // namespace
