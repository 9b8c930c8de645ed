// Icon keys of element kinds: every kind, the sub-kinds of text and link
// fields read as numbers, and the "b0" of what the table does not hold.
#include <gtest/gtest.h>

#include "core/partext.h"
#include "forms/elementkinds.h"
#include "persist/model.h"

namespace {

TEST(ElementKinds, IconKeys) {
    struct Case {
        int16_t kind;
        const char* key;     // property key of the sub-kind, nullptr none
        const char* value;
        const char* icon;
    };
    const Case cases[] = {
        // Kinds without a sub-kind.
        {0, nullptr, nullptr, "2i"}, {1, nullptr, nullptr, "2l"}, {4, nullptr, nullptr, "2c"},
        {5, nullptr, nullptr, "2f"}, {6, nullptr, nullptr, "2m"}, {7, nullptr, nullptr, "2p"},
        {8, nullptr, nullptr, "rb"}, {9, nullptr, nullptr, "rel2"}, {10, nullptr, nullptr, "addat"},
        {11, nullptr, nullptr, "addgr"}, {12, nullptr, nullptr, "stim"}, {13, nullptr, nullptr, "rtf"},
        // Text fields by "ttype", read as a number.
        {2, nullptr, nullptr, "2text"}, {2, "ttype", "1", "2pass"}, {2, "ttype", "2.0", "2formula"},
        {2, "ttype", "3", "2date"}, {2, "ttype", "4", "2time"}, {2, "ttype", "5", "2number"},
        {2, "ttype", "6", "b0"}, {2, "ttype", "2.5", "b0"}, {2, "ttype", "-1", "b0"},
        // Link fields by "doing"; an absent key reads 0.
        {3, nullptr, nullptr, "2mail"}, {3, "doing", "1", "2url"}, {3, "doing", "2", "2url"},
        {3, "doing", "3", "rel1"}, {3, "doing", "4", "rel0"}, {3, "doing", "5", "2id"},
        {3, "doing", "6", "rootid"}, {3, "doing", "7", "file"}, {3, "doing", "8", "b0"},
        // Kinds outside the table.
        {14, nullptr, nullptr, "b0"}, {-1, nullptr, nullptr, "b0"},
    };
    for (const Case& c : cases) {
        ElementRec e;
        e.kind = c.kind;
        if (c.key) ParSet(e.props, c.key, c.value);
        EXPECT_EQ(edElementIconKey(e), c.icon) << "kind " << c.kind << " " << (c.value ? c.value : "-");
    }
}

}  // namespace
