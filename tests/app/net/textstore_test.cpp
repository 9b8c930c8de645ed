// The code page of an older database shared over the network. Its file does
// not name the code page its texts are stored in: the server's
// character-set option does. The server names it in its welcome, and the
// client reads and writes that database's texts in it instead of in its own
// option's page, until the database closes.
//
// Server and client run in this one process in turn, over one copy of the
// demo database made older (its Unicode mark taken away) and a fake
// transport. The codec is one per process, so each end's character-set
// option is set while that end acts: the server's is 238 (code page 1250,
// Polish), the client's 0 (1252, Western European).
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/codec.h"
#include "core/textable.h"
#include "fakelink.h"
#include "net/install.h"
#include "net/netchange.h"
#include "net/netcheck.h"
#include "net/netdispatch.h"
#include "net/netqueue.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "net/netwire.h"
#include "persist/dbclose.h"
#include "persist/editlocks.h"
#include "persist/head.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/openfront.h"
#include "persist/recordpack.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/textstore.h"
#include "persist/userpass.h"
#include "records/fieldvalues.h"
#include "records/recaccess.h"
#include "fake_services.h"
#include "persist_fixture.h"
#include "testpaths.h"

namespace nettextstore {

constexpr int kServerOption = 238;  // code page 1250
constexpr int kClientOption = 0;    // code page 1252
constexpr int32_t kClient = 5;
const char kLabel[] = "#textstore";
const QString kCity = QString::fromUtf8("Łódź");

class NetTextStoreTest : public FakeLinkTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
        kzmtest::resetPersistModel();
        path_ = home_.copyDemo("older.zqd");
        ASSERT_FALSE(path_.isEmpty());
        // The demo is made with the Unicode mark; without it the same file
        // is an older database, whose texts are single bytes.
        ASSERT_TRUE(neOpenDB(path_, 0, "Admin", ""));
        neUnmarkUnicode(Head);
        neSaveHead(Head);
        neCloseDB();
        installFakeLink();
        netWindowHooks().buildLabel = [] { return std::string(kLabel); };
        NetTransport& t = netTransport();
        t.toServer = [this](const std::string& text) {
            toServer_.push_back(text);
            // The server's answer to a save that waits for it: granted.
            if (text.rfind("DBCH", 0) == 0)
                if (const int32_t request = netRecChangedRequest(text.substr(4)); request > 0)
                    reply_ = netDresText(request, true, 0, "");
            return int32_t{0};
        };
    }
    void TearDown() override {
        netCheckHooksReset();
        resetFakeLink();
        if (!NoDatabaseOpen) neCloseDB();
        kzmtest::resetPersistModel();
        codecSetCharSet(kClientOption);
    }

    // This process as the server with its option: the database opened and
    // shared, "User 1" given a password.
    void openAsServer() {
        codecSetCharSet(kServerOption);
        ASSERT_TRUE(neOpenDB(path_, 0, "Admin", ""));
        NetState.mode = kNetServer;
        ASSERT_GE(userIndex("User 1"), 0);
        UserList.items[static_cast<size_t>(userIndex("User 1"))].password = neHashPassword("pw");
        for (int32_t id = 4; id < 3000 && !record_; ++id)
            if (neGetElType(id) == kTypeRecord && textField(id) > 0) record_ = id;
        ASSERT_GT(record_, 0);
    }
    // The server's database closed (its clients' table let go first: a
    // share that ends asks about connected clients).
    void closeAsServer() {
        netStateReset();
        neCloseDB();
    }
    // kClient's login on the server: the welcome it is sent.
    std::string logIn() {
        netHandleEvent(101, kClient, "127.0.0.1");
        netHandleEvent(300, kClient, "CINF" + netCinfBasic(kLabel, "", "User 1", "pw"));
        EXPECT_TRUE(netCheckSettle());
        for (const std::string& text : sent_[kClient])
            if (text.rfind("CCRE", 0) == 0 && netParseCcre(text.substr(4)).kind == "welcome") return text;
        ADD_FAILURE() << "no welcome";
        return {};
    }
    // This process as the client with its option, connecting to a server
    // that answers the login with welcome. The database the server shares
    // is the file this process reads.
    bool connectAsClient(const std::string& welcome) {
        if (!NoDatabaseOpen) neCloseDB();
        netStateReset();
        codecSetCharSet(kClientOption);
        if (!neOpenDB(path_, 0, "Admin", "")) {
            ADD_FAILURE() << "the database does not open";
            return false;
        }
        netWindowHooks().closeDatabase = [] { return true; };
        int yields = 0;
        onYield = [&yields, welcome] {
            ++yields;
            if (yields == 5) netHandleEvent(204, 0, "lev0");
            if (yields == 10) netHandleEvent(300, 0, welcome);
        };
        const bool connected = netConnect("127.0.0.1", 6420, "User 1", "pw", false);
        onYield = [this] {
            if (!reply_.empty()) netHandleEvent(300, 0, std::exchange(reply_, std::string()));
        };
        return connected;
    }
    // A client's typed text as its record window takes it: refused with
    // the letters the database lacks, else stored in the database's bytes.
    bool typeAndSave(const QString& typed, QString& refused) {
        refused = codecUnfit(typed);
        if (!refused.isEmpty()) return false;
        RecordRec rec = stored(record_);
        adStoreData(rec, textField(record_), codecFromQString(typed), -2);
        return netSaveRecordChange(neRecordNotice(rec)) == 0;
    }

    static int32_t userIndex(const std::string& login) {
        for (size_t i = 0; i < UserList.items.size(); ++i)
            if (UserList.items[i].login == login) return static_cast<int32_t>(i);
        return -1;
    }
    static RecordRec stored(int32_t id) {
        RecordRec r;
        neLoadAdRec(id, r, true, true);
        return r;
    }
    // The first text field of record id's form (0: none).
    static int32_t textField(int32_t id) {
        const RecordRec rec = stored(id);
        const int32_t f = frFormIndex(rec.formId);
        if (f < 0) return 0;
        const FormRec& form = FormsTable[static_cast<size_t>(f)];
        for (const ElementRec& e : form.elements)
            if (e.id > 0 && adFieldValueKind(form, e.id, 0) == kValueText) return e.id;
        return 0;
    }
    QString shown(int32_t id) { return codecToQString(adGetData(stored(id), textField(id))); }

    kzmtest::TempHome home_;
    QString path_;
    int32_t record_ = 0;
    std::string reply_;
};

// The server names its code page; the client then reads the server's
// record as typed there, and "Łódź" typed on the client (whose own page,
// 1252, lacks Ł and ź) is sent in the server's bytes and reads the same on
// the server. A letter the server's page lacks is refused on the client
// though the client's own page has it. Closing the database gives the
// client its own option back, also one changed while connected.
TEST_F(NetTextStoreTest, AClientReadsAndWritesInTheServersCodePage) {
    openAsServer();
    // Typed on the server into another record, which the client then shows.
    RecordRec there = stored(record_);
    adStoreData(there, textField(record_), codecFromQString(kCity), -2);
    int32_t stamp = -1;
    neWriteRecord(there, stamp);
    const std::string welcome = logIn();
    EXPECT_EQ(netParseCcre(welcome.substr(4)).textStorePage, 1250);
    closeAsServer();

    ASSERT_TRUE(connectAsClient(welcome));
    EXPECT_EQ(codecCodePage(), 1250);
    EXPECT_EQ(shown(record_), kCity) << "the server's record as the client shows it";
    // The client's option changed while connected takes effect only after.
    codecSetCharSet(204);
    EXPECT_EQ(codecCodePage(), 1250);

    QString refused;
    ASSERT_TRUE(typeAndSave(QString::fromUtf8("Żółć ") + kCity, refused)) << refused.toStdString();
    ASSERT_FALSE(toServer_.empty());
    const std::string notice = toServer_.back();
    // Letters 1252 holds and 1250 lacks are refused by name.
    EXPECT_FALSE(typeAndSave(QString::fromUtf8("Señor Müller"), refused));
    EXPECT_EQ(refused, QString::fromUtf8("ñ"));
    EXPECT_FALSE(typeAndSave(QString::fromUtf8("東京"), refused));
    EXPECT_EQ(refused, QString::fromUtf8("東京"));
    EXPECT_NE(QString::fromStdString(codecUnfitMessage(refused)).indexOf(QString::fromUtf8("東")), -1);

    neCloseDB();
    EXPECT_EQ(codecCodePage(), 1251) << "the client's own option is back";
    codecSetCharSet(kClientOption);

    // The server stores what the client sent and reads it as typed.
    openAsServer();
    NetClientEntry e;
    e.clientId = kClient;
    e.userIndex = userIndex("User 1");
    NetState.clients.push_back(e);
    ASSERT_EQ(neRecordLockUser(record_), -1);
    netHandleEvent(300, kClient, "DBCH" + netDbchRecChangeBegin(std::to_string(record_), 1));
    ASSERT_EQ(neRecordLockUser(record_), UserList.items[static_cast<size_t>(e.userIndex)].id);
    netHandleEvent(300, kClient, notice);
    EXPECT_EQ(shown(record_), QString::fromUtf8("Żółć ") + kCity);
}

// An older server's welcome names no code page, a newer server's names one
// this program lacks or its Unicode database's: the client keeps its own
// option's page for an older database, as before.
TEST_F(NetTextStoreTest, AWelcomeWithoutAPageLeavesTheClientsOption) {
    openAsServer();
    const std::string welcome = logIn();
    closeAsServer();
    const std::string older = welcome.substr(0, welcome.rfind(kNetSep));
    ASSERT_EQ(older + kNetSep + "1250", welcome);
    const struct {
        const char* name;
        std::string welcome;
    } cases[] = {
        {"an older server", older},
        {"a page this program lacks", older + kNetSep + "1200"},
        {"Unicode, for a head without the mark", older + kNetSep + "65001"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(connectAsClient(c.welcome)) << c.name;
        EXPECT_EQ(codecCodePage(), 1252) << c.name;
        EXPECT_EQ(codecUnfit(kCity), QString::fromUtf8("Łź")) << c.name;
        neCloseDB();
    }
}

// A Unicode database's server names 65001, and its client keeps any text.
TEST_F(NetTextStoreTest, AUnicodeServerNamesUtf8) {
    ASSERT_TRUE(neOpenDB(path_, 0, "Admin", ""));
    neMarkUnicode(Head);
    neSaveHead(Head);
    neCloseDB();
    openAsServer();
    const std::string welcome = logIn();
    EXPECT_EQ(netParseCcre(welcome.substr(4)).textStorePage, 65001);
    closeAsServer();
    ASSERT_TRUE(connectAsClient(welcome));
    EXPECT_EQ(codecCodePage(), 65001);
    EXPECT_TRUE(codecUnfit(QString::fromUtf8("Señor 東京 ") + kCity).isEmpty());
}

}  // namespace nettextstore
