// Reading the export style catalogue: the file layout, the language file
// and its fallback, malformed files, and the catalogue the project ships.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "dialogs/targets.h"
#include "export/catalog.h"
#include "export/install.h"
#include "export/presetfill.h"
#include "fake_services.h"
#include "testpaths.h"

namespace kzmtest {
namespace {

// Checks how the text export catalogue is read from disk, which file wins for a language, and what
// remains when none can be used. The tests write small catalogues into a temporary folder with
// this helper, which opens them in binary mode so that the CRLF line ends arrive unchanged.
// toReadStyleCatalog fills a catalogue passed to it, while toLoadStyleCatalog replaces the global
// TextOutStyles, which the fixture therefore restores after each test. The last test reads the
// project's own catalogue and follows it through to the dialog hooks.
void writeFile(const QString& path, const std::string& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
}

// Two styles, two presets: quoted commas, an empty part, a terminator line
// with text after its five asterisks.
const std::string kSmall =
    "styles\r\n"
    "2\r\n"
    "\"Table, wide\",3,1,\"Top\",\"Row, each\",\"Bottom\"\r\n"
    "Plain, 1, 0, Body\r\n"
    "presets\r\n"
    "2\r\n"
    "1,\"Table preset\",0\r\n"
    "--- skipped line\r\n"
    "<table>\r\n"
    "<tr>\r\n"
    "*****\r\n"
    "*****\r\n"
    "</table>\r\n"
    "****** end of the footer\r\n"
    "7, Plain preset, 1\r\n"
    "skipped\r\n"
    "one line\r\n"
    "*****\r\n";

class CatalogTest : public ::testing::Test {
protected:
    void TearDown() override { TextOutStyles = toBuiltInCatalog(); }
    QTemporaryDir dir_;
};

// A style line holds name, part count, record part and then the part names. A preset line ends
// with the position of its style, counted from 0, and the line after it is skipped. The preset
// then has as many parts as its style: three for "Table preset", one for "Plain preset".
TEST_F(CatalogTest, ReadsTheFileLayout) {
    writeFile(dir_.path() + "/small.dat", kSmall);
    TextOutCatalog c;
    ASSERT_TRUE(toReadStyleCatalog(dir_.path() + "/small.dat", c));
    ASSERT_EQ(c.styles.size(), 2u);
    EXPECT_EQ(c.styles[0].name, "Table, wide");
    EXPECT_EQ(c.styles[0].partCount, 3);
    EXPECT_EQ(c.styles[0].recordPart, 1);
    EXPECT_EQ(c.styles[0].partNames[1], "Row, each");
    EXPECT_EQ(c.styles[1].name, "Plain");
    EXPECT_EQ(c.styles[1].partNames[0], "Body");
    ASSERT_EQ(c.presets.size(), 2u);
    EXPECT_EQ(c.presets[0].name, "Table preset");
    EXPECT_EQ(c.presets[0].style, 0);
    // Line breaks inside a part are kept, but the one before the terminator is not part of the
    // text.
    EXPECT_EQ(c.presets[0].parts[0], "<table>\r\n<tr>");
    EXPECT_EQ(c.presets[0].parts[1], "") << "terminator at once";
    EXPECT_EQ(c.presets[0].parts[2], "</table>") << "five asterisks and more text end the part";
    EXPECT_EQ(c.presets[1].name, "Plain preset");
    EXPECT_EQ(c.presets[1].parts[0], "one line");
}

TEST_F(CatalogTest, MalformedFilesAreRefused) {
    struct Case {
        const char* what;
        std::string text;
    };
    // Each text breaks one rule. The preset of a missing style names style 4 where only position 0
    // exists; in the part that never ends, "x" is the skipped line and "text" runs to the end of
    // the file without asterisks.
    const Case cases[] = {
        {"fewer styles than counted", "s\r\n3\r\nA,1,0,a\r\n"},
        {"twelve part names", "s\r\n1\r\nA,12,0,a,b,c,d,e,f,g,h,i,j,k,l\r\np\r\n0\r\n"},
        {"a count that is no number", "s\r\nmany\r\n"},
        {"a preset of a missing style", "s\r\n1\r\nA,1,0,a\r\np\r\n1\r\n1,P,4\r\nx\r\n*****\r\n"},
        {"a preset of a style of ten parts",
         "s\r\n1\r\nA,10,0,a,b,c,d,e,f,g,h,i,j\r\np\r\n1\r\n1,P,0\r\nx\r\n*****\r\n"},
        {"a part that never ends", "s\r\n1\r\nA,1,0,a\r\np\r\n1\r\n1,P,0\r\nx\r\ntext\r\n"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        writeFile(dir_.path() + "/bad.dat", c.text);
        // A fresh catalogue for each case, so nothing read from an earlier file can affect the
        // result.
        TextOutCatalog out;
        EXPECT_FALSE(toReadStyleCatalog(dir_.path() + "/bad.dat", out)) << c.what;
    }
}

TEST_F(CatalogTest, LanguageFileThenDefaultThenBuiltIn) {
    const QString folder = dir_.path() + "/";
    ASSERT_TRUE(QDir(folder).mkpath("Data"));
    writeFile(folder + "Data/textout.dat", kSmall);
    std::string german = kSmall;
    // The search includes the comma, so it finds the style line and not "Plain preset". Only that
    // style name differs between the two files, which makes it show which one was loaded.
    german.replace(german.find("Plain,"), 6, "Schlicht,");
    writeFile(folder + "Data/textout_deu.dat", german);

    toLoadStyleCatalog(folder, "deu");
    ASSERT_EQ(TextOutStyles.styles.size(), 2u);
    EXPECT_EQ(TextOutStyles.styles[1].name, "Schlicht");
    toLoadStyleCatalog(folder, "fra");
    EXPECT_EQ(TextOutStyles.styles[1].name, "Plain") << "no French catalogue: the default one";

    FakeDbLog log;
    // The default file now promises three styles and holds none. With no French file either, both
    // steps fail and the built-in catalogue replaces the one loaded before, leaving one warning in
    // the log.
    writeFile(folder + "Data/textout.dat", "s\r\n3\r\n");
    toLoadStyleCatalog(folder, "fra");
    ASSERT_EQ(TextOutStyles.styles.size(), 9u) << "the built-in catalogue";
    EXPECT_TRUE(TextOutStyles.presets.empty());
    EXPECT_EQ(TextOutStyles.styles[8].partCount, 6);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].category, "warning");
}

TEST_F(CatalogTest, TheShippedCatalogue) {
    TextOutCatalog c;
    ASSERT_TRUE(toReadStyleCatalog(QString::fromStdString(sourceData()) + "/textout.dat", c));
    ASSERT_EQ(c.styles.size(), 9u);
    // Part counts by style position; the export code and the dialogs address styles by these
    // positions, so the order in the file matters.
    const int16_t parts[] = {3, 1, 3, 1, 3, 2, 3, 4, 6};
    for (size_t k = 0; k < 9; ++k) {
        EXPECT_EQ(c.styles[k].partCount, parts[k]) << "kind " << k;
        // The record part is a position from 0, so it must stay below the part count.
        EXPECT_LT(c.styles[k].recordPart, c.styles[k].partCount) << "kind " << k;
    }
    EXPECT_GE(c.presets.size(), 5u);
    for (const TextOutPreset& p : c.presets) {
        EXPECT_FALSE(p.name.empty());
        EXPECT_FALSE(p.parts[static_cast<size_t>(c.styles[static_cast<size_t>(p.style)].recordPart)].empty())
            << p.name;
        // Filled with a field, a preset of a style that writes no web page
        // (text files, documents, the clipboard, mails) holds no markup.
        if (p.style <= 1) continue;
        const PresetParts filled = toFillPreset(p, c.styles[static_cast<size_t>(p.style)].partCount,
                                                {{"Name", 2}}, true, "Clients", "a@b.example", "windows-1252");
        // Tags such as "<td" are left open so that they also match when attributes follow.
        for (const std::string& part : filled.parts)
            for (const char* tag : {"<b>", "<td", "<tr", "<html"}) EXPECT_EQ(part.find(tag), std::string::npos) << p.name;
    }
    // The dialogs see the part names once the export is installed.
    TextOutStyles = c;
    exInstallExport();
    // Style 7 has four parts in the table above, hence four names.
    EXPECT_EQ(dialogTargets().exportStyleParts(7),
              (std::vector<std::string>{"Recipient address", "Recipient name", "Subject", "Body"}));
    // Nine styles occupy positions 0 to 8, so 9 is the first one past the end and gives an empty
    // list.
    EXPECT_TRUE(dialogTargets().exportStyleParts(9).empty());
    // The fixture restores only the catalogue, so the installed hooks are removed here.
    dialogTargetsReset();
}

}  // namespace
}  // namespace kzmtest
