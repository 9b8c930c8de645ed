// Run-time lookup of the test folders (see testpaths.h).
#include "testpaths.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kzmtest {

std::string envPath(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        std::fprintf(
            stderr,
            "%s is not set. Run the tests through CTest (ctest --test-dir <build> -R <test>), "
            "which sets it for each test, or set it yourself (KZM_SOURCE_DIR: the source "
            "tree, KZM_BUILD_DIR: the build folder).\n",
            name);
        // std::_Exit runs no exit handlers and need not flush open streams, so the message is
        // flushed by hand before it.
        std::fflush(stderr);
        std::_Exit(2);
    }
    std::error_code ec;
    // With an error code this overload does not throw: a path that cannot be examined gives false
    // and ends the program like a missing one.
    if (!std::filesystem::exists(value, ec)) {
        std::fprintf(stderr, "%s names %s, which does not exist.\n", name, value);
        std::fflush(stderr);
        std::_Exit(2);
    }
    return value;
}

std::string sourceDir() {
    return envPath("KZM_SOURCE_DIR");
}

std::vector<SourceFile> sourceFiles(const std::string& under, const std::vector<std::string>& extensions) {
    namespace fs = std::filesystem;
    const fs::path root(sourceDir());
    std::vector<SourceFile> files;
    // The files come in whatever order the file system yields, and a folder `under` that does not
    // exist throws.
    for (const auto& entry : fs::recursive_directory_iterator(root / under)) {
        const std::string ext = entry.path().extension().string();
        // The extension is compared with its dot and in its own case: "a.b.h" gives ".h" and
        // matches ".h", while "a.H" does not.
        if (!entry.is_regular_file() || std::find(extensions.begin(), extensions.end(), ext) == extensions.end())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // Relative to the root and not to `under`: with "src" a file reads "src/core/a.h".
        files.push_back({fs::relative(entry.path(), root).generic_string(), bytes.str()});
    }
    return files;
}

std::string sourceData() {
    return sourceDir() + "/Data";
}

std::string englishTexts() {
    return sourceDir() + "/Texts/main_eng.txt";
}

std::string buildDir() {
    return envPath("KZM_BUILD_DIR");
}

std::string programData() {
    return buildDir() + "/share/kzm_vn";
}

}  // namespace kzmtest
