// The formats file: groups of four whole lines in file order, the file
// dialog filter, and the choice of a file's row by its last three
// characters.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "actions/extdb.h"
#include "core/textable.h"
#include "import/formats.h"
#include "testpaths.h"

namespace {

struct FormatCase {
    const char* what;
    const char* file;       // nullptr: no file
    size_t rows;
    const char* filter;
    std::vector<std::pair<const char*, int32_t>> choices;  // path, row
};

TEST(ImportFormats, FileRowsFilterAndChoice) {
    const FormatCase cases[] = {
        {"three groups, odd separators, two rows with one ending",
         "Alpha\r\n\r\n*.abc\r\n---\r\nBeta\r\nDRIVER=X\r\n*.def\r\n\r\nGamma\r\n\r\n*.ABC\r\n;;;; anything\r\n", 3,
         "Alpha (*.abc)|*.abc|Beta (*.def)|*.def|Gamma (*.ABC)|*.ABC",
         {{"/d/x.abc", 2}, {"/d/X.DEF", 1}, {"/d/no.zzz", 0}, {"/d/UP.ABC", 2}}},
        {"line ends LF only, short last group", "One\n\n*.one\n-\nTwo\nDSN=y\n", 2, "One (*.one)|*.one|Two ()|",
         {{"a.one", 0}, {"b.two", 0}}},
        {"missing file", nullptr, 0, "", {{"a.db", 0}}},
    };
    for (const FormatCase& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.path() + "/dataformats.ini";
        if (c.file) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.file);
        }
        ieReadDataFormats(path);
        EXPECT_EQ(ExtDbFormatTable.size(), c.rows) << c.what;
        EXPECT_EQ(ieFormatFilter(), c.filter) << c.what;
        for (const auto& [file, row] : c.choices) EXPECT_EQ(ieFormatOfFile(file), row) << c.what << ": " << file;
    }
    // A connect string is kept whole.
    QTemporaryDir dir;
    QFile f(dir.path() + "/f.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Odbc\nDRIVER=SQLite3; Timeout=2\n*.s3\n\n");
    f.close();
    ieReadDataFormats(f.fileName());
    ASSERT_EQ(ExtDbFormatTable.size(), 1u);
    EXPECT_EQ(ExtDbFormatTable[0].connectString, "DRIVER=SQLite3; Timeout=2");
}

TEST(ImportFormats, ShippedFileOffersSqliteFiles) {
    ieReadDataFormats(QString::fromLocal8Bit(qgetenv("KZM_SOURCE_DIR")) + "/Data/dataformats.ini");
    ASSERT_EQ(ExtDbFormatTable.size(), 3u);
    for (const ExtDbFormat& row : ExtDbFormatTable) EXPECT_TRUE(row.connectString.empty()) << row.name;
    EXPECT_EQ(ieFormatOfFile("/x/a.db"), 0);
    EXPECT_EQ(ieFormatOfFile("/x/a.DB3"), 1);
    EXPECT_EQ(ieFormatOfFile("/x/a.sqlite"), 2);
    // No row offers workbooks.
    EXPECT_EQ(ieFormatFilter().find("xls"), std::string::npos);
}

// Why a file does not open, read from what the driver answers for real
// files (a CSV file, an SQLite file with a damaged header) and for the
// codes of a locked or unreadable file; the message names the file and the
// patterns of the shipped formats.
TEST(ImportFormats, OpenFailureSaysWhy) {
    ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
    ieReadDataFormats(QString::fromLocal8Bit(qgetenv("KZM_SOURCE_DIR")) + "/Data/dataformats.ini");
    QTemporaryDir dir;
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.path() + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName().toStdString();
    };
    QByteArray damaged("SQLite format 3");
    damaged.append('\0');
    damaged.append(QByteArray(4080, '\x5a'));
    struct Case {
        const char* what;
        std::string path;
        ExtDbError error;  // used when path names no file written here
        int16_t reason;
    };
    const Case cases[] = {
        {"a CSV file", write("clients.csv", "name;city\r\nAda;Oslo\r\n"), {}, 1},
        {"a damaged header", write("broken.db", damaged), {}, 0},
        {"locked", "/x/busy.db", {"5", "database is locked"}, 3},
        {"locked (extended code)", "/x/busy.db", {"262", "database table is locked"}, 3},
        {"no permission", "/x/secret.db", {"14", "unable to open database file"}, 4},
        {"no code", "/x/odd.db", {"", "Unknown error"}, 4},
    };
    for (const Case& c : cases) {
        ExtDbError error = c.error;
        if (c.error.number.empty() && c.error.description.empty()) {
            QStringList tables;
            const QString name = ieExtNewConnectionName();
            ASSERT_FALSE(ieExtOpenFile(name, c.path, "", tables, error)) << c.what;
        }
        const std::string text = ieOpenFailureText(c.path, error);
        const std::string file = c.path.substr(c.path.rfind('/') + 1);
        EXPECT_NE(text.find("\"" + file + "\""), std::string::npos) << c.what << ": " << text;
        if (c.reason > 0)
            EXPECT_NE(text.find(txtGet(8401, c.reason)), std::string::npos) << c.what << ": " << text;
        else  // damaged or not a database, as the driver tells the two apart
            EXPECT_TRUE(text.find(txtGet(8401, 1)) != std::string::npos ||
                        text.find(txtGet(8401, 2)) != std::string::npos)
                << c.what << ": " << text;
        EXPECT_NE(text.find("*.db, *.db3, *.sqlite"), std::string::npos) << c.what << ": " << text;
    }
}

}  // namespace
