// Export runs on the two-record test form: the file kinds byte for byte
// (one file, a file per record with its index page), extracted pictures,
// the blank record of an empty run, opening or not, unwritable record
// files and record values that would lead out of the output folder, the
// template changes of kinds 2 to 8, the clipboard kind, the published
// record list and the progress panel.
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QUrl>

#include "export/run.h"
#include "export_fixture.h"
#include "../records/records_fixture.h"
#include "core/codec.h"
#include "core/joboutcome.h"
#include "core/partext.h"
#include "core/safewrite.h"
#include "core/textable.h"
#include "fake_services.h"
#include "formula/formulahost.h"
#include "records/services.h"
#include "ui/urlopen.h"

namespace kzmtest {
namespace {

class ExportRunTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        out_ = dir_.path().toStdString() + "/out/";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(out_)));
        uiSetUrlOpener([this](const QUrl& url) {
            opened_.push_back(url.toLocalFile().toStdString());
            return true;
        });
        box_.answerAllWithDefault();
    }
    void TearDown() override {
        uiSetUrlOpener({});
        ExportTest::TearDown();
    }

    // settings: "name=value" pairs separated by ";".
    TextOutTemplate make(int16_t kind, std::string p0, std::string p1, std::string p2,
                         const std::string& settings = "ext=html") {
        TextOutTemplate t;
        size_t start = 0;
        while (start < settings.size()) {
            size_t end = settings.find(';', start);
            if (end == std::string::npos) end = settings.size();
            const std::string pair = settings.substr(start, end - start);
            const size_t eq = pair.find('=');
            ParSet(t.settings, pair.substr(0, eq), pair.substr(eq + 1));
            start = end + 1;
        }
        t.kind = kind;
        t.parts[0] = std::move(p0);
        t.parts[1] = std::move(p1);
        t.parts[2] = std::move(p2);
        return t;
    }
    void run(TextOutTemplate& t, const std::string& path, std::vector<RecordRec> records, bool test = false) {
        const auto n = static_cast<int32_t>(records.size());
        toRunTemplate(path, records, n, t, vars_, test);
    }
    static std::string read(const std::string& path) {
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::ReadOnly)) return "<missing>";
        return f.readAll().toStdString();
    }
    static bool exists(const std::string& path) { return QFile::exists(QString::fromStdString(path)); }

    std::string out_;
    std::vector<std::string> opened_;
    FakeMessageBox box_;
};

TEST_F(ExportRunTest, OneFileHoldsHeaderBodiesAndFooterUnchanged) {
    // Kind 0 keeps its HTML settings; parts get no line ends added.
    TextOutTemplate t = make(0, "<h1>[$city]</h1>", "[Name];", "|end", "ext=html;htmlrep=1");
    run(t, out_ + "list.html", {lamp_, chair_});
    EXPECT_EQ(read(out_ + "list.html"), "<h1>Oslo</h1>Lamp &lt;big&gt;;Chair;|end");
    EXPECT_EQ(ParGet(t.settings, "htmlrep"), "1");
    EXPECT_EQ(opened_, std::vector<std::string>{out_ + "list.html"});
}

// A web page with a head names the character set it is written in, so a
// browser (and the program's own viewer) reads its letters as written; a
// page naming one, a fragment and a text file are written as they are.
TEST_F(ExportRunTest, AWebPageNamesItsCharacterSet) {
    struct Case {
        const char* file;
        std::string header, settings, written;
    };
    const Case cases[] = {
        {"head.html", "<html><head><title>C</title></head><body>", "ext=html",
         "<html><head><meta charset=\"utf-8\"><title>C</title></head><body>Lamp;Chair;"},
        {"nohead.htm", "<HTML><body>", "ext=htm", "<HTML><head><meta charset=\"utf-8\"></head><body>Lamp;Chair;"},
        {"cp.html", "<html><head>", "ext=html;charset=windows-1250",
         "<html><head><meta charset=\"windows-1250\">Lamp;Chair;"},
        {"named.html", "<html><head><meta charset=\"iso-8859-1\">", "ext=html",
         "<html><head><meta charset=\"iso-8859-1\">Lamp;Chair;"},
        {"header.html", "<header>", "ext=html", "<header>Lamp;Chair;"},
        {"fragment.html", "<p>", "ext=html", "<p>Lamp;Chair;"},
        {"text.txt", "<html><head>", "ext=txt", "<html><head>Lamp;Chair;"},
    };
    adStoreData(lamp_, kName, "Lamp", -2);
    for (const Case& c : cases) {
        TextOutTemplate t = make(0, c.header, "[Name];", "", c.settings + ";noopen=1");
        run(t, out_ + c.file, {lamp_, chair_});
        EXPECT_EQ(read(out_ + c.file), c.written) << c.file;
    }
}

TEST_F(ExportRunTest, ASpreadsheetWritesQuotedUtf8Lines) {
    // Values holding the separator, quotes or line breaks are quoted with
    // their quotes doubled; text leaves the database's code page as UTF-8.
    RecordRec odd = chair_;
    adStoreData(odd, kName, "Lumi\xE8re, \"the\"\r\nsecond", -2);
    TextOutTemplate t = make(2, "Name,Word\r\n", "[Name],[Word]\r\n", "", "ext=csv;csv=1");
    run(t, out_ + "list.csv", {lamp_, odd});
    EXPECT_EQ(read(out_ + "list.csv"),
              "Name,Word\r\n"
              "Lamp <big>,total\r\n"
              "\"Lumi\xC3\xA8re, \"\"the\"\"\r\nsecond\",[Name]\r\n");
}

TEST_F(ExportRunTest, TextFilesAreUtf8UnlessTheTemplateNamesACharset) {
    RecordRec odd = chair_;
    adStoreData(odd, kName, "Lumi\xE8re", -2);
    struct Case {
        const char* what;
        std::string header;
        std::string settings;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"no charset named", "", "ext=txt", "Lumi\xC3\xA8re"},
        {"a web page naming utf-8", "<meta charset=\"utf-8\">", "ext=html", "<meta charset=\"utf-8\">Lumi\xC3\xA8re"},
        {"a web page naming windows-1252", "<meta charset=windows-1252>", "ext=html",
         "<meta charset=windows-1252>Lumi\xE8re"},
        {"an XML declaration", "<?xml encoding=\"ISO-8859-1\"?>", "ext=xml", "<?xml encoding=\"ISO-8859-1\"?>Lumi\xE8re"},
        {"the charset setting", "", "ext=txt;charset=windows-1252", "Lumi\xE8re"},
        {"an unknown name", "", "ext=txt;charset=klingon", "Lumi\xC3\xA8re"},
    };
    for (const Case& c : cases) {
        TextOutTemplate t = make(2, c.header, "[Name]", "", c.settings);
        run(t, out_ + "one.txt", {odd});
        EXPECT_EQ(read(out_ + "one.txt"), c.expected) << c.what;
    }
    // A file per record and its index page follow the same rule.
    TextOutTemplate t = make(3, "[Name]", "", "", "ext=txt");
    run(t, out_ + "each.txt", {odd});
    EXPECT_EQ(read(out_ + "rec1.txt"), "Lumi\xC3\xA8re");
}

TEST_F(ExportRunTest, OneAccentedLetterAnywhereInTheFileIsWrittenInTheNamedCharset) {
    // ASCII text reads the same in every one of these character sets; one
    // accented letter at any place (the first byte, inside a run of eight,
    // the tail) still turns the whole file into the named set.
    const std::string plain = "Ordinary text of forty-one bytes, ASCII..";
    for (const char* settings : {"ext=txt", "ext=txt;charset=iso-8859-1", "ext=txt;charset=windows-1250",
                                 "ext=txt;charset=klingon"}) {
        SCOPED_TRACE(settings);
        RecordRec r = chair_;
        adStoreData(r, kName, plain, -2);
        TextOutTemplate t = make(2, "", "[Name]", "", settings);
        run(t, out_ + "plain.txt", {r});
        EXPECT_EQ(read(out_ + "plain.txt"), plain);
    }
    for (size_t at = 0; at < plain.size(); ++at) {
        std::string text = plain;
        text[at] = '\xE8';
        RecordRec r = chair_;
        adStoreData(r, kName, text, -2);
        TextOutTemplate t = make(2, "", "[Name]", "", "ext=txt");
        run(t, out_ + "accent.txt", {r});
        std::string expected = plain;
        expected.replace(at, 1, "\xC3\xA8");
        EXPECT_EQ(read(out_ + "accent.txt"), expected) << "at " << at;
    }
}

TEST_F(ExportRunTest, ALetterTheChosenCharsetLacksIsRefusedNeverWrittenAsAQuestionMark) {
    // è is in windows-1252, the database's code page, but not in the
    // Cyrillic windows-1251: the export is refused and names it.
    RecordRec odd = chair_;
    adStoreData(odd, kName, "Lumi\xE8re", -2);
    struct Case {
        int16_t kind;
        const char* file;
    };
    for (const Case& c : {Case{2, "one.txt"}, Case{3, "rec1.txt"}}) {
        SCOPED_TRACE(c.kind);
        QFile::remove(QString::fromStdString(out_ + c.file));
        const size_t before = box_.messages().size();
        TextOutTemplate t = make(c.kind, c.kind == 2 ? "" : "[Name]", c.kind == 2 ? "[Name]" : "", "",
                                 "ext=txt;charset=windows-1251");
        run(t, out_ + "one.txt", {odd});
        EXPECT_FALSE(exists(out_ + c.file)) << "a file was written with a letter its character set lacks";
        ASSERT_EQ(box_.messages().size(), before + 1);
        const std::string& told = box_.messages().back().text;
        EXPECT_NE(told.find("\xC3\xA8"), std::string::npos) << told;  // è, named
        EXPECT_NE(told.find("windows-1251"), std::string::npos) << told;
    }
}

TEST_F(ExportRunTest, AUnicodeDatabaseWritesItsTextsInTheChosenCharset) {
    // Stored UTF-8: written byte for byte as UTF-8, and as the letters'
    // own bytes in a code page that has them.
    codecSetUnicode(true);
    RecordRec odd = chair_;
    adStoreData(odd, kName, "\xC5\x81\xC3\xB3""d\xC5\xBA \xE6\x9D\xB1\xE4\xBA\xAC", -2);  // Łódź 東京
    TextOutTemplate utf8 = make(2, "", "[Name]", "", "ext=txt");
    run(utf8, out_ + "utf8.txt", {odd});
    EXPECT_EQ(read(out_ + "utf8.txt"), "\xC5\x81\xC3\xB3""d\xC5\xBA \xE6\x9D\xB1\xE4\xBA\xAC");
    RecordRec polish = chair_;
    adStoreData(polish, kName, "\xC5\x81\xC3\xB3""d\xC5\xBA", -2);
    TextOutTemplate cp1250 = make(2, "", "[Name]", "", "ext=txt;charset=windows-1250");
    run(cp1250, out_ + "cp1250.txt", {polish});
    EXPECT_EQ(read(out_ + "cp1250.txt"), "\xA3\xF3""d\x9F");
    QFile::remove(QString::fromStdString(out_ + "cp1250.txt"));
    run(cp1250, out_ + "cp1250.txt", {odd});  // 東京 has no bytes in windows-1250
    EXPECT_FALSE(exists(out_ + "cp1250.txt"));
    codecSetUnicode(false);
}

TEST_F(ExportRunTest, ADocumentIsSavedWhereTheUserChoseAndOpened) {
    // Kind 4 writes the chosen file, not a temporary one gone at Quit.
    TextOutTemplate t = make(4, "Letters", "<P>[Name]", "", "ext=txt");
    run(t, out_ + "letters.odt", {lamp_, chair_});
    EXPECT_EQ(read(out_ + "letters.odt").rfind("PK", 0), 0u) << "an ODF package";
    EXPECT_EQ(opened_, std::vector<std::string>{out_ + "letters.odt"});

    // No program opens it: the message names the full path and Yes opens
    // the folder that holds it.
    setText(7470, {"The file was saved as [*]. No program opens it.", "Open the folder?"});
    FakeMessageBox box;
    box.expect("No program opens it", vbYes);
    std::vector<std::string> asked;
    uiSetUrlOpener([&asked](const QUrl& url) {
        asked.push_back(url.toLocalFile().toStdString());
        return asked.size() > 1;  // the document: no program; the folder: opened
    });
    run(t, out_ + "again.odt", {lamp_});
    box.verifyAllConsumed();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_NE(box.messages()[0].text.find(QDir::toNativeSeparators(QString::fromStdString(out_ + "again.odt"))
                                              .toStdString()),
              std::string::npos)
        << box.messages()[0].text;
    EXPECT_NE(box.messages()[0].text.find("Open the folder?"), std::string::npos);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], out_ + "again.odt");
    EXPECT_EQ(QDir(QString::fromStdString(asked[1])), QDir(QString::fromStdString(out_)));
}

// File names are the system's (UTF-8) whatever the database's code page
// (1252 here): a file, a document and a file per record made under a folder
// and names with letters the code page lacks are made under exactly those
// names.
TEST_F(ExportRunTest, OutputFilesKeepTheLettersOfTheirNames) {
    ASSERT_FALSE(codecIsUnicode());
    const std::string folder = out_ + "\xC5\x81\xC3\xB3""d\xC5\xBA/";  // Łódź
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    struct Case {
        int16_t kind;
        std::string path, made;
    };
    const Case cases[] = {
        {0, folder + "\xE6\x9D\xB1\xE4\xBA\xAC.html", folder + "\xE6\x9D\xB1\xE4\xBA\xAC.html"},  // 東京
        {4, folder + "Zo\xC3\xAB.odt", folder + "Zo\xC3\xAB.odt"},                                   // Zoë
        {1, folder + "\xC5\x81ista.html", folder + "rec1.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TextOutTemplate t = make(c.kind, "<p>[Name]</p>", "[Name]", "", "ext=html");
        run(t, c.path, {lamp_});
        EXPECT_TRUE(exists(c.made)) << "no file " << c.made;
    }
}

TEST_F(ExportRunTest, FilePerRecordWithoutBracketsNamesRecordsByNumber) {
    TextOutTemplate t = make(1, "<p>[Name]</p>", "", "", "ext=html;htmlrep=1");
    RecordRec third = chair_;
    run(t, out_ + "list.html", {lamp_, chair_, third});
    EXPECT_EQ(read(out_ + "list.html"),
              "<H2>3 File(s) Created:</H1>\r\n"
              "<a href=\"rec1.html\" target=_blank>rec1</a><br>\r\n"
              "<a href=\"rec2.html\" target=_blank>rec2</a><br>\r\n"
              "<a href=\"rec3.html\" target=_blank>rec3</a><br>\r\n");
    EXPECT_EQ(read(out_ + "rec1.html"), "<p>Lamp &lt;big&gt;</p>");
    EXPECT_EQ(read(out_ + "rec2.html"), "<p>Chair</p>");
    EXPECT_EQ(read(out_ + "rec3.html"), "<p>Chair</p>");
    EXPECT_EQ(opened_, std::vector<std::string>{out_ + "list.html"});
}

TEST_F(ExportRunTest, FilePerRecordWithBracketsNamesRecordsByTheirValues) {
    TextOutTemplate t = make(3, "[Name]", "", "", "ext=txt;htmlrep=1;noopen=1");
    run(t, out_ + "p[Price].txt", {lamp_, chair_});
    // Kind 3 drops htmlrep, so "<" stays as it is.
    EXPECT_EQ(read(out_ + "index.html"),
              "<H2>2 File(s) Created:</H1>\r\n"
              "<a href=\"p2.txt\" target=_blank>p2</a><br>\r\n"
              "<a href=\"p12.5.txt\" target=_blank>p12</a><br>\r\n");
    EXPECT_EQ(read(out_ + "p2.txt"), "Lamp <big>");
    EXPECT_EQ(read(out_ + "p12.5.txt"), "Chair");
    EXPECT_TRUE(opened_.empty());
}

TEST_F(ExportRunTest, ARecordPathLeavingTheOutputFolderIsSkipped) {
    FakeDbLog log;
    RecordRec evil = chair_;
    adStoreData(evil, kWord, "../evil", -2);
    RecordRec empty = chair_;
    adStoreData(empty, kWord, "", -2);
    adStoreData(lamp_, kWord, "good", -2);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(out_ + "sub")));
    TextOutTemplate t = make(3, "[Name]", "", "", "ext=txt;noopen=1");
    run(t, out_ + "sub/[Word]", {evil, empty, lamp_});
    EXPECT_FALSE(exists(out_ + "evil"));
    EXPECT_EQ(read(out_ + "sub/good"), "Lamp <big>");
    EXPECT_EQ(read(out_ + "sub/index.html"),
              "<H2>3 File(s) Created:</H1>\r\n<a href=\"good\" target=_blank>good</a><br>\r\n");
    int errors = 0;
    for (const auto& line : log.lines()) errors += line.category == "error";
    EXPECT_EQ(errors, 2);
}

TEST_F(ExportRunTest, RecordPathsStayInsideThePatternFolder) {
    struct Case {
        const char* pattern;
        const char* expanded;
        bool inside;
    };
    const Case cases[] = {
        {"/o/[a].txt", "/o/x.txt", true},        {"/o/[a].txt", "/o/sub/x.txt", true},
        {"/o/[a].txt", "/o/../x.txt", false},    {"/o/[a].txt", "/o/a\\..\\..\\x", false},
        {"/o/[a].txt", "/etc/x.txt", false},     {"/o/[a].txt", "", false},
        {"/o/[a]/", "/o/x/", false},             {"[a].txt", "x.txt", true},
        {"[a].txt", "/x.txt", false},            {"/o/p[a]", "/o/p..x", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toRecordPathInside(c.pattern, c.expanded), c.inside) << c.pattern << " -> " << c.expanded;
}

TEST_F(ExportRunTest, ARecordFileThatCannotBeWrittenStopsTheRunKeepingTheIndex) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(out_ + "rec2.html")));  // a folder in the way
    setText(523, {"Cannot write [*]"});
    TextOutTemplate t = make(1, "[Name]", "", "", "ext=html;noopen=1");
    run(t, out_ + "list.html", {lamp_, chair_, lamp_});
    EXPECT_EQ(read(out_ + "list.html"),
              "<H2>3 File(s) Created:</H1>\r\n"
              "<a href=\"rec1.html\" target=_blank>rec1</a><br>\r\n"
              "<a href=\"rec2.html\" target=_blank>rec2</a><br>\r\n");
    EXPECT_TRUE(exists(out_ + "rec1.html"));
    EXPECT_FALSE(exists(out_ + "rec3.html"));
    ASSERT_FALSE(box_.messages().empty());
    EXPECT_NE(box_.messages().back().text.find("rec2.html"), std::string::npos);
}

// A run that writes files ends in one message built from how it ended:
// done (told unless the output was opened for the user), a full disk, a
// failing disk, a record left out, letters the character set lacks. The
// words and the icon per row; a stopped run never says it is done and the
// file that stopped it is left as it was.
TEST_F(ExportRunTest, EachEndOfAFileRunIsToldInOneMessage) {
    RecordRec evil = chair_;
    adStoreData(evil, kWord, "../evil", -2);
    adStoreData(lamp_, kWord, "good", -2);
    RecordRec odd = chair_;
    adStoreData(odd, kName, "Lumi\xE8re", -2);
    struct EndCase {
        const char* what;
        int16_t kind;
        std::string settings;
        std::string file;  // under the output folder
        std::vector<RecordRec> records;
        FileWriteFault fault;
        std::vector<std::string> words;  // each in the message; none: not told
        int icon;
        JobEnd end;
    };
    const FileWriteFault none{};
    const FileWriteFault full{FileWriteFault::Step::write, ENOSPC, 0};
    const FileWriteFault failingSync{FileWriteFault::Step::sync, EIO, 0};
    const std::string one = out_ + "one.txt";
    const EndCase cases[] = {
        {"one file, done", 0, "ext=txt;noopen=1", "one.txt", {lamp_, chair_}, none,
         {"The export is done.\r\nRecords exported: 2.\r\nWritten to " + one + "."}, vbInformation, JobEnd::Done},
        {"one file, done and opened", 0, "ext=txt", "one.txt", {lamp_, chair_}, none, {}, 0, JobEnd::Done},
        {"one file, full disk", 0, "ext=txt;noopen=1", "one.txt", {lamp_, chair_}, full,
         {"The export stopped because the disk holding " + one + " is full. Free some space and run it again.\r\n"
          "Nothing was written: there is no file " + one + ".\r\nRecords exported: 0."},
         vbCritical, JobEnd::DiskFull},
        {"one file, failing disk", 2, "ext=txt;noopen=1", "one.txt", {lamp_}, failingSync,
         {"The export stopped: input/output error.\r\nNothing was written: there is no file " + one + "."},
         vbCritical, JobEnd::Failed},
        // The index page's first line is the first write the disk refuses.
        {"file per record, full disk", 1, "ext=html;noopen=1", "list.html", {lamp_, chair_}, full,
         {"The export stopped because the disk holding " + out_ + "list.html is full.", "Records exported: 0."},
         vbCritical, JobEnd::DiskFull},
        {"file per record, a record left out", 3, "ext=txt;noopen=1", "[Word]", {evil, lamp_}, none,
         {"The export is done.\r\nRecords exported: 1.\r\nRecords left out: 1.\r\n"
          "Why: their files would leave the output folder (the database log names each)\r\n"
          "Written to " + out_ + "index.html."},
         vbExclamation, JobEnd::Done},
        {"document per record, full disk", 5, "noopen=1", "doc", {lamp_, chair_}, full,
         {"The export stopped because the disk holding " + out_ + "doc1.odt is full.", "Records exported: 0."},
         vbCritical, JobEnd::DiskFull},
        {"a letter the character set lacks", 2, "ext=txt;noopen=1;charset=windows-1251", "one.txt", {odd}, none,
         {"The export stopped.\r\nRecords exported: 0.\r\nThe character set windows-1251", "\xC3\xA8"}, vbCritical,
         JobEnd::Failed},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(QString::fromStdString(out_)).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(out_)));
        opened_.clear();
        TextOutTemplate t = make(c.kind, "[Name]", "[Name];", "", c.settings);
        const size_t before = box_.messages().size();
        suSetFileWriteFault(c.fault);
        run(t, out_ + c.file, c.records);
        suSetFileWriteFault({});
        if (c.words.empty()) {
            EXPECT_EQ(box_.messages().size(), before) << "a run whose output opened says no more";
            EXPECT_EQ(opened_.size(), 1u);
            continue;
        }
        ASSERT_EQ(box_.messages().size(), before + 1) << "told once";
        const RecordedMessage& m = box_.messages().back();
        for (const std::string& w : c.words) EXPECT_NE(m.text.find(w), std::string::npos) << m.text;
        EXPECT_EQ(m.text.find("done") != std::string::npos, c.end == JobEnd::Done) << m.text;
        EXPECT_EQ(m.buttons, vbOKOnly + c.icon) << m.text;
        if (c.end != JobEnd::Done)
            EXPECT_TRUE(QDir(QString::fromStdString(out_)).entryList(QDir::Files).isEmpty())
                << "a stopped run left a file";
    }
}

TEST_F(ExportRunTest, AnImageFieldIsCopiedBesideTheOutputAndReferencedRelatively) {
    TextOutTemplate t = make(0, "", "<img src='[Photo]'>", "", "ext=html;noopen=1");
    run(t, out_ + "list.html", {lamp_});
    const std::string name = "f" + std::to_string(fileId_) + ".png";
    EXPECT_EQ(read(out_ + "list.html"), "<img src='list.files/" + name + "'>");
    EXPECT_EQ(read(out_ + "list.files/" + name), "picture bytes");
}

TEST_F(ExportRunTest, AnEmptyRunExpandsHeaderAndFooterForABlankRecord) {
    TextOutTemplate t = make(0, "H[_id]/", "B[Name]", "/F[Name]", "ext=txt;noopen=1");
    std::vector<RecordRec> records{lamp_};
    toRunTemplate(out_ + "e.txt", records, 0, t, vars_, false);
    EXPECT_EQ(read(out_ + "e.txt"), "H0//F");
    EXPECT_EQ(records[0].id, 0);
    EXPECT_EQ(records[0].folderId, 3);
    EXPECT_EQ(records[0].formId, 0);
}

TEST_F(ExportRunTest, KindsDecideWhetherTheTemplatesHtmlSettingsSurvive) {
    struct Case {
        int16_t kind;
        bool kept;
        bool fileWritten;
    };
    // Kind 9 and above run only the frame: no output at all.
    const Case cases[] = {{0, true, true}, {1, true, false}, {2, false, true}, {3, false, false},
                          {6, false, false}, {8, false, false}, {9, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string path = out_ + "k" + std::to_string(c.kind) + ".txt";
        TextOutTemplate t = make(c.kind, "a", "b", "c", "ext=txt;htmlrep=1;brreturn=1;noopen=1");
        run(t, path, {lamp_});
        EXPECT_EQ(ParGet(t.settings, "htmlrep"), c.kept ? "1" : "");
        EXPECT_EQ(ParGet(t.settings, "brreturn"), c.kept ? "1" : "");
        EXPECT_EQ(exists(path), c.fileWritten);
    }
    EXPECT_TRUE(opened_.empty());
}

TEST_F(ExportRunTest, TheClipboardKindInTestModeShowsTheText) {
    setText(1760, {"Clipboard:\r\n"});
    TextOutTemplate t = make(6, "<", "[Name],", ">");
    run(t, out_ + "x.txt", {lamp_, chair_}, true);
    // Test mode expands sample values.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "<Test Text,Test Text,>");
    ASSERT_EQ(box_.messages().size(), 1u);
    EXPECT_EQ(box_.messages()[0].text, "Clipboard:\r\n<Test Text,Test Text,>");
    EXPECT_EQ(box_.messages()[0].buttons & vbInformation, vbInformation);

    TextOutTemplate quiet = make(6, "", "[Price]", "");
    run(quiet, out_ + "x.txt", {lamp_}, false);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "2");
    EXPECT_EQ(box_.messages().size(), 1u);
}

TEST_F(ExportRunTest, TheRunPublishesItsRecordsUntilItEnds) {
    exInstallRuns();
    // A formula of part 1 counts the records being exported.
    TextOutTemplate t = make(2, "", "[%exportcount()],", "", "ext=txt;noopen=1");
    FakeProgress progress;
    run(t, out_ + "p.txt", {lamp_, chair_});
    EXPECT_EQ(read(out_ + "p.txt"), "2,2,");
    RunRecords after;
    EXPECT_FALSE(recordSlots().exportRun(after));
    // Progress before each record, then the panel closed.
    ASSERT_EQ(progress.calls().size(), 4u);
    EXPECT_EQ(progress.calls()[0].percent, 0);
    EXPECT_EQ(progress.calls()[1].percent, 0);
    EXPECT_EQ(progress.calls()[2].percent, 50);
    EXPECT_EQ(progress.calls().back().percent, 200);
    recordSlotsReset();
}

}  // namespace
}  // namespace kzmtest
