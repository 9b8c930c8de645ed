// The run-time test folders: a missing or wrong variable stops the test
// program with a message that names it, a good one is handed back as is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "testpaths.h"

namespace {

constexpr const char* kVar = "KZM_TESTPATHS_PROBE";

struct BadValue {
    const char* value;  // nullptr: unset
    const char* message;
};

class TestPathsBad : public testing::TestWithParam<BadValue> {};

TEST_P(TestPathsBad, EndsTheProgramNamingTheVariable) {
    const BadValue& bad = GetParam();
    if (bad.value) {
        ::setenv(kVar, bad.value, 1);
    } else {
        ::unsetenv(kVar);
    }
    EXPECT_EXIT(kzmtest::envPath(kVar), testing::ExitedWithCode(2), bad.message);
    ::unsetenv(kVar);
}

INSTANTIATE_TEST_SUITE_P(
    Values, TestPathsBad,
    testing::Values(BadValue{nullptr, "KZM_TESTPATHS_PROBE is not set.*through CTest"},
                    BadValue{"", "KZM_TESTPATHS_PROBE is not set"},
                    BadValue{"/nonexistent/kzm-folder",
                             "KZM_TESTPATHS_PROBE names /nonexistent/kzm-folder, which does "
                             "not exist"}));

TEST(TestPaths, GivesTheFoldersCTestSets) {
    // kzm_add_gtest sets both for every test.
    const std::string source = kzmtest::sourceDir();
    EXPECT_EQ(source, std::getenv("KZM_SOURCE_DIR"));
    EXPECT_EQ(kzmtest::sourceData(), source + "/Data");
    EXPECT_EQ(kzmtest::englishTexts(), source + "/Texts/main_eng.txt");
    EXPECT_EQ(kzmtest::programData(), kzmtest::buildDir() + "/share/kzm_vn");
}

}  // namespace
