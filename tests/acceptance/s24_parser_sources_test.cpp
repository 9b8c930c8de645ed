// Acceptance check of a parser's web page and document sources in an older
// database (the demo stores single bytes in code page 1252): a page served
// here in Windows-1250 (named in the reply's header) read through File >
// Import > Parse records from > Web page, and a rich-text document with
// Japanese letters through > Document. Each client is made; a value with a
// letter the database lacks is not stored (never "?", never the page's raw
// bytes), the other values are stored as written, and each run ends with
// one message counting the values not stored and naming the letters; also
// after the database is opened again. The second check runs "Import a web
// page" from a tool-bar button over a Windows-1250 page of one client a
// line, ending in a line break. See docs/acceptance.md.
#include <QFile>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "core/codec.h"
#include "core/partext.h"
#include "dialogs/inputdlg.h"
#include "dialogs/selectfield.h"
#include "forms/formglobals.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "mainwin/menus_options.h"
#include "parsers/parserdefs.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "responder.h"
#include "steps.h"

namespace {

using acc::shot;

// Answers every request on 127.0.0.1 with one page and its Content-Type.
class OnePageServer {
public:
    OnePageServer(std::string contentType, std::string body)
        : contentType_(std::move(contentType)), body_(std::move(body)) {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    QByteArray& request = requests_[s];
                    request += s->readAll();
                    if (!request.contains("\r\n\r\n")) return;
                    requests_.erase(s);
                    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: " + contentType_ +
                                              "\r\nContent-Length: " + std::to_string(body_.size()) +
                                              "\r\nConnection: close\r\n\r\n" + body_;
                    s->write(reply.data(), static_cast<qint64>(reply.size()));
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/clients").arg(server_.serverPort()); }

private:
    QTcpServer server_;
    std::string contentType_;
    std::string body_;
    std::map<QTcpSocket*, QByteArray> requests_;
};

// A parser of Clients named name reading source type type (asking for it):
// "Name: x;Contact: y" blocks between lines "---".
void addClientsParser(const std::string& name, int type, int32_t nameField, int32_t contactField) {
    acc::ParserKeys keys = acc::clientALineKeys();
    for (auto& [key, value] : keys)
        if (key == "sep_text") value = "---";
    ASSERT_NE(acc::addClientsParser(name, type, {{nameField, "Name: ", ";"}, {contactField, "Contact: ", ""}}, keys), 0);
}

// File > Import > Parse records from > the item of source type type, the
// parser named parser picked with a click on its row; answer asks for the
// source. The run's message.
std::string runParser(MainForm& m, int type, const QString& parser,
                      const std::function<void(acc::PathResponder&)>& answer, const std::string& shotName) {
    std::string message;
    acc::PathResponder path;
    path.expect("SelectFieldForm", [parser](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        ASSERT_TRUE(ACC_EVENTUALLY(f.lv1.topLevelItemCount() > 0));
        QTreeWidgetItem* row = nullptr;
        for (int i = 0; i < f.lv1.topLevelItemCount() && !row; ++i)
            if (f.lv1.topLevelItem(i)->text(0) == parser) row = f.lv1.topLevelItem(i);
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(f.lv1.viewport(), Qt::LeftButton, {}, f.lv1.visualItemRect(row).center());
        QTest::mouseClick(&f.OkButt, Qt::LeftButton);
    });
    answer(path);
    acc::readMessage(path, message, shotName);
    acc::prepareMenu(*m.mnuFile);
    acc::prepareMenu(*m.mnuIm2Menu);
    QAction& item = m.mnuIm2.Item(kParseItemFirst + type - 1);
    EXPECT_TRUE(ACC_EVENTUALLY(item.isVisible() && item.isEnabled()));
    item.trigger();
    EXPECT_TRUE(ACC_EVENTUALLY(!message.empty()));
    EXPECT_EQ(path.problems(), "");
    return message;
}

}  // namespace

TEST(Accept, S24ParserWebPageAndDocumentRefuseLettersTheDatabaseLacks) {
    ASSERT_FALSE(codecIsUnicode()) << "the demo (an older database) reads as Unicode text";
    MainForm& m = acc::mainWindow();
    acc::ClientsFolder shown;
    ASSERT_TRUE(acc::selectClients(shown)) << "Clients is not shown with its Name and Contact person";
    const auto [clients, before, name, contact] = shown;
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);

    // A page in Windows-1250 (Ł A3, ó F3, ź 9F, ë EB): "Kraków Tours;Zoë",
    // "Łódź Textiles;Ewa Nowak". Its raw bytes in code page 1252 would read
    // "£ódŸ Textiles".
    const OnePageServer web("text/plain; charset=windows-1250",
                            "Name: Krak\xF3w Tours;Contact: Zo\xEB\r\n---\r\n"
                            "Name: \xA3\xF3" "d\x9F Textiles;Contact: Ewa Nowak\r\n");
    addClientsParser("Clients web page", 1, name, contact);
    const std::string fromWeb = runParser(
        m, 1, QStringLiteral("Clients web page"),
        [&](acc::PathResponder& path) {
            path.expect("InputForm", [&](QWidget& w) {
                auto& box = static_cast<InputForm&>(w);
                box.Text1.SetText(web.url().toStdString());
                QTest::mouseClick(&box.OkButt, Qt::LeftButton);
            });
        },
        "s24-parser-web-message");
    ASSERT_TRUE(ACC_EVENTUALLY(RootNow.id == clients && RootNow.recordCount == before + 2));
    EXPECT_NE(fromWeb.find("Values not stored: 1."), std::string::npos) << fromWeb;
    for (const char* letter : {"\xC5\x81", "\xC5\xBA"})
        EXPECT_NE(fromWeb.find(letter), std::string::npos) << "the message does not name " << letter << ": " << fromWeb;

    // A rich-text document: "Tokyo Trade;東京 office", "Crème Co;Zoë Brant".
    const QString doc = acc::writeHomeFile(
        "clients.rtf",
        "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0 Name: Tokyo Trade;Contact: \\u26481?\\u20140? office"
        "\\par ---\\par Name: Cr\\'e8me Co;Contact: Zo\\'eb Brant\\par}");
    addClientsParser("Clients document", 3, name, contact);
    const std::string fromDocument = runParser(
        m, 3, QStringLiteral("Clients document"), [&](acc::PathResponder& path) { acc::typeFileName(path, doc, "s24-parser-document-file"); },
        "s24-parser-document-message");
    ASSERT_TRUE(ACC_EVENTUALLY(RootNow.id == clients && RootNow.recordCount == before + 4));
    EXPECT_NE(fromDocument.find("Values not stored: 1."), std::string::npos) << fromDocument;
    for (const char* letter : {"\xE6\x9D\xB1", "\xE4\xBA\xAC"})
        EXPECT_NE(fromDocument.find(letter), std::string::npos)
            << "the message does not name " << letter << ": " << fromDocument;
    shot("s24-parser-sources-records");

    const auto check = [&](const char* when) {
        const auto rows = acc::shownClients(m, name, contact);
        EXPECT_TRUE(acc::holdsClient(rows, "Krak\xF3w Tours", "Zo\xEB")) << when;
        EXPECT_TRUE(acc::holdsClient(rows, "", "Ewa Nowak")) << when << ": the refused name's client is missing";
        EXPECT_TRUE(acc::holdsClient(rows, "Tokyo Trade", "")) << when << ": the refused contact's client is missing";
        EXPECT_TRUE(acc::holdsClient(rows, "Cr\xE8me Co", "Zo\xEB Brant")) << when;
        for (const auto& [n, c] : rows) {
            EXPECT_EQ(n.find('?'), std::string::npos) << when << ": " << n;
            EXPECT_EQ(c.find('?'), std::string::npos) << when << ": " << c;
            EXPECT_EQ(n.find('\xA3'), std::string::npos) << when << ": a page's raw byte in " << n;
        }
    };
    acc::checkAcrossReopening(shown, before + 4, "after the runs", check);
}

TEST(Accept, S24ImportWebButtonRefusesLettersAndMakesNoEmptyClient) {
    ASSERT_FALSE(codecIsUnicode()) << "the demo (an older database) reads as Unicode text";
    MainForm& m = acc::mainWindow();
    acc::ClientsFolder shown;
    ASSERT_TRUE(acc::selectClients(shown)) << "Clients is not shown with its Name and Contact person";
    const auto [clients, before, name, contact] = shown;
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);

    // A parser picked by its keyword: a client a line ("[BR]" between
    // blocks), the first line skipped.
    std::string def;
    psDefaults(def, FormsTable[1].id);
    ParSet(def, "name", "Client lines");
    ParSet(def, "src_type", "0");
    psFieldAdd(def, name, "", ";");
    psFieldAdd(def, contact, ";", "");
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"kw_good", "Orderlist"}, {"new_rec", "1"}, {"sep", "1"}, {"sep_text", "[BR]"}, {"skip_first", "1"}})
        ParSet(def, key, value);
    ASSERT_TRUE(psAdd(FormsTable[1].id, def));

    // The page in Windows-1250 (Ł A3, ó F3, ź 9F, ë EB), its last line ended
    // by a line break: "Kraków Tours;Zoë", "Łódź Textiles;Ewa Nowak".
    const OnePageServer web("text/plain; charset=windows-1250",
                            "Orderlist\nKrak\xF3w Tours;Zo\xEB\n\xA3\xF3" "d\x9F Textiles;Ewa Nowak\n");
    const QPoint centre =
        acc::addToolbarButton("Import page", bbBuildActionLine("import_web", {web.url().toStdString(), "", "", ""}));
    ASSERT_FALSE(centre.isNull()) << "the tool bar does not show the button";
    std::string message;
    {
        acc::PathResponder path;
        acc::readMessage(path, message, "s24-import-web-message");
        acc::clickToolbarButton(centre);
        EXPECT_TRUE(ACC_EVENTUALLY(!message.empty()));
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_NE(message.find("Values not stored: 1."), std::string::npos) << message;
    for (const char* letter : {"\xC5\x81", "\xC5\xBA"})
        EXPECT_NE(message.find(letter), std::string::npos) << "the message does not name " << letter << ": " << message;
    // Two clients, none for the page's final line break.
    ASSERT_TRUE(ACC_EVENTUALLY(RootNow.id == clients && RootNow.recordCount >= before + 2));
    EXPECT_EQ(RootNow.recordCount, before + 2) << "an empty client was made for the page's final line break";
    shot("s24-import-web-records");

    const auto check = [&](const char* when) {
        const auto rows = acc::shownClients(m, name, contact);
        EXPECT_TRUE(acc::holdsClient(rows, "Krak\xF3w Tours", "Zo\xEB")) << when;
        EXPECT_TRUE(acc::holdsClient(rows, "", "Ewa Nowak")) << when << ": the refused name's client is missing";
        EXPECT_FALSE(acc::holdsClient(rows, "", "")) << when << ": an empty client was made";
        for (const auto& [n, c] : rows) {
            EXPECT_EQ(n.find('?'), std::string::npos) << when << ": " << n;
            EXPECT_EQ(n.find('\xA3'), std::string::npos) << when << ": a page's raw byte in " << n;
        }
    };
    acc::checkAcrossReopening(shown, before + 2, "after the import", check);
}
