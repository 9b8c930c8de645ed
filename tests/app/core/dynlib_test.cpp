// The library opened at its first use: which file loads, routines bound by
// name, and a failure that says which library or routine is missing.
#include "core/dynlib.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(DynLib, OpensTheFirstFileThatLoadsOrNamesEveryOneThatDidNot) {
    struct Case {
        const char* what;
        std::vector<const char*> names;
        bool ok;
        std::vector<std::string> errorNames;  // each must appear in error()
    } cases[] = {
        {"present", {"libc.so.6"}, true, {}},
        {"missing", {"libkzm-missing.so.7"}, false, {"libkzm-missing.so.7"}},
        {"missing, then present", {"libkzm-missing.so.7", "libc.so.6"}, true, {}},
        {"all missing", {"libkzm-missing.so.7", "libkzm-other.so.1"}, false,
         {"libkzm-missing.so.7", "libkzm-other.so.1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The loader takes a braced list only: build it from the case.
        std::optional<DynLib> made;
        if (c.names.size() == 1)
            made.emplace({c.names[0]});
        else
            made.emplace({c.names[0], c.names[1]});
        const DynLib& lib = *made;
        EXPECT_EQ(lib.ok(), c.ok) << lib.error();
        EXPECT_EQ(lib.error().empty(), c.ok);
        for (const std::string& name : c.errorNames) EXPECT_NE(lib.error().find(name), std::string::npos) << lib.error();
    }
    EXPECT_FALSE(DynLib({}).ok()) << "no file named";
}

TEST(DynLib, BindsRoutinesTypedByTheirDeclarationAndNamesAMissingOne) {
    DynLib lib({"libc.so.6"});
    struct {
        KZM_DYNLIB_MEMBER(getpid)
        KZM_DYNLIB_MEMBER(strlen)
    } api;
    lib.bind(api.getpid, "getpid");
    lib.bind(api.strlen, "strlen");
    ASSERT_TRUE(lib.ok()) << lib.error();
    ASSERT_NE(api.getpid, nullptr);
    EXPECT_EQ(api.getpid(), ::getpid());
    EXPECT_EQ(api.strlen("four"), 4u);

    decltype(&::strlen) missing = &::strlen;
    lib.bind(missing, "kzm_no_such_routine");
    EXPECT_EQ(missing, nullptr);
    EXPECT_FALSE(lib.ok()) << "a missing routine makes the library unusable";
    EXPECT_NE(lib.error().find("kzm_no_such_routine"), std::string::npos) << lib.error();

    // A library that did not load binds nothing, and says why once.
    DynLib absent({"libkzm-missing.so.7"});
    decltype(&::strlen) fn = &::strlen;
    absent.bind(fn, "strlen");
    EXPECT_EQ(fn, nullptr);
    EXPECT_FALSE(absent.ok());
    EXPECT_NE(absent.error().find("libkzm-missing.so.7"), std::string::npos);
}

}  // namespace
