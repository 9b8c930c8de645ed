// Loading the record store library by absolute path at first use.
#include <gtest/gtest.h>

#include <string>

#include "fake_services.h"
#include "persist/storelib.h"
#include "testpaths.h"

namespace {

TEST(StoreLibrary, SearchesTheProgramFolderFirst) {
    auto paths = strovaneSearchPaths();
    ASSERT_GE(paths.size(), 2u);
    std::string real = kzmtest::envPath("REAL_LIBRARY");
    std::string folder = real.substr(0, real.rfind('/'));
    EXPECT_EQ(paths[0], folder + "/libStrovane.so");
    // Then the installation's private library folder, found from the
    // program's own place (bin/ -> lib/kzm_vn/), never a compiled-in folder.
    std::string prefix = folder.substr(0, folder.rfind('/'));
    EXPECT_EQ(paths[1], prefix + "/lib/kzm_vn/libStrovane.so");
    EXPECT_EQ(paths.size(), 2u);
    for (const auto& p : paths) EXPECT_EQ(p.front(), '/') << "not absolute: " << p;
}

TEST(StoreLibrary, LoadsAtFirstUseAndBindsEveryExport) {
    const StrovaneApi* api = strovaneApi();
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(strovaneApi(), api);  // bound once
    EXPECT_EQ(strovaneLoadedPath(), kzmtest::envPath("REAL_LIBRARY"));
#define CHECK_BOUND_(ret, name, params) EXPECT_NE(api->name, nullptr) << #name;
    STROVANE_EXPORTS(CHECK_BOUND_)
#undef CHECK_BOUND_
    api->ffTestSpeed();
}

TEST(StoreLibrary, ReportsAMissingLibrary) {
    StrovaneApi api;
    std::string path, error;
    EXPECT_FALSE(strovaneLoadFrom({"/nonexistent/libStrovane.so"}, api, path, error));
    EXPECT_NE(error.find("/nonexistent/libStrovane.so"), std::string::npos) << error;
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(api.ffSetMessageHook, nullptr);
}

TEST(StoreLibrary, ReportsAMissingExportAndTriesTheNextPath) {
    StrovaneApi api;
    std::string path, error;
    EXPECT_FALSE(strovaneLoadFrom({kzmtest::envPath("STUB_LIBRARY")}, api, path, error));
    EXPECT_NE(error.find("ffTestSpeed"), std::string::npos) << error;
    EXPECT_EQ(api.ffSetMessageHook, nullptr) << "a partial table must not be handed out";

    EXPECT_TRUE(strovaneLoadFrom(
        {kzmtest::envPath("STUB_LIBRARY"), kzmtest::envPath("REAL_LIBRARY")}, api, path, error))
        << error;
    EXPECT_EQ(path, kzmtest::envPath("REAL_LIBRARY"));
}

}  // namespace
