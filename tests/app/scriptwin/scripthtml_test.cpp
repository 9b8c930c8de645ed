// The HTML printout of a script, byte for byte: the empty script, a "<" in
// a comment one level deep, a comment of two lines, a collapsed block with
// its hidden rows; the file it writes and what the user is told when the
// page cannot be opened.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "records/paramtexts.h"
#include "scriptwin/scriptform.h"
#include "scriptwin/scripthtml.h"
#include "scriptwin_fixture.h"
#include "ui/urlopen.h"

namespace kzmtest {
namespace {

// Follows script lines through RefreshLineList into the grid and from the grid's rows into the
// HTML text, then compares whole pages as strings. Expected pages are put together from a fixed
// head, one table row per script line and a fixed tail. The export tests set a url opener that
// records or refuses the address, so no browser starts. TearDown clears it again.
class ScriptHtmlTest : public ScriptWinTest {
protected:
    // The page of the list rows of a script, as the editor shows it.
    std::string pageOf(const ScriptLines& lines) {
        ScriptForm& form = swScriptForm();
        form.Lines = lines;
        form.ScriptLineCount = static_cast<int16_t>(lines.size());
        // The page is made from the grid and not from Lines, so the rows have to be rebuilt first.
        form.RefreshLineList(-1);
        return swScriptHtmlPage(swScriptHtmlRows(form.sLineList.Model()));
    }
    void TearDown() override {
        // The opener of the export test refers to a vector local to that test, so it must not stay
        // installed after it.
        uiSetUrlOpener({});
        ScriptWinTest::TearDown();
    }
};

const std::string kHead =
    "<HTML><HEAD><TITLE>Script</TITLE>\r\n</HEAD>\r\n<BODY>\r\n"
    "<table width=100% border=0 cellspacing=1 cellpadding=1>\r\n";
// Tail and rows each begin with a line break, so an empty script has two breaks between the table
// tag and its end tag.
const std::string kTail = "\r\n</table></HTML>";

// The text goes in as it stands, so the cases give it already escaped. The margin is 10 for a
// flush row and 30 one level deep.
std::string row(int n, const std::string& colour, int margin, const std::string& text) {
    return "\r\n<tr><td valign=top width=30><b>" + std::to_string(n) + "</b><td><p style='color:" + colour +
           " ;margin-top:2; margin-bottom:2; margin-left:" + std::to_string(margin) + "'>" + text;
}

TEST_F(ScriptHtmlTest, PagesByteForByte) {
    ASSERT_EQ(tfParamValueText(161, ""), "");  // conditions read "If  then" here
    const std::string setA = act("setfield", "a");
    // Used twice in the collapsed case: inside the braces of the head and as the text of its own
    // hidden row, which is printed all the same.
    const std::string a = bbDescribeActionLine(setA, false);
    struct Case {
        const char* what;
        ScriptLines lines;
        std::string page;
    };
    // The grid indents each line of a comment by two blanks per level. On the page the first line
    // loses them, as the margin does that work, but later lines keep theirs: "  one\r\n  two"
    // becomes "one<BR>  two".
    const std::vector<Case> cases = {
        {"empty script", {}, kHead + kTail},
        {"less-than in a comment one level deep",
         {line(stIf), line(stComment, "a<b >c"), line(stEndIf)},
         kHead + row(1, "#0000F0", 10, "If  then") + row(2, "#008C00", 30, "a&lt;b &gt;c") +
             row(3, "#0000F0", 10, "End If ") + kTail},
        {"comment of two lines", {line(stComment, "one\r\ntwo")},
         kHead + row(1, "#008C00", 10, "one<BR>two") + kTail},
        {"two lines one level deep keep the blanks after the break",
         {line(stIf), line(stComment, "one\r\ntwo"), line(stEndIf)},
         kHead + row(1, "#0000F0", 10, "If  then") + row(2, "#008C00", 30, "one<BR>  two") +
             row(3, "#0000F0", 10, "End If ") + kTail},
        {"collapsed block with its hidden rows",
         {line(stIf), line(stAction, setA, {{"hidden", "1"}}), line(stEndIf, "", {{"hidden", "1"}}),
          line(stLabel, "x")},
         kHead + row(1, "#0000F0", 10, "If  then {" + a + "}") + row(2, "#000000", 30, a) +
             row(3, "#0000F0", 10, "End If ") + row(4, "#009600", 10, "x:") + kTail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pageOf(c.lines), c.page);
    }
}

TEST_F(ScriptHtmlTest, ExportWritesTheFileAndOpensIt) {
    std::vector<QString> opened;
    uiSetUrlOpener([&](const QUrl& url) {
        opened.push_back(url.toLocalFile());
        return true;
    });
    // Besides giving the expected text, this fills the list that ExportHtml prints.
    const std::string page = pageOf({line(stComment, "hello")});
    ScriptForm& form = swScriptForm();
    form.ExportHtml();
    ASSERT_EQ(opened.size(), 1u);
    const QString path = opened[0];
    EXPECT_EQ(QFileInfo(path).absolutePath() + "/", QDir(folders_->sessionTempFolder()).absolutePath() + "/");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^script\\d+\\.htm$")).match(QFileInfo(path).fileName()).hasMatch());
    QFile file(path);
    // Opened without QIODevice::Text, so the CR LF breaks are compared as they were written.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), page);
}

TEST_F(ScriptHtmlTest, PageThatCannotBeOpenedIsReported) {
    uiSetUrlOpener([](const QUrl&) { return false; });
    // Called for the rows it leaves in the list; the page itself is not needed.
    pageOf({line(stComment, "hello")});
    messages_->expect("could not be written or opened", vbOK);
    EXPECT_FALSE(swExportScriptHtml(swScriptForm().sLineList.Model()));
    ASSERT_EQ(messages_->messages().size(), 1u);
    EXPECT_NE(messages_->messages()[0].text.find("script"), std::string::npos);  // the path
    // The mask keeps the bits that choose the icon and drops those that choose the buttons.
    EXPECT_EQ(messages_->messages()[0].buttons & 0xF0, vbExclamation);
}

}  // namespace
}  // namespace kzmtest
