// Document text: .docx and .odt packages and .rtf files made here, read
// through psWordText (and the document source of a parser); damaged and
// hostile archives give the failure message and no text.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

#include "actions/specialactions.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "parsers/doctext.h"
#include "parsers/parsesources.h"
#include "parsers/zipread.h"
#include "zipmake.h"
#include "parsers_fixture.h"
#include "persist/recvalues.h"
#include "testpaths.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

const char kDocumentXml[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
    "<w:p><w:r><w:t>Name: Ida</w:t></w:r><w:r><w:t xml:space=\"preserve\"> North</w:t></w:r></w:p>"
    "<w:p><w:r><w:t>City:</w:t><w:tab/><w:t>Oslo</w:t><w:br/><w:t>Caf\xc3\xa9</w:t></w:r>"
    "<w:del><w:r><w:delText>gone</w:delText></w:r></w:del>"
    "<w:r><w:instrText> PAGE </w:instrText></w:r></w:p>"
    "</w:body></w:document>";

const char kContentXml[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:text>"
    "<text:h>Title</text:h>"
    "<text:p>Name:<text:s text:c=\"3\"/><text:span>Ida</text:span><office:annotation><text:p>note</text:p>"
    "</office:annotation></text:p>"
    "<text:p>City:<text:tab/>Oslo<text:line-break/>Caf\xc3\xa9</text:p>"
    "</office:text></office:body></office:document-content>";

class DocTextTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(txtLoad(QString::fromStdString(englishTexts()), false)); }
    std::string write(const char* name, const std::string& bytes) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return codecFromQString(path);
    }
    // psWordText of bytes as a file called name, expecting the failure
    // message with reason in it.
    void expectFailure(const char* name, const std::string& bytes, const std::string& reason) {
        const std::string path = write(name, bytes);
        ScriptedModals modals;
        modals.expectMessage(reason, vbOK);
        EXPECT_EQ(psWordText(path), "") << name;
        modals.verifyAllConsumed();
    }
    QTemporaryDir dir_;
};

TEST_F(DocTextTest, DocumentsGiveTheirTextWithLineBreaks) {
    const std::string cafe = codecFromQString(QStringLiteral("Caf\u00e9"));
    const std::string expected = "Name: Ida North\r\nCity:\tOslo\r\n" + cafe + "\r\n";
    EXPECT_EQ(psWordText(write("a.docx", zipOf({{"[Content_Types].xml", "<x/>"}, {"word/document.xml", kDocumentXml}}))),
              expected);
    EXPECT_EQ(psWordText(write("b.DOCX", zipOf({{"word/document.xml", kDocumentXml}}, false))), expected);
    EXPECT_EQ(psWordText(write("c.odt", zipOf({{"mimetype", "application/vnd.oasis.opendocument.text"},
                                               {"content.xml", kContentXml}}))),
              "Title\r\nName:   Ida\r\nCity:\tOslo\r\n" + cafe + "\r\n");
    EXPECT_EQ(psWordText(write("d.rtf", "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0 Name: Ida\\par "
                                        "City:\\tab Oslo\\line Caf\\'e9\\par}")),
              "Name: Ida\r\nCity:\tOslo\r\n" + cafe + "\r\n");
}

// Word 97-2003 documents are read by the antiword program: here a stand-in
// of it first on the search path, which notes its arguments and prints two
// paragraphs as antiword does (a blank line between them). Without the
// program the failure message says what is missing.
TEST_F(DocTextTest, OldWordDocumentsAreReadThroughAntiword) {
    const QByteArray savedPath = qgetenv("PATH");
    const QString bin = dir_.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString argsFile = dir_.filePath("args.txt");
    const std::string fake = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + codecFromQString(argsFile) +
                             "'\nprintf 'Name: Ida\\n\\nCaf\\303\\251  \\n\\n'\n";
    write("bin/antiword", fake);
    QFile::setPermissions(dir_.filePath("bin/antiword"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", bin.toLocal8Bit());
    // A name a shell would act on reaches the program as one argument.
    const std::string doc = write("a $(touch x) b.doc", std::string("\xd0\xcf\x11\xe0", 4));
    const std::string text = psWordText(doc);
    EXPECT_EQ(text, "Name: Ida\r\n" + codecFromQString(QStringLiteral("Caf\u00e9  ")) + "\r\n");
    QFile args(argsFile);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(args.readAll()).split('\n').value(4), dir_.filePath("a $(touch x) b.doc"));
    EXPECT_FALSE(QFile::exists(dir_.filePath("x")));

    qputenv("PATH", dir_.filePath("nothing").toLocal8Bit());
    expectFailure("c.doc", "x", "need the program antiword");
    qputenv("PATH", savedPath);
}

TEST_F(DocTextTest, DamagedOrUnknownDocumentsShowWhy) {
    const std::string good = zipOf({{"word/document.xml", kDocumentXml}});
    std::string badCrc = zipOf({{"word/document.xml", kDocumentXml}}, false);
    badCrc[14] = static_cast<char>(badCrc[14] ^ 0x55);  // the local copy is not read...
    const size_t central = badCrc.find(std::string("PK\x01\x02", 4));
    badCrc[central + 16] = static_cast<char>(badCrc[central + 16] ^ 0x55);  // ...the directory's is
    std::string huge = good;
    const size_t dirAt = huge.find(std::string("PK\x01\x02", 4));
    huge[dirAt + 27] = 0x05;  // the directory claims 80 MiB
    std::string outside = good;
    const size_t endAt = outside.find(std::string("PK\x05\x06", 4));
    outside[endAt + 19] = 0x7f;  // the directory starts far beyond the file
    std::string dataCut = good;
    dataCut[dirAt + 23] = 0x10;  // the packed size runs past the file's end

    // One plain message naming the file, whatever the reader found wrong
    // (the reader's detail is not shown).
    const struct {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"cut.docx", good.substr(0, good.size() / 2)},
        {"plain.docx", "just text"},
        {"crc.docx", badCrc},
        {"huge.docx", huge},
        {"outside.docx", outside},
        {"data.docx", dataCut},
        {"empty.odt", zipOf({{"mimetype", "x"}})},
        {"broken.docx", zipOf({{"word/document.xml", "<w:document><w:p>"}})},
        {"undeclared.docx", zipOf({{"word/document.xml", "<w:document><w:body/></w:document>"}})},
        {"notes.txt", "text"},
        {"fake.rtf", "plain"},
    };
    for (const auto& c : cases) {
        const std::string path = write(c.file, c.bytes);
        ScriptedModals modals;
        modals.expectMessage(glMsgArg(txtGet(8400, 0), std::string(c.file)), vbOK);
        EXPECT_EQ(psWordText(path), "") << c.file;
        modals.verifyAllConsumed();
        EXPECT_TRUE(psDocumentFailureTold()) << c.file;
    }
    expectFailure("old.doc", "\xd0\xcf\x11\xe0", ".doc");
    ScriptedModals modals;
    modals.expectMessage("cannot be opened", vbOK);
    EXPECT_EQ(psWordText(codecFromQString(dir_.filePath("missing.docx"))), "");
    modals.verifyAllConsumed();
}

// The document source of a parser reads through the registered reader.
class DocSourceTest : public ParsersTest {};

TEST_F(DocSourceTest, DocumentSourceReadsTheFile) {
    startOnClients("pars_doc.zqd");
    QTemporaryDir dir;
    const QString path = dir.filePath("p.docx");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const std::string bytes = zipOf({{"word/document.xml", kDocumentXml}});
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    f.close();
    std::string def = makeDef({{"Name", "Name: ", "[BR]", ""}});
    ParSet(def, "src_type", "3");
    ParSet(def, "src_url", codecFromQString(path));
    VarFrame vars;
    EXPECT_TRUE(psRun(vars, RecordNow, def));
    EXPECT_EQ(adGetData(RecordNow, field("Name")), "Ida North");
}

}  // namespace
}  // namespace kzmtest
