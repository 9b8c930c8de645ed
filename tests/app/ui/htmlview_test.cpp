// The HTML view offscreen: command links and the channel, what is taken out
// of a page, other links, local resources, navigation, mouse and keys,
// printing.
#include "ui/htmlview.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "testtime.h"
#include "ui/printer.h"
#include "ui/urlopen.h"
#include "ui_harness.h"

namespace {

// The four hidden images a folder page ends with, here with alt texts so that
// a test sees whether a click changed the channel.
const std::string kImages =
    "<img name='txract'  id='txract'  src='' width='1' height='1' alt='a0' border=0>"
    "<img name='txrpar1' id='txrpar1' src='' width='1' height='1' alt='a1' border=0>"
    "<img name='txrpar2' id='txrpar2' src='' width='1' height='1' alt='a2' border=0>"
    "<img name='txrpar3' id='txrpar3' src='' width='1' height='1' alt='a3' border=0>";

using Channel = std::array<std::string, 4>;
const Channel kSeeds = {"a0", "a1", "a2", "a3"};

Channel channelOf(const HtmlView& view) {
    Channel c;
    for (size_t i = 0; i < c.size(); ++i) c[i] = view.ElementAlt(kHtmlChannelNames[i]).value_or("?");
    return c;
}

struct Html : ::testing::Test {
    void SetUp() override {
        view.resize(500, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        uiSetUrlOpener([this](const QUrl& u) {
            opened.push_back(u.toString().toStdString());
            return true;
        });
    }
    void TearDown() override { uiSetUrlOpener({}); }

    // Where the text LINK is shown, in viewport pixels.
    QPoint linkPoint() {
        QTextCursor c = view.document()->find(QStringLiteral("LINK"));
        EXPECT_FALSE(c.isNull());
        c.setPosition(c.selectionStart() + 2);
        return view.cursorRect(c).center();
    }

    HtmlView view;
    std::vector<std::string> opened;
    std::function<void()> pump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); };
};

const std::string kPartLink =
    "<a href=\"\"  onclick=\"txract.alt='select_root'; txrpar1.alt='7'; txrpar2.alt=''; "
    "txrpar3.alt=''; return false;\" ondblclick=\"txract.alt='run_query'; txrpar1.alt='3'; "
    "txrpar2.alt=''; txrpar3.alt=''; return false;\">";

TEST_F(Html, LinkFormsWriteTheChannelOnClickAndDoubleClick) {
    struct Case {
        const char* what;
        std::string page;
        Channel afterClick, afterDouble;
    } cases[] = {
        {"a folder page link with a click and a double-click part", kPartLink + "LINK</a>",
         {"select_root", "7", "", ""}, {"run_query", "3", "", ""}},
        {"blanks around statements and inside parameters",
         "<a href=\"\" onclick=\"  txract.alt = 'go';txrpar1.alt=' a b ';  return false; \">LINK</a>",
         {"go", " a b ", "a2", "a3"}, {"go", " a b ", "a2", "a3"}},
        {"a quote inside a parameter",
         "<a href=\"\" onclick=\"txract.alt='find'; txrpar1.alt='O'Brien'; return false;\">LINK</a>",
         {"find", "O'Brien", "a2", "a3"}, {"find", "O'Brien", "a2", "a3"}},
        {"entities in the attribute",
         "<a href=\"\" onclick=\"txract.alt='x &amp; y'; txrpar2.alt='&quot;q&quot;'; return false;\">LINK</a>",
         {"x & y", "a1", "\"q\"", "a3"}, {"x & y", "a1", "\"q\"", "a3"}},
        {"a script with another statement",
         "<a href=\"\" onclick=\"alert(1); txract.alt='x'; return false;\">LINK</a>", kSeeds, kSeeds},
        {"a script that does not return false",
         "<a href=\"\" onclick=\"txract.alt='x';\">LINK</a>", kSeeds, kSeeds},
        {"another element's name", "<a href=\"\" onclick=\"other.alt='x'; return false;\">LINK</a>",
         kSeeds, kSeeds},
        {"an onclick on a paragraph", "<p onclick=\"txract.alt='p'; return false;\">LINK</p>", kSeeds,
         kSeeds},
        {"only a double-click part",
         "<a href=\"\" ondblclick=\"txrpar3.alt='d'; return false;\">LINK</a>", kSeeds,
         {"a0", "a1", "a2", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.SetBodyHtml(c.page + kImages);
        ASSERT_EQ(channelOf(view), kSeeds);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, linkPoint());
        // A link of two commands writes its click part once the
        // double-click time has passed.
        EXPECT_TRUE(kzmtest::waitUntil("click held", [&] { return !view.ClickHeld(); }, 5000, pump));
        EXPECT_EQ(channelOf(view), c.afterClick);

        view.SetBodyHtml(c.page + kImages);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, linkPoint());
        // What the double click left to follow is written as the poll does
        // once the click part has run.
        view.WriteCommand(view.TakeFollowUp());
        EXPECT_EQ(channelOf(view), c.afterDouble);
        EXPECT_TRUE(opened.empty());  // command links never reach the opener
    }
}

// A link of two commands (a folder on a click, a query on a double click):
// the click part waits for the double-click time, so that the folder it
// shows does not take the page from under the second click; a double click
// writes the click part and keeps the double-click part until the poll has
// run the first, also when that showed another page.
TEST_F(Html, ATwoCommandLinkRunsItsClickPartAfterTheDoubleClickTimeAndBothOnADoubleClick) {
    const Channel first = {"select_root", "7", "", ""};
    view.SetBodyHtml(kPartLink + "LINK</a>" + kImages);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, linkPoint());
    EXPECT_TRUE(view.ClickHeld());
    EXPECT_EQ(channelOf(view), kSeeds);  // nothing yet: a second click may come
    EXPECT_TRUE(kzmtest::waitUntil("click held", [&] { return !view.ClickHeld(); }, 5000, pump));
    EXPECT_EQ(channelOf(view), first);
    EXPECT_TRUE(view.TakeFollowUp().empty());

    // A double click: the first command now, the second after it has run.
    view.SetBodyHtml(kPartLink + "LINK</a>" + kImages);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, linkPoint());
    EXPECT_FALSE(view.ClickHeld());
    EXPECT_EQ(channelOf(view), first);
    // The poll: the follow-up taken, the first command shows another page,
    // txract emptied, the follow-up written into the new page's channel.
    const std::vector<HtmlChannelWrite> next = view.TakeFollowUp();
    view.SetBodyHtml("<p>another page</p>" + kImages);
    view.SetElementAlt("txract", "");
    view.WriteCommand(next);
    EXPECT_EQ(channelOf(view), (Channel{"run_query", "3", "", ""}));
    EXPECT_TRUE(view.TakeFollowUp().empty());

    // A page shown while a click waits drops the click: its link is gone.
    view.SetBodyHtml(kPartLink + "LINK</a>" + kImages);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, linkPoint());
    ASSERT_TRUE(view.ClickHeld());
    view.SetBodyHtml("<p>another page</p>" + kImages);
    EXPECT_FALSE(view.ClickHeld());
    EXPECT_EQ(channelOf(view), kSeeds);

    // Return on the link makes no double click: the click part at once.
    view.SetBodyHtml("<p>x</p>" + kPartLink + "LINK</a>" + kImages);
    view.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QTest::keyClick(&view, Qt::Key_Tab);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_FALSE(view.ClickHeld());
    EXPECT_EQ(channelOf(view), first);
}

TEST_F(Html, ScriptsAndChannelImagesAreTakenOut) {
    int completed = 0;
    QObject::connect(&view, &HtmlView::DocumentComplete, [&] { ++completed; });
    view.SetBodyHtml("<p>before</p><script>document.write('BAD')</script><p onmouseover=\"x()\">after</p>"
                     "<SCRIPT type=\"text/javascript\">var y = 'WORSE';</SCRIPT>" + kImages +
                     "<script>unclosed 'TAIL'");
    EXPECT_EQ(completed, 1);
    const QString shown = view.toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("before")));
    EXPECT_TRUE(shown.contains(QStringLiteral("after")));
    for (const char* gone : {"BAD", "WORSE", "TAIL", "document"})
        EXPECT_FALSE(shown.contains(QLatin1String(gone))) << gone;
    EXPECT_FALSE(shown.contains(QChar::ObjectReplacementCharacter));  // no image is laid out
    EXPECT_FALSE(view.toHtml().contains(QLatin1String("txract")));
    EXPECT_EQ(channelOf(view), kSeeds);

    // The page as prepared: neither scripts nor event attributes are left.
    const HtmlPage page = htmlPreparePage(QStringLiteral("<b OnClick='a()' id=k>x</b><img src=p.png onerror=\"e()\">"));
    EXPECT_EQ(page.html, QStringLiteral("<b id=\"k\">x</b><img src=\"p.png\">"));
    EXPECT_EQ(htmlPreparePage(QStringLiteral("<img alt=a\"b title=c'd\"e>")).html,
              QStringLiteral("<img alt='a\"b' title=\"c'd&quot;e\">"));
}

TEST_F(Html, ChannelReadsAndWritesOnlyItsFourNames) {
    view.SetBodyHtml(kImages);
    EXPECT_EQ(view.ElementAlt("txract"), std::optional<std::string>("a0"));
    EXPECT_FALSE(view.ElementAlt("other"));
    EXPECT_FALSE(view.ElementAlt("TXRACT"));
    EXPECT_TRUE(view.SetElementAlt("txract", ""));
    EXPECT_TRUE(view.SetElementAlt("txrpar2", "z"));
    EXPECT_FALSE(view.SetElementAlt("txrpar4", "z"));
    EXPECT_EQ(channelOf(view), (Channel{"", "a1", "z", "a3"}));
    // A page without the images starts an empty channel.
    view.SetBodyHtml("<p>plain</p>");
    EXPECT_EQ(channelOf(view), (Channel{"", "", "", ""}));
}

TEST_F(Html, TwoViewsKeepSeparateChannels) {
    HtmlView other;
    view.SetBodyHtml(kPartLink + "LINK</a>" + kImages);
    other.SetBodyHtml(kImages);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, linkPoint());
    ASSERT_TRUE(kzmtest::waitUntil("click held", [&] { return !view.ClickHeld(); }, 5000, pump));
    EXPECT_EQ(view.ElementAlt("txract"), std::optional<std::string>("select_root"));
    EXPECT_EQ(other.ElementAlt("txract"), std::optional<std::string>("a0"));
    other.SetElementAlt("txrpar1", "9");
    EXPECT_EQ(view.ElementAlt("txrpar1"), std::optional<std::string>("7"));
}

TEST_F(Html, WebAndMailLinksGoToTheOpenerOthersNowhere) {
    struct Case {
        const char* href;
        const char* opens;  // nullptr: nothing
    } cases[] = {
        {"http://example.org/page", "http://example.org/page"},
        {"https://example.org/a?b=1", "https://example.org/a?b=1"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"other.html", nullptr},
        {"", nullptr},
        {"ftp://example.org/x", nullptr},
    };
    for (const Case& c : cases) {
        opened.clear();
        view.SetBodyHtml(std::string("<a href=\"") + c.href + "\">LINK</a>" + kImages);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, linkPoint());
        if (c.opens) EXPECT_EQ(opened, std::vector<std::string>{c.opens}) << c.href;
        else EXPECT_TRUE(opened.empty()) << c.href;
        EXPECT_EQ(channelOf(view), kSeeds) << c.href;
    }
}

TEST_F(Html, NavigateShowsALocalFileAndSetsTheLocation) {
    QTemporaryDir dir;
    const QString blank = dir.filePath("empty.html");
    {
        QFile f(blank);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body></body></html>");
    }
    int completed = 0;
    QObject::connect(&view, &HtmlView::DocumentComplete, [&] { ++completed; });
    EXPECT_EQ(view.LocationUrl(), QString());
    ASSERT_TRUE(view.Navigate(blank));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(view.LocationUrl(), QUrl::fromLocalFile(blank).toString());
    EXPECT_TRUE(view.LocationUrl().contains(QLatin1String("empty.html")));

    // Writing the body keeps the location; a missing file changes nothing.
    view.SetBodyHtml("<p>body</p>" + kImages);
    EXPECT_EQ(completed, 2);
    EXPECT_FALSE(view.Navigate(dir.filePath("missing.html")));
    EXPECT_EQ(completed, 2);
    EXPECT_TRUE(view.LocationUrl().contains(QLatin1String("empty.html")));
    EXPECT_TRUE(view.toPlainText().contains(QLatin1String("body")));
}

// A page is read in the character set it names, and one naming none as
// UTF-8 when its bytes are UTF-8 (as the export writes its web pages).
TEST_F(Html, NavigateReadsThePageInItsCharacterSet) {
    struct Case {
        const char* what;
        QByteArray bytes;
        QString shown;
    };
    const QString zoe = QStringLiteral("Zo\u00EB N\u00FA\u00F1ez");
    const Case cases[] = {
        {"UTF-8 naming no character set", "<html><body>Zo\xC3\xAB N\xC3\xBA\xC3\xB1""ez</body></html>", zoe},
        {"UTF-8 naming it", "<html><head><meta charset=\"utf-8\"></head><body>Zo\xC3\xAB N\xC3\xBA\xC3\xB1""ez</body></html>", zoe},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF<p>Zo\xC3\xAB N\xC3\xBA\xC3\xB1""ez</p>", zoe},
        {"Windows-1250 naming it", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\"><p>\xA3\xF3\x9F\xE6</p>",
         QStringLiteral("\u0141\u00F3\u017A\u0107")},
        {"single bytes naming nothing", "<p>Zo\xEB N\xFA\xF1""ez</p>", zoe},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = dir.filePath("page.html");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        ASSERT_TRUE(view.Navigate(path)) << c.what;
        EXPECT_EQ(view.toPlainText().trimmed(), c.shown) << c.what;
    }
}

TEST_F(Html, ImagesLoadFromLocalFilesOnly) {
    QTemporaryDir dir;
    QImage dot(4, 4, QImage::Format_RGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(dot.save(dir.filePath("dot.png")));
    for (const char* name : {"empty.html", "s.css"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        if (QLatin1String(name) == QLatin1String("s.css")) f.write("p { color: red; }");
    }
    ASSERT_TRUE(view.Navigate(dir.filePath("empty.html")));
    QTextDocument* doc = view.document();
    // What the document got: a decoded picture, or the bytes of a style sheet.
    auto loaded = [doc](int type, const QUrl& url) {
        const QVariant v = doc->resource(type, url);
        if (v.typeId() == QMetaType::QPixmap) return !v.value<QPixmap>().isNull();
        if (v.typeId() == QMetaType::QImage) return !v.value<QImage>().isNull();
        return !v.toByteArray().isEmpty();
    };
    EXPECT_TRUE(loaded(QTextDocument::ImageResource, QUrl("dot.png")));  // beside the page
    EXPECT_TRUE(loaded(QTextDocument::StyleSheetResource, QUrl::fromLocalFile(dir.filePath("s.css"))));
    EXPECT_FALSE(loaded(QTextDocument::ImageResource, QUrl("http://example.org/dot.png")));
    EXPECT_FALSE(loaded(QTextDocument::StyleSheetResource, QUrl("https://example.org/s.css")));
    EXPECT_FALSE(loaded(QTextDocument::ImageResource, QUrl("data:image/png;base64,iVBORw0KGgo=")));
    EXPECT_FALSE(loaded(QTextDocument::ImageResource, QUrl("missing.png")));
    // A device never ends: only regular files are read.
    EXPECT_FALSE(loaded(QTextDocument::ImageResource, QUrl("file:///dev/zero")));
    EXPECT_FALSE(view.Navigate(QStringLiteral("/dev/zero")));
}

TEST_F(Html, RightClickOpensNoMenuAndDoubleClicksTheActiveLink) {
    view.SetBodyHtml(kPartLink + "LINK</a>" + kImages);
    int menus = 0;
    QObject::connect(&view, &HtmlView::PageContextMenu, [&] { ++menus; });
    EXPECT_FALSE(view.DoubleClickActiveLink());  // no link is active yet

    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, linkPoint());
    ASSERT_TRUE(kzmtest::waitUntil("click held", [&] { return !view.ClickHeld(); }, 5000, pump));
    ASSERT_EQ(view.ElementAlt("txract"), std::optional<std::string>("select_root"));
    QContextMenuEvent right(QContextMenuEvent::Mouse, linkPoint(), view.viewport()->mapToGlobal(linkPoint()));
    QApplication::sendEvent(view.viewport(), &right);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // The window's rule: a right click double-clicks the active link.
    EXPECT_TRUE(view.DoubleClickActiveLink());
    EXPECT_EQ(channelOf(view), (Channel{"run_query", "3", "", ""}));
}

TEST_F(Html, TabReachesACommandLink) {
    view.SetBodyHtml("<p>x</p>" + kPartLink + "LINK</a>" + kImages);
    view.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_TRUE(view.DoubleClickActiveLink());
    EXPECT_EQ(view.ElementAlt("txract"), std::optional<std::string>("run_query"));
}

TEST_F(Html, TypingChangesNothingAndIsReported) {
    view.SetBodyHtml("<p>text</p>" + kImages);
    std::vector<int> keys;
    QObject::connect(&view, &HtmlView::PageKeyPress, [&](int k) { keys.push_back(k); });
    view.setFocus();
    QTest::keyClicks(&view, "ab");
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(keys, (std::vector<int>{'a', 'b', 0}));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("text"));
}

TEST_F(Html, PrintsTheDocumentToPdf) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("page.pdf");
    QPrinter& printer = prnCurrentPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    view.SetBodyHtml("<h1>Report</h1>" + kImages);
    kzmtest::ScriptedModals modals;
    modals.expect(kHtmlPrintDialogObjectName, [](QWidget& w) { static_cast<QPrintDialog&>(w).accept(); });
    EXPECT_TRUE(view.Print(true));
    modals.verifyAllConsumed();
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    QFile::remove(pdf);
    EXPECT_TRUE(view.Print(false));
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    printer.setOutputFileName(QString());
}

TEST(HtmlCommandScript, AcceptsOnlyTheCommandForm) {
    struct Case {
        const char* script;
        bool accepted;
        size_t writes;
    } cases[] = {
        {"return false;", true, 0},
        {"return false", true, 0},
        {"txract.alt='a'; return false;", true, 1},
        {"txract.alt='a';txrpar1.alt='';txrpar2.alt='';txrpar3.alt='';return false;", true, 4},
        {"txract.alt='a'; return true;", false, 0},
        {"txract.alt='a'; return false; alert(1);", false, 0},
        {"txract.alt=\"a\"; return false;", false, 0},
        {"txract.alt='a' return false;", false, 0},
        {"txract.src='a'; return false;", false, 0},
        {"window.txract.alt='a'; return false;", false, 0},
        {"", false, 0},
        {"returnfalse;", false, 0},
    };
    for (const Case& c : cases) {
        const auto parsed = htmlParseCommandScript(QString::fromLatin1(c.script));
        EXPECT_EQ(parsed.has_value(), c.accepted) << c.script;
        if (parsed) {
            EXPECT_EQ(parsed->size(), c.writes) << c.script;
        }
    }
}

}  // namespace
