// The folder page view: link tags turned into anchors (one table on the
// produced page text), and pages rendered into a real HTML view offscreen,
// clicked and double-clicked, rendered again without loading the blank page.
#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/partext.h"
#include "core/textroutines.h"
#include "fake_services.h"
#include "testtime.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "records/textexpand.h"
#include "sheets/mainsurface.h"
#include "ui/htmlview.h"
#include "views/rootpage.h"
#include "views/specialviews.h"
#include "views/viewhooks.h"

namespace {

// Every produced page ends with these four images, even an empty one. Their alt texts are the
// channel a clicked link writes its action and three parameters into.
const std::string kImages =
    "<img name='txract'  id='txract'  src='' width='1' height='1' alt='' border=0>"
    "<img name='txrpar1' id='txrpar1' src='' width='1' height='1' alt='' border=0>"
    "<img name='txrpar2' id='txrpar2' src='' width='1' height='1' alt='' border=0>"
    "<img name='txrpar3' id='txrpar3' src='' width='1' height='1' alt='' border=0>";

// The script an anchor is expected to carry. All four alts are written each time, unused ones as
// empty text, so no parameter of an earlier click stays behind; the closing return false keeps the
// browser from following the empty href.
std::string script(const std::string& action, const std::string& p1 = "", const std::string& p2 = "",
                   const std::string& p3 = "") {
    return "txract.alt='" + action + "'; txrpar1.alt='" + p1 + "'; txrpar2.alt='" + p2 + "'; txrpar3.alt='" +
           p3 + "'; return false;";
}
// The default for dbl is what a tag without a double-click part produces. The comparison is by
// exact text, so the two blanks before onclick count.
std::string anchor(const std::string& click, const std::string& dbl = "return false;") {
    return "<a href=\"\"  onclick=\"" + click + "\" ondblclick=\"" + dbl + "\">";
}

struct PageCase {
    const char* what;
    std::string page;
    std::string expected;  // before the four images
    // One entry for each distinct tag, not for each place it occurs: a repeated tag is replaced
    // everywhere in one go and listed once.
    std::vector<HtmlLinkParts> clicks;
};

TEST(FolderPageText, LinkTagsBecomeAnchors) {
    const std::string go = anchor(script("go"));
    // What the table pins down: a tag runs from <! to the next !>, its first / separates the click
    // from the double click, and the trimmed text before the first brace is the action. For <!f
    // {a} ,{b}!> that gives the action f with a and b, and a third parameter that is empty.
    const std::vector<PageCase> cases = {
        // ---- pages without tags ----
        {"an empty page", "", "", {}},
        {"a page without link tags", "<p>plain</p>", "<p>plain</p>", {}},
        {"a <! with no !> after it", "a <!go b", "a <!go b", {}},
        {"a stray !> before the first <!", "x !> y", "x !> y", {}},
        // ---- the worked example and the parts ----
        {"one parameter", "<!run_query {12}!>Q</a>", anchor(script("run_query", "12")) + "Q</a>",
         {{"run_query", {"12", "", ""}}}},
        {"click and double-click parts",
         "<!select_root {7}/run_query {3}!>", anchor(script("select_root", "7"), script("run_query", "3")),
         {{"select_root", {"7", "", ""}}}},
        {"the first / splits: the double-click part may hold more",
         "<! a / b/c !>", anchor(script("a"), script("b/c")), {{"a", {"", "", ""}}}},
        {"a blank after the comma", "<!f {a}, {b}!>", anchor(script("f", "a", "b")), {{"f", {"a", "b", ""}}}},
        {"a blank before the comma", "<!f {a} ,{b}!>", anchor(script("f", "a", "b")), {{"f", {"a", "b", ""}}}},
        {"blanks inside the braces stay", "<!f { a b }!>", anchor(script("f", " a b ")),
         {{"f", {" a b ", "", ""}}}},
        {"of four parameters three reach the images", "<!f {1},{2},{3},{4}!>",
         anchor(script("f", "1", "2", "3")), {{"f", {"1", "2", "3"}}}},
        {"no brace: the action alone", "<!  go  !>", go, {{"go", {"", "", ""}}}},
        {"a part ending in its first brace", "<!go {!>", go, {{"go", {"", "", ""}}}},
        {"a last parameter without its closing brace loses a character", "<!f {abc!>",
         anchor(script("f", "ab")), {{"f", {"ab", "", ""}}}},
        {"<!> is an empty tag", "<!>x", anchor(script("")) + "x", {{"", {"", "", ""}}}},
        {"quotes are written as they stand", "<!find {O'Brien},{\"q\"}!>",
         anchor(script("find", "O'Brien", "\"q\"")), {{"find", {"O'Brien", "\"q\"", ""}}}},
        // ---- occurrences ----
        {"two identical tags, letter case aside, go at once", "<!go!>1<!GO!>2", go + "1" + go + "2",
         {{"go", {"", "", ""}}}},
        {"two different tags", "<!a!>|<!b {x}!>", anchor(script("a")) + "|" + anchor(script("b", "x")),
         {{"a", {"", "", ""}}, {"b", {"x", "", ""}}}},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.what);
        const HtmlPageText out = frHtmlPageText(c.page);
        EXPECT_EQ(out.html, c.expected + kImages);
        // Stops the test when the counts differ, because the loop below indexes both lists by the
        // same number.
        ASSERT_EQ(out.anchors.size(), c.clicks.size());
        for (size_t i = 0; i < c.clicks.size(); ++i) EXPECT_EQ(out.anchors[i].click, c.clicks[i]);
    }
}

TEST(FolderPageText, BracketExpressionsAreExpandedBeforeTagsAreRead) {
    textExpandHooks().expand = [](const std::string& text, const RecordRec&, const VarFrame&, bool) {
        std::string s = text;
        glReplace(s, "[Id]", "42", false);
        return s;
    };
    HtmlView* none = nullptr;
    frShowHtmlPage(none, "x", VarFrame{});  // no view: nothing to do, nothing fails
    // Expansion turns the tag into <!open {42}!>, and only then are the tags read, so the
    // parameter arrives as 42 and not as [Id].
    const HtmlPageText out = frHtmlPageText(toExpandText("<!open {[Id]}!>", RecordRec{}, VarFrame{}));
    // Reset before the ASSERT, which would leave the test at once on failure and keep the hook for
    // the tests after it.
    textExpandHooksReset();
    ASSERT_EQ(out.anchors.size(), 1u);
    EXPECT_EQ(out.anchors[0].click.pars[0], "42");
}

// ---- the view ---------------------------------------------------------------

using Channel = std::array<std::string, 4>;

Channel channelOf(const HtmlView& view) {
    Channel c;
    // A question mark stands for an image that is missing from the page, to tell it from one whose
    // alt is empty.
    for (size_t i = 0; i < c.size(); ++i) c[i] = view.ElementAlt(kHtmlChannelNames[i]).value_or("?");
    return c;
}

class FolderPageView : public ::testing::Test {
protected:
    void SetUp() override {
        // The first rendering in a view goes through this blank page, so it must exist before any
        // test renders.
        folders.writeProgramFile(QStringLiteral("KZM_VN/empty.html"), "<html><body></body></html>");
        view.resize(500, 300);
        view.show();
        // Mouse events are sent to real positions in the laid out text, so the view has to be on
        // screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    void TearDown() override {
        mainSurfaceReset();
        folderViewHooksReset();
        openHooksReset();
        RootNow = FolderRec{};
    }
    QPoint pointOf(const char* text) {
        QTextCursor c = view.document()->find(QString::fromLatin1(text));
        EXPECT_FALSE(c.isNull()) << text;
        c.setPosition(c.selectionStart() + 2);
        return view.cursorRect(c).center();
    }
    // Removes the page from both places it is looked for. A file that is already gone does no
    // harm, since the result of the removal is not used.
    void removeBlankPages() {
        QFile::remove(folders.programFolder() + QStringLiteral("KZM_VN/empty.html"));
        QFile::remove(folders.programFolder() + QStringLiteral("Data/empty.html"));
    }

    kzmtest::FakeFolders folders;
    HtmlView view;
};

TEST_F(FolderPageView, ClicksAndDoubleClicksReachTheChannelAsWritten) {
    frShowHtmlPage(&view,
                   "<p><!select_root {7}/run_query {3}!>LINK</a></p>"
                   "<p><!find {O'Brien},{\"q\" {x}}!>QUOTE</a></p>",
                   VarFrame{});
    EXPECT_TRUE(view.LocationUrl().endsWith(QStringLiteral("KZM_VN/empty.html")));
    // Four empty texts and no question mark: the images are on the page and nothing has been
    // written yet.
    EXPECT_EQ(channelOf(view), (Channel{"", "", "", ""}));

    // A click on a link of two commands writes once the double-click time
    // has passed.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, pointOf("LINK"));
    // With a second command on the link, the view holds the click back until it can no longer
    // become a double click. Events are processed while waiting, or the time would never run out
    // for the view.
    EXPECT_TRUE(kzmtest::waitUntil(
        "click held", [this] { return !view.ClickHeld(); }, 5000,
        [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }));
    EXPECT_EQ(channelOf(view), (Channel{"select_root", "7", "", ""}));
    // A double click: the click's command, the double click's to follow it.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, pointOf("LINK"));
    EXPECT_EQ(channelOf(view), (Channel{"select_root", "7", "", ""}));
    // The second command is not written by the double click itself. Whoever reads the channel
    // takes it with TakeFollowUp() and writes it after the first was read, since both use the same
    // four images.
    view.WriteCommand(view.TakeFollowUp());
    EXPECT_EQ(channelOf(view), (Channel{"run_query", "3", "", ""}));

    // Quotes and braces pass through exactly; a single link's double-click
    // writes the click again.
    view.SetElementAlt("txract", "");
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, pointOf("QUOTE"));
    // No waiting here: a link with a single command has nothing to hold back for. The parameter
    // \"q\" {x} arrives without the blank before its inner brace.
    EXPECT_EQ(channelOf(view), (Channel{"find", "O'Brien", "\"q\"{x}", ""}));
    view.SetElementAlt("txract", "");
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, pointOf("QUOTE"));
    EXPECT_EQ(channelOf(view), (Channel{"find", "O'Brien", "\"q\"{x}", ""}));
}

TEST_F(FolderPageView, ASecondRenderDoesNotLoadTheBlankPage) {
    frShowHtmlPage(&view, "FIRST", VarFrame{});
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("FIRST")));
    int loads = 0;
    // Connected after the first rendering, so the count covers the second one alone.
    QObject::connect(&view, &HtmlView::DocumentComplete, [&] { ++loads; });
    // Without any blank page a navigation would fail and keep FIRST.
    removeBlankPages();
    frShowHtmlPage(&view, "SECOND", VarFrame{});
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("SECOND")));
    // A navigation to the blank page would have added a load of its own.
    EXPECT_EQ(loads, 1);  // the body only
}

TEST_F(FolderPageView, TheBlankPageComesFromDataWhenTheFirstIsMissing) {
    removeBlankPages();
    // A new view has no page yet and so depends on finding a blank one, unlike a view that has
    // already rendered.
    HtmlView fresh;
    frShowHtmlPage(&fresh, "NONE", VarFrame{});  // no blank page at all: nothing shown
    EXPECT_FALSE(fresh.toPlainText().contains(QStringLiteral("NONE")));
    EXPECT_TRUE(fresh.LocationUrl().isEmpty());

    // The first place is still empty, so the page found now can only be this one. The same view
    // recovers without being created again.
    folders.writeProgramFile(QStringLiteral("Data/empty.html"), "<html></html>");
    frShowHtmlPage(&fresh, "DATA", VarFrame{});
    EXPECT_TRUE(fresh.LocationUrl().endsWith(QStringLiteral("Data/empty.html")));
    EXPECT_TRUE(fresh.toPlainText().contains(QStringLiteral("DATA")));
}

TEST_F(FolderPageView, TheFolderPageAndTheTreePageGoToTheirViews) {
    HtmlView tree;
    // The two pages have separate targets on the surface: the folder page goes to RootWB and the
    // tree page to TreeWB.
    mainSurface().RootWB = &view;
    mainSurface().TreeWB = &tree;
    frInstallSpecialViews();
    ParSet(RootNow.props, "html_text", "<b>FOLDER</b>");
    VarFrame vars;
    // Builder 1 takes the page text from the html_text property of the current folder.
    folderViewHooks().viewBuilders.at(1)(vars);
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("FOLDER")));

    openHooks().showTreeHtml("<i>TREE</i> <!select_root {9}!>GO</a>");
    EXPECT_TRUE(tree.toPlainText().contains(QStringLiteral("TREE")));
    // The folder's view must be left alone when the tree page is shown.
    EXPECT_FALSE(view.toPlainText().contains(QStringLiteral("TREE")));
}

}  // namespace
