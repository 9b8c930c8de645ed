// Printing into a PDF file: the title and the file name proposed from the
// report style and where the records come from (a long name cut to one the
// system takes, in any script), and a job on a printer whose output file is
// already named (the name kept, the title set, nothing told afterwards).
#include <QPrinter>

#include <gtest/gtest.h>

#include <string>

#include "core/codec.h"
#include "reports/reppdf.h"
#include "ui/printer.h"

namespace {

TEST(RepPdf, TitleAndProposedNameFromStyleAndFolder) {
    struct Case {
        const char* report;
        const char* folder;
        const char* title;
        const char* file;
    };
    const Case cases[] = {
        {"Orders", "Open", "Orders - Open", "/docs/Orders - Open.pdf"},
        {"Clients", "Clients", "Clients", "/docs/Clients.pdf"},  // one name once
        {"", "Pages by language", "Pages by language", "/docs/Pages by language.pdf"},
        {"Orders", "", "Orders", "/docs/Orders.pdf"},
        {" Sales ", " 2024 ", "Sales - 2024", "/docs/Sales - 2024.pdf"},
        {"a/b", "c:d*e?", "a/b - c:d*e?", "/docs/a_b - c_d_e_.pdf"},  // no folder made by a name
        {"", "", "", "/docs/print.pdf"},
        {"..", "", "..", "/docs/print...pdf"},  // never a hidden or parent name
    };
    for (const Case& c : cases) {
        EXPECT_EQ(repPdfTitle(c.report, c.folder).toStdString(), c.title) << c.report << "|" << c.folder;
        EXPECT_EQ(repPdfProposedName(c.report, c.folder, QStringLiteral("/docs/")).toStdString(), c.file)
            << c.report << "|" << c.folder;
    }
}

// A name in a script of several bytes a character stays a name the system
// takes: at most 255 bytes with ".pdf", cut at a whole character.
TEST(RepPdf, ALongNameIsCutToAWholeCharacterWithinTheLimit) {
    struct Case {
        std::string report;
        const char* what;
    };
    const Case cases[] = {
        {std::string(300, 'a'), "one byte a character"},
        {[] { std::string s; for (int i = 0; i < 200; ++i) s += "\xd0\x96"; return s; }(), "two bytes (Cyrillic)"},
        {[] { std::string s; for (int i = 0; i < 120; ++i) s += "\xe6\x9b\xb8"; return s; }(), "three bytes (Han)"},
        {[] { std::string s; for (int i = 0; i < 80; ++i) s += "\xf0\x9f\x93\x84"; return s; }(), "four bytes (outside the BMP)"},
    };
    // A database that stores Unicode text holds its names as UTF-8.
    const bool wasUnicode = codecIsUnicode();
    codecSetUnicode(true);
    for (const Case& c : cases) {
        const QString file = repPdfProposedName(c.report, std::string_view(), QStringLiteral("/docs/"));
        const QString name = file.mid(6);
        EXPECT_TRUE(name.endsWith(QStringLiteral(".pdf"))) << c.what;
        EXPECT_LE(name.toUtf8().size(), 255) << c.what;
        EXPECT_GT(name.toUtf8().size(), 250) << c.what << ": cut more than needed";
        EXPECT_FALSE(name.contains(QChar::ReplacementCharacter)) << c.what;
        EXPECT_TRUE(name.isValidUtf16()) << c.what << ": a character cut in half";
    }
    codecSetUnicode(wasUnicode);
}

TEST(RepPdf, NamedOutputFileIsKeptAndTitled) {
    QPrinter& printer = prnCurrentPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("/tmp/kept.pdf"));
    RepPdfJob job;
    ASSERT_TRUE(repPdfBeginJob("Orders", "Open", job));
    EXPECT_EQ(job.file, QStringLiteral("/tmp/kept.pdf"));
    EXPECT_FALSE(job.told);
    EXPECT_EQ(printer.docName(), QStringLiteral("Orders - Open"));
    repPdfEndJob(job, false);  // nothing printed, nothing to tell, the name stays
    EXPECT_EQ(printer.outputFileName(), QStringLiteral("/tmp/kept.pdf"));
    printer.setOutputFileName(QString());
}

}  // namespace
