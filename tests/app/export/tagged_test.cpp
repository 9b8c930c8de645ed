// Formatted text into documents: the tags of a part turned into format runs
// on a recording sink (one table of tagged texts), a picture tag, and the
// ODF writer: documents of a kind-5 run saved as ".odt" files that hold the
// typed text, and the sink's character formats read back.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include "core/partext.h"
#include "export/docwriter.h"
#include "export/run.h"
#include "fake_services.h"
#include "export/tagged.h"
#include "export_fixture.h"
#include "persist/filevalue.h"
#include "testtime.h"

namespace kzmtest {
namespace {

// Writes each call as a short word: "b+" bold on, "s14" size, "f:Arial",
// "P" paragraph, "PB" page break, "pic:name", '"text"'.
class RecordingSink final : public DocSink {
public:
    // Words are separated by one space, so the calls of a whole run can be compared as a single
    // string.
    std::string log;
    void typeText(const std::string& b) override { add("\"" + b + "\""); }
    void setBold(bool on) override { add(on ? "b+" : "b-"); }
    void setItalic(bool on) override { add(on ? "i+" : "i-"); }
    void setUnderline(bool on) override { add(on ? "u+" : "u-"); }
    void setStrike(bool on) override { add(on ? "k+" : "k-"); }
    void setSize(double p) override {
        char buf[32];
        // %g drops trailing zeros, so 14.0 is logged as "s14" and 12.5 would be "s12.5".
        std::snprintf(buf, sizeof buf, "s%g", p);
        add(buf);
    }
    void setFontName(const std::string& n) override { add("f:" + n); }
    void paragraph() override { add("P"); }
    void pageBreak() override { add("PB"); }
    // Only the file name is kept, so an expected log does not depend on the folder the picture
    // lies in.
    void picture(const QString& path) override { add("pic:" + QFileInfo(path).fileName().toStdString()); }

private:
    // The space goes before a word and is left out for the first one, so the log neither starts
    // nor ends with a space. tagged() relies on this when it skips exactly one character after the
    // reset.
    void add(const std::string& w) { log += (log.empty() ? "" : " ") + w; }
};

// What toWriteTagged is expected to log before anything else: the four styles off, size 12 and the
// default font. The cases below list only what follows it.
const std::string kReset = "b- i- k- u- s12 f:Times New Roman";

// Runs the text through a fresh sink and returns the log without the leading reset. A log that
// holds nothing but the reset gives "", because substr with a start past the end would throw. A
// wrong reset is reported but does not stop the case.
std::string tagged(const std::string& text) {
    RecordingSink sink;
    toWriteTagged(sink, text);
    EXPECT_EQ(sink.log.compare(0, kReset.size(), kReset), 0) << sink.log;
    return sink.log.size() > kReset.size() ? sink.log.substr(kReset.size() + 1) : "";
}

TEST(TaggedTextTest, TagsBecomeFormatRuns) {
    struct Case {
        const char* text;
        const char* runs;
    };
    // Tag names match in any case. Closing a nested size goes back to the outer one (20 to 14),
    // and the outermost close repeats 14; a close with nothing open gives the default 12. A tag
    // value runs to the first ">", so "<FONT=Ari<B>b>" names the font "Ari<B" and leaves "b>" as
    // text. Unknown tags stay in the text, a tag without ">" becomes a text run of its own, and a
    // file id of 0 inserts nothing.
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"<b>x</B>y", "b+ \"x\" b- \"y\""},
        {"<I><u>a</U></i>", "i+ u+ \"a\" u- i-"},
        {"<Strike>s</STRIKE>", "k+ \"s\" k-"},
        {"<SIZE=14>a<size=20>b</SIZE>c</SIZE>d", "s14 \"a\" s20 \"b\" s14 \"c\" s14 \"d\""},
        {"</SIZE>x", "s12 \"x\""},
        {"<FONT=Arial>a<font=Courier>b</FONT>c</font>", "f:Arial \"a\" f:Courier \"b\" f:Arial \"c\" f:Arial"},
        {"</FONT>", "f:Times New Roman"},
        {"a<P>b</P><PAGEBREAK>c</PAGEBREAK>", "\"a\" P \"b\" PB \"c\""},
        {"1 < 2 <BR> <x>", "\"1 < 2 <BR> <x>\""},
        {"a<SIZE=14", "\"a\" \"<SIZE=14\""},
        {"<B>a<FONT=Ari<B>b>", "b+ \"a\" f:Ari<B \"b>\""},
        {"x<file=abc", "\"x\" \"<file=abc\""},
        {"<FILE=file_id=0>x", "\"x\""},
    };
    for (const Case& c : cases) EXPECT_EQ(tagged(c.text), c.runs) << c.text;
}

class TaggedFileTest : public ExportTest {};

// The tag's value is itself a parameter text holding the id and the path the file was added from.
// The picture's name is "word", the id and the last part of that path: with id 7 it would be
// "word7lamp.png".
TEST_F(TaggedFileTest, AFileTagInsertsTheStoredFileAsAPicture) {
    std::string value;
    ParSet(value, "file_id", std::to_string(fileId_));
    ParSet(value, "file_addedfrom", "/x/shots/lamp.png");
    RecordingSink sink;
    toWriteTagged(sink, "a<FILE=" + value + ">b");
    const std::string pic = "pic:word" + std::to_string(fileId_) + "lamp.png";
    EXPECT_EQ(sink.log, kReset + " \"a\" " + pic + " \"b\"");
}

TEST_F(TaggedFileTest, TheOdfSinkKeepsTheCharacterFormats) {
    OdfDocSink sink;
    toWriteTagged(sink, "<B>Bold</B> <SIZE=20><FONT=Arial>big</FONT></SIZE><P><u>under</u>");
    const QTextDocument& doc = sink.document();
    ASSERT_EQ(doc.blockCount(), 2);
    std::vector<std::pair<QString, QTextCharFormat>> runs;
    // Collects the fragments of both blocks in document order; a fragment is a stretch of text
    // with one character format.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) runs.emplace_back(it.fragment().text(), it.fragment().charFormat());
    // Four runs are expected: "Bold", the plain space after it, "big" and "under". The indexes
    // below depend on this count, so a mismatch ends the test here.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].first, "Bold");
    EXPECT_EQ(runs[0].second.fontWeight(), QFont::Bold);
    EXPECT_EQ(runs[0].second.fontFamilies().toStringList(), QStringList{"Times New Roman"});
    EXPECT_EQ(runs[2].first, "big");
    EXPECT_EQ(runs[2].second.fontPointSize(), 20);
    EXPECT_EQ(runs[2].second.fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_EQ(runs[3].first, "under");
    EXPECT_TRUE(runs[3].second.fontUnderline());
    // Size 20 was closed before the paragraph, so the second block must be back at 12.
    EXPECT_EQ(runs[3].second.fontPointSize(), 12);
}

TEST_F(TaggedFileTest, ADocumentPerRecordIsSavedAsOdt) {
    const std::string out = dir_.path().toStdString() + "/docs/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(out)));
    TextOutTemplate t;
    t.kind = 5;
    t.parts[1] = "<B>[Name]</B> costs [Price]";
    std::vector<RecordRec> records{lamp_, chair_};
    // The documents are not opened: the run's end says where they are.
    FakeMessageBox box;
    // The message names the folder without the slash that ends the path given to the run.
    box.expect("The export is done.\r\nRecords exported: 2.\r\nWritten to " + dir_.path().toStdString() + "/docs.",
               vbOK);
    toRunTemplate(out + "letter.odt", records, 2, t, vars_, false);
    box.verifyAllConsumed();
    // The first record's name contains "<big>", which is no known tag and must come through as
    // text.
    const char* expected[] = {"Lamp <big> costs 2", "Chair costs 12.5"};
    for (int j = 0; j < 2; ++j) {
        // The record's position, counted from 1, goes between the base name and the extension:
        // "letter.odt" becomes "letter1.odt" and "letter2.odt".
        const QString path = QString::fromStdString(out + "letter" + std::to_string(j + 1) + ".odt");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = f.readAll();
        // An ODF document is a zip archive, hence "PK". Its media type is stored uncompressed, so
        // it can be found in the raw bytes without unpacking.
        EXPECT_TRUE(bytes.startsWith("PK"));
        EXPECT_TRUE(bytes.contains("application/vnd.oasis.opendocument.text"));
        // The text itself, read back from the document's content.
        QProcess unzip;
        unzip.start("unzip", {"-p", path, "content.xml"});
        // Without a working unzip the test ends as skipped in the first round, after the byte
        // checks of the first file.
        if (!unzip.waitForFinished(kzmtest::scaledMs(5000)) || unzip.exitCode() != 0) GTEST_SKIP() << "no unzip";
        QTextDocument back;
        // Reading the XML as HTML drops the markup and decodes the escapes, so the bold name and
        // the plain rest join into one searchable string.
        back.setHtml(QString::fromUtf8(unzip.readAllStandardOutput()));
        EXPECT_NE(back.toPlainText().toStdString().find(expected[j]), std::string::npos)
            << back.toPlainText().toStdString();
    }
}

}  // namespace
}  // namespace kzmtest
