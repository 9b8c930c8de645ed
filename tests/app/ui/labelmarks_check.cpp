// Every label of the program whose text the user can select lays that text
// out from its top edge, where the marks above a capital on its first line
// ("Ü", "É") are cut unless the label keeps room for them
// (uiKeepMarksWhole, ui/labelmarks.h). The sources under app/ are scanned for
// labels made selectable; each must get that room in the same file, or be
// named in the table below with the reason its text never has such marks. A
// new selectable label without the room fails here, and so does a table row
// whose label is gone.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "paths/testpaths.h"

namespace {

// Selectable labels that need no room, by file and name, and why.
const std::map<std::string, const char*> kWithoutMarks = {
    {"app/wizards/netpages.cpp ips", "the computer's addresses: digits, dots and colons"},
    {"app/wizards/netpages.cpp print", "the certificate's fingerprint: hexadecimal digits and colons"},
};

TEST(LabelMarksCheck, EverySelectableLabelKeepsRoomForTheMarksOfItsFirstLine) {
    static const std::regex selectable(R"((\w+)\s*(->|\.)\s*setTextInteractionFlags\s*\([^;]*TextSelectable)");
    std::set<std::string> seen;
    std::vector<std::string> without;
    for (const auto& [path, text] : kzmtest::sourceFiles("app", {".cpp"})) {
        for (auto it = std::sregex_iterator(text.begin(), text.end(), selectable); it != std::sregex_iterator(); ++it) {
            const std::string name = (*it)[1];
            const std::string key = path + " " + name;
            seen.insert(key);
            const std::regex room("uiKeepMarksWhole\\s*\\(\\s*\\*?\\s*" + name + "\\s*\\)");
            if (!std::regex_search(text, room) && !kWithoutMarks.count(key)) without.push_back(key);
        }
    }
    EXPECT_TRUE(without.empty()) << [&] {
        std::string s = "selectable labels that cut the marks above their first line (call uiKeepMarksWhole, or "
                        "name the label in the table with the reason):\n";
        for (const std::string& w : without) s += "  " + w + "\n";
        return s;
    }();
    for (const auto& [key, why] : kWithoutMarks)
        EXPECT_TRUE(seen.count(key)) << key << " is no longer a selectable label (" << why << "): take it out of the table";
}

}  // namespace
