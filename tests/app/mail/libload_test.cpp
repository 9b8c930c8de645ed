// The loader behind the libraries opened at their first use (DynLib): a
// library that is not there and a routine a library lacks each leave it
// unusable with a reason that names them.
#include <gtest/gtest.h>

#include <hunspell/hunspell.h>

#include "core/dynlib.h"

namespace kzmtest {
namespace {

TEST(LibraryLoad, AMissingLibraryOrRoutineIsNamedInTheReason) {
    DynLib missing({"libkzm-not-installed.so.0", "libkzm-not-installed.so.1"});
    decltype(&::Hunspell_create) create = nullptr;
    missing.bind(create, "Hunspell_create");
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(create, nullptr);
    EXPECT_NE(missing.error().find("libkzm-not-installed.so.0"), std::string::npos);
    EXPECT_NE(missing.error().find("libkzm-not-installed.so.1"), std::string::npos);

    DynLib lacking({"libhunspell-1.7.so.0"});
    EXPECT_TRUE(lacking.ok());
    lacking.bind(create, "Hunspell_create");
    EXPECT_NE(create, nullptr);
    EXPECT_TRUE(lacking.ok());
    decltype(&::Hunspell_destroy) destroy = nullptr;
    lacking.bind(destroy, "Hunspell_no_such_routine");
    EXPECT_EQ(destroy, nullptr);
    EXPECT_FALSE(lacking.ok());
    EXPECT_NE(lacking.error().find("Hunspell_no_such_routine"), std::string::npos);
}

}  // namespace
}  // namespace kzmtest
