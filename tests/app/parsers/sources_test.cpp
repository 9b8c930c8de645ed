// The parsers as a user reaches them in the real main window: Import >
// Parse records from > Text file with the parser picked from the list and
// the file chosen, the sources of the other types, the choice list, and a
// text handed over (as a drop hands it) finding its parser by keywords.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "mail/transferactions.h"
#include "actions/actionhooks.h"
#include "actions/dispatcher.h"
#include "actions/parserservice.h"
#include "core/codec.h"
#include "core/stoprun.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/selectfield.h"
#include "dialogs/targets.h"
#include "dialogs/wizardpage.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "fulldisk.h"
#include "mainwin/mainform.h"
#include "mainwin/menus_options.h"
#include "parsers/parsechoice.h"
#include "parsers/parserdefs.h"
#include "parsers/parserhooks.h"
#include "parsers/parsesources.h"
#include "parsers_fixture.h"
#include "persist/dbopen.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/services.h"
#include "sheets/gridlists.h"
#include "ui/dialogs.h"
#include "ui/uitext.h"
#include "views/notify.h"
#include "ui_harness.h"
#include "views/drops.h"
#include "zipmake.h"

namespace kzmtest {
namespace {

std::string writeFile(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path.toStdString();
}

// Adds a parser over Clients of source type type named name; its id.
int32_t addParser(std::string def, int type, const std::string& name) {
    ParSet(def, "src_type", std::to_string(type));
    ParSet(def, "name", name);
    EXPECT_TRUE(psAdd(FormsTable[1].id, def));
    return psIdAt(ParserList.count - 1);
}

class ParserSourcesTest : public ParsersTest {
protected:
    void TearDown() override {
        mlTransferSeamReset();
        recordSlotsReset();
        suUnloadSelectFieldForm();
        registerWizardPage(kNewParserWizard, {});
        ParsersTest::TearDown();
    }
};

TEST_F(ParserSourcesTest, ImportMenuParsesATextFileIntoNewRecords) {
    MainForm& m = startOnClients("pars_menu.zqd");
    ASSERT_NE(parserService(), nullptr);
    QTemporaryDir dir;
    const std::string file = writeFile(dir, "people.txt", "List\nName: Ida North;Contact: Ole\nName: Jon West;Contact: Per");
    std::string def = makeDef({{"Name", "Name: ", ";", ""}, {"Contact person", "Contact: ", "", ""}});
    ParSet(def, "new_rec", "1");
    ParSet(def, "sep", "1");
    ParSet(def, "skip_first", "1");
    ParSet(def, "src_ask", "1");
    addParser(makeDef({}), 1, "Web one");
    const int32_t id = addParser(def, 2, "People file");
    const size_t before = listedNames().size();

    ScriptedModals modals;
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        ASSERT_EQ(f.lv1.Count(), 2);  // only the file parsers, then "New parser..."
        EXPECT_EQ(f.lv1.Text(0), "People file");
        EXPECT_EQ(f.lv1.Text(1), "New parser...");
        f.lv1.Select(0);
        f.OkButt.Press();
    });
    modals.expect(kOpenDialogObjectName, [&](QWidget& w) {
        auto& d = static_cast<QFileDialog&>(w);
        d.selectFile(QString::fromStdString(file));
        static_cast<QDialog&>(d).accept();
    });
    mwIm2Click(m, kParseItemFirst + 1);  // Text file
    modals.verifyAllConsumed();
    (void)id;

    const std::vector<std::string> names = listedNames();
    EXPECT_EQ(names.size(), before + 2);
    EXPECT_NE(std::find(names.begin(), names.end(), "Ida North"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Jon West"), names.end());
    EXPECT_EQ(adGetData(RecordNow, field("Name")), "Jon West");  // the last new record is current
    EXPECT_EQ(adGetData(RecordNow, field("Contact person")), "Per");
}

// A run of a parser from its source ends in one message built from how it
// ended, through the one routine for a job's last message: done says so
// on the status line only (no box to close after every parse), Cancel and
// a full disk in a box with their icon, what the store holds counted.
TEST_F(ParserSourcesTest, EachEndOfARunIsToldByTheOneRoutine) {
    startOnClients("pars_ends.zqd");
    QTemporaryDir dir;
    const std::string file = writeFile(dir, "people.txt", "Name: Ida North\n--\nName: Jon West\n--\nName: Eva Stone");
    std::string def = makeDef({{"Name", "Name: ", "", ""}});
    ParSet(def, "new_rec", "1");
    ParSet(def, "sep", "1");
    ParSet(def, "sep_text", "--");
    ParSet(def, "src_type", "2");
    ParSet(def, "src_url", file);
    const std::string dbFolder = QFileInfo(QFileInfo(DbPath).canonicalFilePath()).absolutePath().toStdString();
    struct EndCase {
        const char* what;
        bool cancel;    // Cancel pressed before the text is parsed
        bool fullDisk;  // the disk holding the database is full
        size_t added;   // records the folder gains
        std::vector<std::string> words;  // each in the message (none: no box)
        QMessageBox::Icon icon;
    };
    const EndCase cases[] = {
        {"done", false, false, 3, {}, QMessageBox::NoIcon},
        {"cancel", true, false, 0, {"The parser run was cancelled.", "New records made by the parser: 0."},
         QMessageBox::Information},
        {"full disk", false, true, 0,
         {"The parser run stopped because the disk holding ", " is full.", "New records made by the parser: 0."},
         QMessageBox::Critical},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fullDisk && !acc::fullDiskStandInsBound()) {
            ADD_FAILURE() << "the full-disk stand-ins are not bound";
            continue;
        }
        std::vector<std::string> status;
        formHooks().showStatusText = [&status](const std::string& text) { status.push_back(text); };
        const size_t before = listedNames().size();
        ScriptedModals modals;
        std::string told;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        if (!c.words.empty())
            modals.expect("QMessageBox", [&](QWidget& w) {
                told = static_cast<QMessageBox&>(w).text().toStdString();
                icon = static_cast<QMessageBox&>(w).icon();
                static_cast<QMessageBox&>(w).accept();
            });
        {
            // The outer run keeps the press for the parser's run.
            StoppableRun pressed;
            if (c.cancel) mwAskStop();
            if (c.fullDisk) acc::setFullDiskFolder(dbFolder);
            VarFrame vars;
            psRun(vars, RecordNow, def);
            acc::setFullDiskFolder({});
        }
        modals.verifyAllConsumed();
        formHooks().showStatusText = {};
        if (c.words.empty()) {
            EXPECT_EQ(status, std::vector<std::string>{"New records made by the parser: 3."});
        } else {
            for (const std::string& w : c.words) EXPECT_NE(told.find(w), std::string::npos) << told;
            EXPECT_EQ(told.find("done"), std::string::npos) << told;
            EXPECT_EQ(icon, c.icon) << told;
        }
        EXPECT_EQ(listedNames().size(), before + c.added);
    }
}

TEST_F(ParserSourcesTest, SourcesPerType) {
    startOnClients("pars_src.zqd");
    QTemporaryDir dir;
    const std::string file = writeFile(dir, "a.txt", "one\rtwo\n");
    std::string def = makeDef({});
    VarFrame vars;
    // A file named in src_url, line breaks made CR LF.
    ParSet(def, "src_type", "2");
    ParSet(def, "src_url", file);
    EXPECT_EQ(psFetchSource(def, RecordNow, vars), "one\r\ntwo");
    // A web page through the fetch hook, its final line break dropped as
    // the file's is; the question cancelled gives "".
    std::vector<std::string> asked;
    mlTransferSeam().fetchWeb = [&](const std::string& address, bool, const std::string&) {
        asked.push_back(address);
        return std::string("page\n");
    };
    ParSet(def, "src_type", "1");
    ParSet(def, "src_url", "http://example.invalid/x");
    EXPECT_EQ(psFetchSource(def, RecordNow, vars), "page");
    EXPECT_EQ(asked, std::vector<std::string>{"http://example.invalid/x"});
    // The file question cancelled: nothing read.
    ParSet(def, "src_type", "2");
    ParSet(def, "src_ask", "1");
    ScriptedModals modals;
    modals.expect(kOpenDialogObjectName, [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
    EXPECT_EQ(psFetchSource(def, RecordNow, vars), "");
    modals.verifyAllConsumed();
    // Type 0 has no source. (Type 4: mail_test.cpp.)
    ParSet(def, "src_ask", "0");
    ParSet(def, "src_type", "0");
    EXPECT_FALSE(psRun(vars, RecordNow, def));
}

TEST_F(ParserSourcesTest, TextFilesAreUtf8WhenValidElseTheParsersCharset) {
    startOnClients("pars_charset.zqd");
    QTemporaryDir dir;
    struct Case {
        const char* what;
        std::string bytes;
        const char* charset;  // the parser's "charset" key
        std::string stored;   // in the database's code page (1252)
    };
    const Case cases[] = {
        {"UTF-8", "Luc\xC3\xAD" "a G\xC3\xB3mez\nZo\xC3\xAB", "", "Luc\xED" "a G\xF3mez\r\nZo\xEB"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" "Luc\xC3\xAD" "a", "", "Luc\xED" "a"},
        {"Windows-1252 by default", "Luc\xED" "a \x80", "", "Luc\xED" "a \x80"},
        {"UTF-8 whatever the parser names", "\xC5\xA0" "koda \xC3\xA9", "windows-1250", "\x8Akoda \xE9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string def = makeDef({});
        ParSet(def, "src_type", "2");
        ParSet(def, "src_url", writeFile(dir, "in.txt", c.bytes));
        if (*c.charset != 0) ParSet(def, "charset", c.charset);
        VarFrame vars;
        EXPECT_EQ(psFetchSource(def, RecordNow, vars), c.stored);
    }
    // The parser's own charset may hold letters the database's code page
    // lacks (0xE8 is č in windows-1250): the sample shows "?" in their place
    // and a message names them (a run refuses the values holding them).
    ScriptedModals modals;
    modals.expectMessage("has no \xC4\x8D", vbOK);
    std::string def = makeDef({});
    ParSet(def, "src_type", "2");
    ParSet(def, "src_url", writeFile(dir, "in.txt", "Lumi\xE8re"));
    ParSet(def, "charset", "windows-1250");
    VarFrame vars;
    EXPECT_EQ(psFetchSource(def, RecordNow, vars), "Lumi?re");
    modals.verifyAllConsumed();
}

// Serves pages on 127.0.0.1: each path with its Content-Type header and
// its bytes; an unknown path gets 404.
class PageServer {
public:
    struct Page {
        std::string contentType;
        std::string body;
    };
    PageServer() {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(*s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
    }
    std::map<std::string, Page> pages;

private:
    void answer(QTcpSocket& s) {
        QByteArray& got = requests_[&s];
        got += s.readAll();
        if (!got.contains("\r\n\r\n")) return;
        const std::string path = got.left(got.indexOf("\r\n")).split(' ').value(1).toStdString();
        requests_.erase(&s);
        const auto page = pages.find(path);
        const std::string body = page == pages.end() ? std::string() : page->second.body;
        std::string reply = page == pages.end() ? "HTTP/1.1 404 Not Found\r\n" : "HTTP/1.1 200 OK\r\n";
        if (page != pages.end() && !page->second.contentType.empty())
            reply += "Content-Type: " + page->second.contentType + "\r\n";
        reply += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        s.write(reply.data(), static_cast<qint64>(reply.size()));
        s.disconnectFromHost();
    }
    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> requests_;
};

// The page of each row as a docx document, one paragraph a line.
std::string docxOfLines(const std::string& utf8) {
    std::string body;
    for (const QString& line : QString::fromStdString(utf8).split('\n', Qt::SkipEmptyParts))
        body += "<w:p><w:r><w:t>" + line.toStdString() + "</w:t></w:r></w:p>";
    return zipOf({{"word/document.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
                   "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                       body + "</w:body></w:document>"}});
}

// A run over each source into an older database (the demo keeps code page
// 1252): each value with a letter the code page lacks is refused whole,
// never stored with "?" or as the source's raw bytes; its record and the
// other values arrive; the run ends with one message counting the values
// and naming the letters. Web pages are read in the character set they
// declare (the reply's header, else a meta tag), documents by their
// letters. In a database of Unicode text every letter is kept. The sample
// the editor fetches still refuses a file whole (above).
TEST_F(ParserSourcesTest, ARunRefusesEachValueWithLettersTheDatabaseLacks) {
    startOnClients("pars_unfit.zqd");
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QTemporaryDir dir;
    // The rows in UTF-8; the third row's contact differs by source.
    const std::string head = "Name;Contact\n"
                             "Krak\xC3\xB3w Tours;Zo\xC3\xAB\n"               // Kraków Tours;Zoë
                             "\xC5\x81\xC3\xB3" "d\xC5\xBA Textiles;Ewa\n"  // Łódź Textiles
                             "Tokyo Trade;";
    const std::string tokyo = "\xE6\x9D\xB1\xE4\xBA\xAC office";  // 東京 office
    const std::string czech = "\xC4\x8C" "ech office";            // Čech office
    // The same rows in Windows-1250 (Ł A3, ó F3, ź 9F, ë EB, Č C8): as raw
    // bytes in code page 1252 they read "£ódŸ" and "Èech".
    const std::string rows1250 = "Krak\xF3w Tours;Zo\xEB\n\xA3\xF3" "d\x9F Textiles;Ewa\nTokyo Trade;\xC8" "ech office";
    PageServer web;
    web.pages["/utf8"] = {"text/plain; charset=UTF-8", head + tokyo};
    web.pages["/header1250"] = {"text/html; charset=windows-1250", "Name;Contact\n" + rows1250};
    web.pages["/equiv1250"] = {"text/html",
                               "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">"
                               "Name;Contact\n" + rows1250};
    web.pages["/meta1250"] = {"", "<META Charset = 'cp1250'>Name;Contact\n" + rows1250};
    struct Source {
        const char* what;
        int type;
        std::string reference;
        std::string third;    // the third row's contact (UTF-8)
        const char* letters;  // the letters the message names (UTF-8)
    };
    const Source sources[] = {
        {"UTF-8 CSV file", 2, writeFile(dir, "clients.csv", "\xEF\xBB\xBF" + head + tokyo + "\n"), tokyo,
         "\xC5\x81 \xC5\xBA \xE6\x9D\xB1 \xE4\xBA\xAC"},
        {"UTF-8 web page", 1, web.url("/utf8"), tokyo, "\xC5\x81 \xC5\xBA \xE6\x9D\xB1 \xE4\xBA\xAC"},
        {"web page in the header's charset", 1, web.url("/header1250"), czech, "\xC5\x81 \xC5\xBA \xC4\x8C"},
        {"web page in its http-equiv charset", 1, web.url("/equiv1250"), czech, "\xC5\x81 \xC5\xBA \xC4\x8C"},
        {"web page in its meta charset", 1, web.url("/meta1250"), czech, "\xC5\x81 \xC5\xBA \xC4\x8C"},
        {"document", 3, writeFile(dir, "clients.docx", docxOfLines(head + tokyo)), tokyo,
         "\xC5\x81 \xC5\xBA \xE6\x9D\xB1 \xE4\xBA\xAC"},
    };
    struct Guard {
        ~Guard() { codecSetUnicode(false); }
    } guard;
    for (const bool unicode : {false, true}) {
        codecSetUnicode(unicode);
        // A UTF-8 text as the database stores it.
        const auto stored = [](const std::string& utf8) { return codecFromQString(QString::fromStdString(utf8)); };
        for (const Source& src : sources) {
            SCOPED_TRACE(std::string(src.what) + (unicode ? " into Unicode" : " into code page 1252"));
            std::string def = makeDef({{"Name", "", ";", ""}, {"Contact person", ";", "", ""}});
            ParSet(def, "new_rec", "1");
            ParSet(def, "sep", "1");
            ParSet(def, "skip_first", "1");
            ParSet(def, "src_type", std::to_string(src.type));
            ParSet(def, "src_url", src.reference);
            const size_t before = grListedRecordIds(m_->MainGrid, false).size();
            ScriptedModals modals;
            std::string told;
            if (!unicode)
                modals.expect("QMessageBox", [&](QWidget& w) {
                    told = static_cast<QMessageBox&>(w).text().toStdString();
                    static_cast<QMessageBox&>(w).accept();
                });
            VarFrame vars;
            EXPECT_TRUE(psRun(vars, RecordNow, def));
            modals.verifyAllConsumed();
            if (!unicode) {
                EXPECT_NE(told.find(glMsgArg(txtGet(8110, 1), 2)), std::string::npos) << told;
                EXPECT_NE(told.find(src.letters), std::string::npos) << told;
                // The first refused value's notification shows the letters
                // themselves, not their code points.
                const std::string lacks = "character set lacks";
                QString noted;
                for (int32_t i = 0; i < NotifyList.count; ++i)
                    if (NotifyList.entries[static_cast<size_t>(i)].Text.find(lacks) != std::string::npos)
                        noted = uiToWidget(NotifyList.entries[static_cast<size_t>(i)].Text);
                EXPECT_TRUE(noted.contains(QString::fromUtf8("\xC5\x81"))) << noted.toStdString();
                EXPECT_FALSE(noted.contains(QStringLiteral("U+"))) << noted.toStdString();
            }
            // A refused value is left empty; in Unicode nothing is refused.
            const std::string want[3][2] = {
                {stored("Krak\xC3\xB3w Tours"), stored("Zo\xC3\xAB")},
                {unicode ? stored("\xC5\x81\xC3\xB3" "d\xC5\xBA Textiles") : "", "Ewa"},
                {"Tokyo Trade", unicode ? stored(src.third) : ""}};
            const std::vector<int32_t> ids = grListedRecordIds(m_->MainGrid, false);
            // A document's last paragraph end opens no record of its own.
            ASSERT_EQ(ids.size(), before + 3);
            for (size_t i = 0; i < 3; ++i) {
                RecordRec r;
                neLoadAdRec(ids[before + i], r, true, true);
                EXPECT_EQ(adGetData(r, field("Name")), want[i][0]) << i;
                EXPECT_EQ(adGetData(r, field("Contact person")), want[i][1]) << i;
            }
        }
    }
}

// Runs the action key with params on the current record as a script line
// of the main window does; its result.
std::string runAction(const char* key, ActionParams params) {
    ActionHost* host = actionHooks().mainHost ? actionHooks().mainHost() : nullptr;
    VarFrame vars;
    return bbExecAction(key, params, RecordNow, host, vars, 0, 0);
}

// The actions that hand a web page or a document to a script read the page
// in the character set it declares (the reply's header, else its meta tag;
// through the hidden browser too) and give the letters in the database's
// text store, never the page's raw bytes or "?". A script storing the text
// into a field (its set-field line) stores every letter the database
// holds; in an older database (code page 1252) a text with letters it lacks
// is refused with the message naming them and the field keeps its value.
TEST_F(ParserSourcesTest, ScriptActionsGivePagesAndDocumentsInTheDatabasesText) {
    startOnClients("pars_actions.zqd");
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QTemporaryDir dir;
    PageServer web;
    // Łódź in Windows-1250 (Ł A3, ó F3, ź 9F): its raw bytes read "£ódŸ" in
    // code page 1252 and are no UTF-8.
    const std::string lodz1250 = "\xA3\xF3" "d\x9F";
    web.pages["/plain1250"] = {"text/plain; charset=windows-1250", lodz1250 + " Textiles"};
    web.pages["/utf8"] = {"text/html; charset=utf-8", "<b>Krak\xC3\xB3w</b>"};
    web.pages["/body1250"] = {"text/html; charset=windows-1250", "<html><body>" + lodz1250 + "</body></html>"};
    web.pages["/meta"] = {"text/html", "<html><head><meta charset=\"utf-8\"></head><body>Krak\xC3\xB3w "
                                       "\xE6\x9D\xB1\xE4\xBA\xAC</body></html>"};
    const std::string doc = writeFile(dir, "letter.docx", docxOfLines("\xC5\x81\xC3\xB3" "d\xC5\xBA Textiles"));
    struct Case {
        const char* what;
        const char* key;
        ActionParams params;
        std::string letters;  // the text the action gives (UTF-8)
        const char* unfit;    // the letters code page 1252 lacks, as named
    };
    const Case cases[] = {
        {"get_web, the header's charset", "get_web", {web.url("/plain1250"), "", "", ""},
         "\xC5\x81\xC3\xB3" "d\xC5\xBA Textiles", "\xC5\x81 \xC5\xBA"},
        {"get_web, UTF-8, text only", "get_web", {web.url("/utf8"), "txt", "", ""}, " Krak\xC3\xB3w ", ""},
        {"get_web, hidden browser, the header's charset", "get_web", {web.url("/body1250"), "", "wb1", ""},
         "\xC5\x81\xC3\xB3" "d\xC5\xBA", "\xC5\x81 \xC5\xBA"},
        {"get_web, hidden browser, the meta charset", "get_web", {web.url("/meta"), "", "wb1", ""},
         "Krak\xC3\xB3w \xE6\x9D\xB1\xE4\xBA\xAC", "\xE6\x9D\xB1 \xE4\xBA\xAC"},
        {"http_request with form data", "http_request", {web.url("/body1250"), "a=1", "", ""},
         "\xC5\x81\xC3\xB3" "d\xC5\xBA", "\xC5\x81 \xC5\xBA"},
        {"get_doc_content", "special", {"get_doc_content", doc, "", ""},
         "\xC5\x81\xC3\xB3" "d\xC5\xBA Textiles\r\n", "\xC5\x81 \xC5\xBA"},
    };
    struct Guard {
        ~Guard() { codecSetUnicode(false); }
    } guard;
    const std::string nameRef = std::to_string(field("Name")) + " " + std::to_string(clientsFormId());
    for (const bool unicode : {false, true}) {
        codecSetUnicode(unicode);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (unicode ? " in Unicode" : " in code page 1252"));
            const QString letters = QString::fromStdString(c.letters);
            const std::string result = runAction(c.key, c.params);
            const bool refused = !unicode && *c.unfit != '\0';
            if (unicode) {
                EXPECT_EQ(result, c.letters);
            } else {
                // The letters the code page holds as its bytes, the others
                // kept marked (shown here as "?").
                EXPECT_EQ(codecMarkedPlain(result), codecFromQString(letters));
                EXPECT_EQ(codecUnfitShown(codecMarkedLetters(result)).toStdString(), c.unfit);
            }
            // A script's set-field line stores it, or refuses it naming the
            // letters.
            adSetData(RecordNow, field("Name"), "before");
            ScriptedModals modals;
            std::string told;
            if (refused)
                modals.expect("QMessageBox", [&](QWidget& w) {
                    told = static_cast<QMessageBox&>(w).text().toStdString();
                    static_cast<QMessageBox&>(w).accept();
                });
            runAction("textformula", {nameRef, result, "", ""});
            modals.verifyAllConsumed();
            if (refused) {
                EXPECT_EQ(told, codecUnfitMessage(codecMarkedLetters(result)));
                EXPECT_NE(told.find(c.unfit), std::string::npos) << told;
                EXPECT_EQ(adGetData(RecordNow, field("Name")), "before");
            } else {
                EXPECT_EQ(codecToQString(adGetData(RecordNow, field("Name"))), letters);
            }
        }
    }
}

// "import_web" parses the page for the current record by the parser its
// keywords pick: the page read in its declared character set (also through
// the hidden browser), each value with a letter an older database lacks
// refused with one message naming the letters, the other values stored; in
// a database of Unicode text every letter is stored.
TEST_F(ParserSourcesTest, ImportWebStoresEachLetterOrRefusesItsValue) {
    startOnClients("pars_importweb.zqd");
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    ParserList = TextList{};
    std::string def = makeDef({{"Name", "Customer: ", "[BR]", ""}, {"Contact person", "Contact: ", "[BR]", ""}});
    ParSet(def, "kw_good", "Invoice");
    addParser(def, 0, "Invoice");
    PageServer web;
    // Łódź Textiles and Zoë, and Čech, in Windows-1250.
    web.pages["/plain"] = {"text/plain; charset=windows-1250",
                           "Invoice\nCustomer: \xA3\xF3" "d\x9F Textiles\nContact: Zo\xEB\n"};
    web.pages["/body"] = {"text/html; charset=windows-1250",
                          "<html><body>Invoice\nCustomer: Tokyo Trade\nContact: \xC8" "ech office\n</body></html>"};
    struct Case {
        const char* what;
        ActionParams params;
        const char* name;     // UTF-8
        const char* contact;  // UTF-8
        bool nameFits, contactFits;  // in code page 1252
        const char* unfit;
    };
    const Case cases[] = {
        {"plain fetch", {web.url("/plain"), "", "", ""}, "\xC5\x81\xC3\xB3" "d\xC5\xBA Textiles", "Zo\xC3\xAB",
         false, true, "\xC5\x81 \xC5\xBA"},
        {"hidden browser", {web.url("/body"), "", "wb1", ""}, "Tokyo Trade", "\xC4\x8C" "ech office", true, false,
         "\xC4\x8C"},
    };
    struct Guard {
        ~Guard() { codecSetUnicode(false); }
    } guard;
    for (const bool unicode : {false, true}) {
        codecSetUnicode(unicode);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (unicode ? " in Unicode" : " in code page 1252"));
            adSetData(RecordNow, field("Name"), "before");
            adSetData(RecordNow, field("Contact person"), "before");
            ScriptedModals modals;
            std::string told;
            if (!unicode)
                modals.expect("QMessageBox", [&](QWidget& w) {
                    told = static_cast<QMessageBox&>(w).text().toStdString();
                    static_cast<QMessageBox&>(w).accept();
                });
            runAction("import_web", c.params);
            modals.verifyAllConsumed();
            if (!unicode) {
                EXPECT_NE(told.find(glMsgArg(txtGet(8110, 1), 1)), std::string::npos) << told;
                EXPECT_NE(told.find(c.unfit), std::string::npos) << told;
            }
            const auto want = [&](const char* utf8, bool fits) {
                return unicode || fits ? codecFromQString(QString::fromStdString(utf8)) : std::string("before");
            };
            EXPECT_EQ(adGetData(RecordNow, field("Name")), want(c.name, c.nameFits));
            EXPECT_EQ(adGetData(RecordNow, field("Contact person")), want(c.contact, c.contactFits));
        }
    }
}

TEST_F(ParserSourcesTest, ChoiceListAndKeywordSelection) {
    startOnClients("pars_choose.zqd");
    ParserList = TextList{};
    // The new-parser wizard stands in as a registered page and a window
    // that finishes at once; the editor notes its calls.
    const DialogTargets saved = dialogTargets();
    struct Restore {
        const DialogTargets& saved;
        ~Restore() { dialogTargets() = saved; }
    } restore{saved};
    registerWizardPage(kNewParserWizard, [](WizardHost&) { return std::unique_ptr<WizardPage>(); });
    std::vector<WizardRequest> wizards;
    dialogTargets().showWizard = [&wizards](const WizardRequest& r) {
        wizards.push_back(r);
        WizardAnswer a;
        a.cancelled = false;
        return a;
    };
    std::vector<int16_t> editors;
    dialogTargets().psOpenEditor = [&editors](int16_t type, int32_t) { editors.push_back(type); };
    parserHooks().mayDesign = [] { return false; };
    // The choice list: empty gives 1841/3 and 0; cancel gives the default.
    ScriptedModals modals;
    modals.expectMessage("There is no parser to choose from.", vbOK);
    EXPECT_EQ(psChoose(2, -1, "Pick"), 0);
    const int32_t a = addParser(makeDef({}), 2, "A");
    const int32_t b = addParser(makeDef({}), 2, "B");
    modals.expect("SelectFieldForm", [](QWidget& w) { static_cast<SelectFieldForm&>(w).CancelButt.Press(); });
    EXPECT_EQ(psChoose(2, a, "Pick"), a);
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        EXPECT_EQ(f.lv1.Count(), 2);  // nobody may design: no "new parser" entry
        f.lv1.Select(1);
        f.OkButt.Press();
    });
    EXPECT_EQ(psChoose(-1, -1, "Pick"), b);
    parserHooks().mayDesign = [] { return true; };
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        EXPECT_EQ(f.lv1.Count(), 3);
        EXPECT_EQ(f.lv1.Text(2), "New parser...");
        f.CancelButt.Press();
    });
    EXPECT_EQ(psChoose(2, -1, "Pick"), -1);
    EXPECT_TRUE(wizards.empty());
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        f.lv1.Select(2);
        f.OkButt.Press();
    });
    EXPECT_EQ(psChoose(2, -1, "Pick"), -1);
    ASSERT_EQ(wizards.size(), 1u);
    EXPECT_EQ(wizards[0].type, kNewParserWizard);
    EXPECT_EQ(wizards[0].param, "2");
    EXPECT_EQ(editors, std::vector<int16_t>{2});
    modals.verifyAllConsumed();

    // Keywords: the capitalised word as written; a bad word excludes; the
    // web parser never takes part.
    ParserList = TextList{};
    std::string invoice = makeDef({{"Name", "Customer: ", "[BR]", ""}});
    ParSet(invoice, "kw_good", "\r\n  Invoice ");
    ParSet(invoice, "kw_bad", "Draft");
    addParser(invoice, 0, "Invoice");
    std::string web = makeDef({{"Name", "[BEGIN]", "[END]", ""}});
    addParser(web, 1, "Web");
    adSetData(RecordNow, field("Name"), "old");
    modals.expectMessage("No parser fits this text", vbNo);
    EXPECT_FALSE(recordSlots().autoParse("invoice\r\nCustomer: Kim\r\n", RecordNow));
    modals.expectMessage("No parser fits this text", vbYes);
    EXPECT_FALSE(recordSlots().autoParse("invoice\r\nCustomer: Kim\r\n", RecordNow));
    modals.verifyAllConsumed();
    ASSERT_EQ(wizards.size(), 2u);
    EXPECT_EQ(wizards[1].param, "0");
    EXPECT_EQ(wizards[1].tag, "invoice\r\nCustomer: Kim\r\n");
    EXPECT_EQ(editors, (std::vector<int16_t>{2, 0}));
    EXPECT_EQ(adGetData(RecordNow, field("Name")), "old");
    EXPECT_FALSE(psAutoSelect("Invoice Draft\r\nCustomer: Kim\r\n", RecordNow));
    EXPECT_TRUE(recordSlots().autoParse("Invoice\r\nCustomer: Kim\r\n", RecordNow));
    EXPECT_EQ(adGetData(RecordNow, field("Name")), "Kim");
    // A text dropped on the form area goes the same way.
    QMimeData dropped;
    dropped.setText("Invoice\r\nCustomer: Mo\r\n");
    adHandleDrop(&dropped, 0, "");
    EXPECT_EQ(adGetData(RecordNow, field("Name")), "Mo");
    EXPECT_FALSE(recordSlots().autoParse("   ", RecordNow));

    // Two candidates: listed; a cancel runs nothing but counts as offered.
    std::string other = makeDef({{"Name", "[BEGIN]", "[END]", ""}});
    addParser(other, 0, "Any text");
    adSetData(RecordNow, field("Name"), "old");
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        EXPECT_EQ(f.lv1.Count(), 2);
        f.CancelButt.Press();
    });
    EXPECT_TRUE(psAutoSelect("Invoice\r\nCustomer: Lu\r\n", RecordNow));
    EXPECT_EQ(adGetData(RecordNow, field("Name")), "old");
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        f.lv1.Select(0);
        f.OkButt.Press();
    });
    EXPECT_TRUE(psAutoSelect("Invoice\r\nCustomer: Lu\r\n", RecordNow));
    EXPECT_EQ(adGetData(RecordNow, field("Name")), "Lu");
    modals.verifyAllConsumed();
}

// A sample read to make or test a parser keeps its place for every letter:
// in an older database (code page 1252) the letters it lacks show as "?"
// and one message names them, so that the parser can still be made (its run
// refuses the values that hold them); in a Unicode database the sample is
// the file's text.
TEST_F(ParserSourcesTest, ASampleShowsLettersTheDatabaseLacksMarked) {
    startOnClients("pars_sample_unfit.zqd");
    QTemporaryDir dir;
    const std::string utf8 = "Name;City\nAnna;\xC5\x81\xC3\xB3""d\xC5\xBA\nKen;\xE6\x9D\xB1\xE4\xBA\xAC";
    std::string def;
    ParSet(def, "src_type", "2");
    ParSet(def, "src_url", writeFile(dir, "sample.csv", utf8 + "\n"));
    struct Guard {
        ~Guard() { codecSetUnicode(false); }
    } guard;
    for (const bool unicode : {false, true}) {
        SCOPED_TRACE(unicode ? "Unicode" : "code page 1252");
        codecSetUnicode(unicode);
        ScriptedModals modals;
        std::string told;
        if (!unicode)
            modals.expect("QMessageBox", [&](QWidget& w) {
                told = static_cast<QMessageBox&>(w).text().toStdString();
                static_cast<QMessageBox&>(w).accept();
            });
        VarFrame vars;
        const std::string sample = psFetchSource(def, RecordNow, vars);
        modals.verifyAllConsumed();
        if (unicode) {
            EXPECT_EQ(sample, "Name;City\r\nAnna;\xC5\x81\xC3\xB3""d\xC5\xBA\r\nKen;\xE6\x9D\xB1\xE4\xBA\xAC");
        } else {
            EXPECT_EQ(sample, "Name;City\r\nAnna;?\xF3""d?\r\nKen;??") << "the sample's letters";
            for (const char* letter : {"\xC5\x81", "\xC5\xBA", "\xE6\x9D\xB1", "\xE4\xBA\xAC"})
                EXPECT_NE(told.find(letter), std::string::npos) << told;
        }
    }
}

}  // namespace
}  // namespace kzmtest
