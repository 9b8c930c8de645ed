// Every file the program writes for a user goes through the whole-file
// writer (core/safewrite.h): written beside the target, synced, renamed over
// it only when whole, and a failure told in one plain sentence. The sources
// under app/ are scanned for every other way of writing a file (a file
// opened for writing, a copy, a picture or printout written by its name,
// the system's open with write flags); each place that does is named in the
// table below with the reason it is no file for the user: a temporary file
// of the session, the program's own settings written whole by other means,
// a buffer in memory, the database file itself. A new writer outside the
// table fails here, and so does a table row whose writer is gone.
//
// The same for removing a file: a job that is cancelled or fails removes
// only its own temporary file (SafeFile::cancel), never the file it was to
// replace, which stays as it was. Every other place that removes a file is
// named in the second table with what it removes.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "paths/testpaths.h"

namespace {

// The places that write files by other means, and why that is right there.
const std::map<std::string, const char*> kOtherWriters = {
    {"app/core/safewrite.cpp", "the whole-file writer itself"},
    {"app/core/credstore.cpp", "the saved passwords: its own temporary file, synced and renamed, mode 0600"},
    {"app/core/dblog.cpp", "the program's log, appended line by line"},
    {"app/core/fileopen.cpp", "the checked open; only readers call it"},
    {"app/core/sysfiles.cpp", "a script's copy of files it names; the failure goes back to the script"},
    {"app/startup/sequence.cpp", "the start-up self-test's result for the test harness (QSaveFile)"},
    {"app/startup/options.cpp", "the program's settings (QSaveFile) and their shipped defaults"},
    {"app/startup/globals.cpp", "the shipped defaults copied into the user's data folder at the first start"},
    {"app/ui/scanner.cpp", "a scanned picture in the session's temporary folder, attached from there"},
    {"app/ui/fileutil.cpp", "the test whether a chosen file may be written (nothing written)"},
    {"app/ui/rtfwriter.cpp", "a picture into a buffer in memory"},
    {"app/actions/consent.cpp", "the user's own number for consent keys in the user's data folder"},
    {"app/persist/f2dll.cpp", "a temporary copy of a file being stored"},
    {"app/persist/picimport.cpp", "a temporary picture being stored"},
    {"app/persist/dbopen.cpp", "the database file itself (opened by the store, renamed by the upgrade)"},
    {"app/persist/dbupgrade.cpp", "a temporary picture of an older database being upgraded"},
    {"app/persist/filecheck.cpp", "the test whether the database file may be written (nothing written)"},
    {"app/export/docwriter.cpp", "a document into a buffer in memory, written whole afterwards"},
    {"app/mail/spell.cpp", "the user's spelling dictionary (QSaveFile) and its shipped start"},
    {"app/mail/mailstore.cpp", "a mail moved between the store's folders (a rename)"},
    {"app/dbadmin/dboptim.cpp", "the optimised copy moved into place: a new name only, synced, removed on failure"},
    {"app/dialogs/newdbfile.cpp", "the starter database copied into a temporary folder"},
    {"app/reports/reppdf.cpp", "the printer pointed at the whole-file writer's temporary file"},
    {"app/ui/printer.cpp", "a printer made anew keeps the file the old one was pointed at"},
    {"app/sheets/sheetgrid.cpp", "a picture into a buffer in memory"},
    {"app/forms/imageels.cpp", "pictures of an image field in the session's temporary folder"},
    {"app/wizards/welcomepage.cpp", "the example database copied into the user's folder at the first start"},
};

// The places that remove files, and what they remove.
const std::map<std::string, const char*> kRemovers = {
    {"app/core/safewrite.cpp", "the whole-file writer's own temporary file, on Cancel or a failure"},
    {"app/core/credstore.cpp", "the saved passwords' own temporary file when it could not be written"},
    {"app/core/pictures.cpp", "a picture's own temporary file in the session's folder that could not be written"},
    {"app/core/sysfiles.cpp", "a script's file commands (Kill, a copy over a file) on the file the script names"},
    {"app/mainwin/toolbarmouse.cpp", "an action's delete of the file it names"},
    {"app/mainwin/closing.cpp", "the session's temporary folder emptied when the program ends"},
    {"app/startup/options.cpp", "the program's damaged settings file, put back from the shipped defaults"},
    {"app/ui/fileutil.cpp", "the empty file the test whether a chosen file may be written made itself"},
    {"app/actions/extdb.cpp", "a link to an outside database in the session's temporary folder"},
    {"app/persist/dbclose.cpp", "the program's own backup copy of the open database when it closes"},
    {"app/persist/f2dll.cpp", "the temporary copies of a stored file in the session's folder"},
    {"app/persist/filevalue.cpp", "a second copy of a stored file just written in the session's folder beside one of the same bytes"},
    {"app/persist/dbopen.cpp", "the working copy of an older database being upgraded"},
    {"app/export/textoutform.cpp", "the template editor's preview file in the session's temporary folder"},
    {"app/mail/spell.cpp", "the user's unreadable spelling dictionary, put back from the shipped one"},
    {"app/dbadmin/dboptim.cpp", "the optimisation's own copy when it could not be moved, an old backup of its name"},
    {"app/dbadmin/dbrescue.cpp", "the rescue's new file (never one that existed) when it could not be written"},
};

// The ways of removing a file.
const std::vector<std::pair<const char*, std::regex>>& removePatterns() {
    static const std::vector<std::pair<const char*, std::regex>> patterns = {
        {"QFile::remove", std::regex(R"(\bQFile::remove\s*\()")},
        {"a file object removed", std::regex(R"(\b\w+\.remove\s*\(\s*\))")},
        {"the system's unlink", std::regex(R"(\bunlink(at)?\s*\()")},
        {"std::remove of a path", std::regex(R"(\bstd::remove\s*\([^,;]*\)\s*;)")},
        {"std::filesystem::remove", std::regex(R"(\bstd::filesystem::remove(_all)?\s*\()")},
    };
    return patterns;
}

// The ways of writing a file by its name or handle.
const std::vector<std::pair<const char*, std::regex>>& writePatterns() {
    static const std::vector<std::pair<const char*, std::regex>> patterns = {
        {"a file opened for writing", std::regex(R"(\bopen\s*\([^;]*\b(WriteOnly|ReadWrite|Append)\b)")},
        {"QSaveFile", std::regex(R"(\bQSaveFile\s+\w)")},
        {"std::ofstream", std::regex(R"(\bofstream\b)")},
        {"fopen for writing", std::regex(R"re(\bfopen\s*\([^;]*"[^"]*[wa+][^"]*"\s*\))re")},
        {"the system's open with write flags", std::regex(R"(::open\s*\([^;]*\b(O_WRONLY|O_RDWR|O_CREAT)\b)")},
        {"a file copied or renamed", std::regex(R"(\bQFile::(copy|rename)\s*\()")},
        {"a picture written by its name", std::regex(R"re(\.save\s*\(\s*(?![)&\s])[^;]*"(JPG|BMP|PNG|JPEG)")re")},
        {"a printer writing a file", std::regex(R"(\bsetOutputFileName\s*\()")},
    };
    return patterns;
}

TEST(FileWritersCheck, EveryFileForTheUserGoesThroughTheWholeFileWriter) {
    std::set<std::string> writersFound;
    std::vector<std::string> unlisted;
    for (const auto& [path, text] : kzmtest::sourceFiles("app", {".cpp"})) {
        std::istringstream lines(text);
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            const size_t comment = line.find("//");
            const std::string code = comment == std::string::npos ? line : line.substr(0, comment);
            for (const auto& [what, pattern] : writePatterns()) {
                if (!std::regex_search(code, pattern)) continue;
                writersFound.insert(path);
                if (!kOtherWriters.count(path))
                    unlisted.push_back(path + ":" + std::to_string(number) + ": " + what + ": " + line);
            }
        }
    }
    EXPECT_TRUE(unlisted.empty()) << [&] {
        std::string s = "files written outside the whole-file writer (use suWriteFileWhole, suCopyFileWhole or "
                        "SafeFile, or name the place in the table with the reason):\n";
        for (const std::string& u : unlisted) s += "  " + u + "\n";
        return s;
    }();
    for (const auto& [path, why] : kOtherWriters)
        EXPECT_TRUE(writersFound.count(path)) << path << " no longer writes files by other means (" << why
                                              << "): take it out of the table";
}

}  // namespace

namespace {

TEST(FileWritersCheck, NoJobRemovesTheFileItWasToReplace) {
    std::set<std::string> removersFound;
    std::vector<std::string> unlisted;
    for (const auto& [path, text] : kzmtest::sourceFiles("app", {".cpp"})) {
        std::istringstream lines(text);
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            const size_t comment = line.find("//");
            const std::string code = comment == std::string::npos ? line : line.substr(0, comment);
            for (const auto& [what, pattern] : removePatterns()) {
                if (!std::regex_search(code, pattern)) continue;
                removersFound.insert(path);
                if (!kRemovers.count(path))
                    unlisted.push_back(path + ":" + std::to_string(number) + ": " + what + ": " + line);
            }
        }
    }
    EXPECT_TRUE(unlisted.empty()) << [&] {
        std::string s = "files removed outside the table (a job's temporary file goes with SafeFile::cancel; the "
                        "file a job was to replace stays as it was; else name the place in the table with what "
                        "it removes):\n";
        for (const std::string& u : unlisted) s += "  " + u + "\n";
        return s;
    }();
    for (const auto& [path, why] : kRemovers)
        EXPECT_TRUE(removersFound.count(path)) << path << " no longer removes files (" << why
                                               << "): take it out of the table";
}

}  // namespace
