// The built library exports exactly the functions of the public export list,
// and the default answers of its message boxes follow the box style.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "strovane.h"
#include "testpaths.h"

namespace {

std::set<std::string> listedExports() {
    std::set<std::string> names;
#define STROVANE_NAME_(ret, name, params) names.insert(#name);
    STROVANE_EXPORTS(STROVANE_NAME_)
#undef STROVANE_NAME_
    return names;
}

// Defined dynamic symbols of the library, as nm -D reports them.
std::set<std::string> dynamicSymbols(const std::string& path) {
    std::set<std::string> names;
    std::string cmd = "nm -D --defined-only '" + path + "'";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream in(line);
        std::string addr, type, name;
        if (in >> addr >> type >> name) names.insert(name);
    }
    pclose(pipe);
    return names;
}

TEST(StoreExports, EveryListedExportResolves) {
    void* handle = dlopen(kzmtest::envPath("STROVANE_PATH").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    for (const auto& name : listedExports())
        EXPECT_NE(dlsym(handle, name.c_str()), nullptr) << "missing export " << name;
}

TEST(StoreExports, NothingElseIsExported) {
    auto exported = dynamicSymbols(kzmtest::envPath("STROVANE_PATH"));
    ASSERT_FALSE(exported.empty())
        << "nm -D found no symbols in " << kzmtest::envPath("STROVANE_PATH");
    auto listed = listedExports();
    for (const auto& name : exported) {
        // Version nodes and sanitizer run-time hooks are not functions of ours.
        if (name.rfind("__", 0) == 0 || name.rfind("_fini", 0) == 0 ||
            name.rfind("_init", 0) == 0 || name.rfind("_edata", 0) == 0 ||
            name.rfind("_end", 0) == 0)
            continue;
        EXPECT_TRUE(listed.count(name)) << "exported but not in the list: " << name;
    }
    for (const auto& name : listed) EXPECT_TRUE(exported.count(name)) << "not exported: " << name;
}

TEST(StoreMessages, DefaultAnswerIsTheDefaultButton) {
    struct Case {
        int32_t style;
        int32_t answer;
    };
    const Case cases[] = {
        {0, 1},            // OK
        {0x10, 1},         // OK with critical icon
        {1, 1},            // OK Cancel
        {1 | 0x100, 2},    // OK Cancel, second button default
        {2 | 0x200, 5},    // Abort Retry Ignore, third default
        {3, 6},            // Yes No Cancel
        {3 | 0x200, 2},    // Yes No Cancel, third default
        {4 | 0x100 | 0x20, 7},  // Yes No, second default, question icon
        {4 | 0x200, 6},    // Yes No has no third button: the first answers
        {5, 4},            // Retry Cancel
        {9, 1},            // unknown button set: OK
    };
    for (const auto& c : cases)
        EXPECT_EQ(strovaneDefaultAnswer(c.style), c.answer) << "style " << c.style;
}

}  // namespace
