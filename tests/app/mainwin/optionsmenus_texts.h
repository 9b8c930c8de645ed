// The language file of the options-menu tests: every text these menus and
// the routines they call show reads "<id>/<line> [*]", so that a message
// shows which text it is and what was filled into it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/textable.h"
#include "fake_services.h"

namespace kzmtest {

inline void loadOptionsTexts(FakeFolders& folders) {
    static constexpr int kIds[] = {20,  305,  330,  335,  690,  700,  710,  720,  730,  1066, 1850, 2120,
                                   2548, 2560, 2561, 2855, 2857, 2858, 2859, 3650, 3700, 3703, 3755, 7813, 7814};
    std::string file = "[lang Test]\r\n";
    for (int id : kIds) {
        for (int line = 0; line <= 5; ++line) {
            std::string head = line == 0 ? std::to_string(id) : std::string();
            head.resize(7, ' ');  // the text starts in the eighth column
            file += head + std::to_string(id) + "/" + std::to_string(line) + " [*]\r\n";
        }
    }
    const QString path = folders.writeProgramFile(QStringLiteral("Texts/options.txt"), file);
    ASSERT_TRUE(txtLoad(path, false));
}

}  // namespace kzmtest
