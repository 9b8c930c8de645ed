// Where tests find the source tree's files and the build's outputs. No folder
// is compiled into a test: the test objects are then the same in every clone
// and work tree, and the compiler cache serves one clone's compiles to the
// next. CTest hands the folders to each test in its environment
// (kzm_add_gtest sets KZM_SOURCE_DIR and KZM_BUILD_DIR, kzm_test_env adds
// the paths of helper programs and libraries).
#pragma once

#include <string>
#include <vector>

namespace kzmtest {

// The value of the environment variable `name`, a path CTest sets for the
// test. When it is unset or empty, or names nothing that exists, the program
// ends at once (exit status 2) with a message naming the variable and how to
// set it: a test must never run on a guessed folder.
std::string envPath(const char* name);

// The root of the source tree (KZM_SOURCE_DIR).
std::string sourceDir();

// The source tree's Data folder: the program's data files as kept in git.
std::string sourceData();

// The program's English texts as kept in the source tree.
std::string englishTexts();

// A file of the source tree: its path from the tree's root (with "/") and
// its bytes.
struct SourceFile {
    std::string path;
    std::string text;
};

// Every file under the source tree's folder `under` (its subfolders too)
// whose extension is one of extensions (".cpp", ".h"); the source checks
// read the program's code with it.
std::vector<SourceFile> sourceFiles(const std::string& under, const std::vector<std::string>& extensions);

// The root of the build folder (KZM_BUILD_DIR).
std::string buildDir();

// The build's program data folder (<build>/share/kzm_vn): the shipped
// databases, texts and data files the build made or copied.
std::string programData();

}  // namespace kzmtest
