// A message or a log line naming a file shows the file's name as the system
// has it, in a database of any character set: the letters the code page
// lacks ("Ł", "ź" in code page 1252) are neither "?" nor another name.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <string>

#include "core/codec.h"
#include "core/fileopen.h"
#include "core/safewrite.h"
#include "core/services.h"
#include "core/sysfiles.h"
#include "core/sysnames.h"
#include "fake_services.h"

namespace {

const QString kName = QStringLiteral("\u0141\u00F3d\u017A-biuro");  // Łódź-biuro

class FileNameMessages : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { codecSetUnicode(GetParam()); }
    void TearDown() override { codecSetUnicode(false); }
    QTemporaryDir dir_;
};

// Every text the routines below say: the messages shown and the log lines.
std::vector<std::string> said(const kzmtest::FakeMessageBox& box, const kzmtest::FakeDbLog& log) {
    std::vector<std::string> out;
    for (const auto& m : box.messages()) out.push_back(m.text);
    for (const auto& l : log.lines()) out.push_back(l.text);
    return out;
}

TEST_P(FileNameMessages, NameTheFileWithItsLetters) {
    ASSERT_TRUE(dir_.isValid());
    if (!GetParam()) ASSERT_FALSE(codecUnfit(kName).isEmpty()) << "the code page lacks letters of the name";
    const QString missing = dir_.filePath(kName + "/plik.txt");  // its folder is not there
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"a file that cannot be opened",
         [&] {
             QFile f(missing);
             EXPECT_FALSE(suOpenFileChecked(f, true, "test"));
         }},
        {"a file that could not be saved", [&] { suMsgBox(suFileNotSavedText(missing, ENOENT)); }},
        {"a folder to copy from that is not there",
         [&] { EXPECT_FALSE(sysFileOp(dir_.filePath(kName), dir_.filePath("out"), "*", "copy", false)); }},
        {"a name filled into a text", [&] { suMsgBox("The file " + glPathText(missing) + " is missing."); }},
    };
    for (const Case& c : cases) {
        kzmtest::FakeMessageBox box;
        box.answerAllWithDefault();
        kzmtest::FakeDbLog log;
        c.run();
        const std::vector<std::string> texts = said(box, log);
        ASSERT_FALSE(texts.empty()) << c.what << ": nothing was said";
        for (const std::string& text : texts) {
            const QString shown = codecMarkedToQString(text);
            EXPECT_TRUE(shown.contains(kName)) << c.what << ": " << shown.toStdString();
            EXPECT_FALSE(shown.contains(QLatin1Char('?'))) << c.what << ": " << shown.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CodePageAndUnicode, FileNameMessages, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Unicode" : "CodePage1252"; });

}  // namespace
