// Change notices a logged-in peer sends to break the shared database:
// static variables holding the separators of the parameter strings, a
// flood of large static variables, and a second lock request for a record
// the peer already holds. What is refused is neither applied nor relayed,
// no window comes up on the server's screen, and the other users are
// answered meanwhile (the times are printed).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>

#include <atomic>
#include <cstdio>
#include <thread>

#include "actions/variables.h"
#include "core/memtrim.h"
#include "core/partext.h"
#include "hostile_fixture.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "persist/nethooks.h"
#include "testtime.h"
#include "net/netwire.h"
#include "persist/editlocks.h"
#include "persist/folders.h"
#include "persist/head.h"
#include "persist/model.h"
#include "persist/recordpack.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/recaccess.h"

namespace kzmtest {
namespace {

class HostileNoticeTest : public HostileShareTest {
protected:
    // Removes every received relay of a change notice of kind and answers
    // their number.
    static int takeRelays(HostilePeer& peer, const std::string& kind) {
        int n = 0;
        while (peer.takeText("DBCH" + kind + std::string(1, kNetSep))) ++n;
        return n;
    }
};

std::string statNotice(const std::string& name, const std::string& value) {
    return netKindText("stat", {name, value});
}

// Declares name as a static variable of the database, as the Admin does.
void declareStatic(const std::string& name) {
    if (!Head.staticVars.empty()) Head.staticVars += "\r\n";
    Head.staticVars += name;
}

TEST_F(HostileNoticeTest, AStaticVariableWithASeparatorIsRefusedWithoutAWindow) {
    // Each case's name holds its own marker: the head must hold no value
    // of it afterwards.
    struct Case {
        const char* what;
        std::string marker, name, value;
    };
    const Case cases[] = {
        {"a value with Chr(7)", "hostile_v7", "hostile_v7", "before\x07" "after"},
        {"a value with Chr(5)", "hostile_v5", "hostile_v5", "before\x05" "after"},
        {"a value starting with Chr(6)", "hostile_v6", "hostile_v6", "\x06" "after"},
        {"a value with Chr(6)", "hostile_w6", "hostile_w6", "before\x06" "after"},
        {"a name with Chr(7)", "hostile_n7", "hostile_n7\x07name", "plain"},
        {"a name with Chr(6)", "hostile_n6", "hostile_n6\x06name", "plain"},
    };
    startDemo(static_cast<int>(std::size(cases)) + 1);
    // Declared, so that the separator alone is why a notice is refused.
    for (const Case& c : cases) declareStatic(c.marker);
    ASSERT_NE(shareNow(), 0);
    HostilePeer& other = newPeer();
    ASSERT_NE(logIn(other, "Client " + std::to_string(std::size(cases) + 1), kHostilePassword).find("welcome"),
              std::string::npos);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostilePeer& sender = newPeer();
        ASSERT_NE(logIn(sender, "Client " + std::to_string(++n), kHostilePassword).find("welcome"), std::string::npos);
        idle(100);
        const QSet<QWidget*> before = visibleTopLevels();
        ModalWatch watch;
        QSet<QWidget*> shownMeanwhile;
        ASSERT_TRUE(sender.sendText("DBCH", statNotice(c.name, c.value)));
        // The sender's next answer comes after its notice was handled (or
        // the server closed it).
        holdFor([&] {
            shownMeanwhile.unite(visibleTopLevels());
            return false;
        }, 300);
        askTime(sender, 3000);
        const long answered = askTime(other, 5000);
        shownMeanwhile.unite(visibleTopLevels());
        std::printf("%s: the other user answered in %ld ms, the sender %s\n", c.what, answered,
                    sender.closed() ? "closed" : "still connected");

        std::string seen;
        for (const std::string& s : watch.seen()) seen += "[" + s + "] ";
        EXPECT_TRUE(watch.seen().empty()) << "modal windows on the server: " << seen;
        EXPECT_EQ(newWindows(before, shownMeanwhile), "");
        EXPECT_EQ(newWindows(before, visibleTopLevels()), "");
        // Not applied, not relayed.
        EXPECT_EQ(Head.props.find("svar_" + c.marker), std::string::npos);
        EXPECT_EQ(bbGetVar(StaticVars, c.name), "");
        EXPECT_EQ(takeRelays(other, "stat"), 0);
        EXPECT_GE(answered, 0);
        EXPECT_LT(answered, kzmtest::scaledNowMs(1000));
        EXPECT_EQ(netMode(), kNetServer);
    }
}

TEST_F(HostileNoticeTest, AStaticVariableFromAReadOnlyUserIsRefused) {
    startDemo(2);
    // "Client 1" moves to a new group whose members read only.
    GroupRec readers;
    readers.name = "Readers";
    readers.access = kAccessRead;
    for (const GroupRec& g : GroupList.items) readers.id = std::max(readers.id, g.id + 1);
    GroupList.items.insert(GroupList.items.begin() + GroupList.count, readers);
    const int32_t readOnly = GroupList.count++;
    for (UserRec& u : UserList.items)
        if (u.login == "Client 1") {
            u.groupIndex = readOnly;
            u.groupId = readers.id;
        }
    adClearAccessCache();
    declareStatic("hostile_plain");
    ASSERT_NE(shareNow(), 0);
    HostilePeer& sender = newPeer();
    HostilePeer& other = newPeer();
    ASSERT_NE(logIn(sender, "Client 1", kHostilePassword).find("welcome"), std::string::npos);
    ASSERT_NE(logIn(other, "Client 2", kHostilePassword).find("welcome"), std::string::npos);
    ASSERT_TRUE(sender.sendText("DBCH", statNotice("hostile_plain", "a plain value")));
    askTime(sender, 3000);
    ASSERT_GE(askTime(other, 5000), 0);
    EXPECT_EQ(bbGetVar(StaticVars, "hostile_plain"), "");
    EXPECT_EQ(Head.props.find("svar_hostile_plain"), std::string::npos);
    EXPECT_EQ(takeRelays(other, "stat"), 0);
}

TEST_F(HostileNoticeTest, AFloodOfLargeStaticVariablesIsBoundedAndOthersAreAnswered) {
    constexpr int kNotices = 300;
    constexpr size_t kValue = 64 * 1024;
    auto name = [](int i) { return "hostile_var_" + std::to_string(i); };
    startDemo(2);
    // Every variable is declared: the limits alone must refuse the flood.
    for (int i = 0; i < kNotices; ++i) declareStatic(name(i));
    ASSERT_NE(shareNow(), 0);
    HostilePeer& other = newPeer();
    ASSERT_NE(logIn(other, "Client 2", kHostilePassword).find("welcome"), std::string::npos);
    auto sender = std::make_unique<HostilePeer>();
    ASSERT_NE(logIn(*sender, "Client 1", kHostilePassword).find("welcome"), std::string::npos);
    const UserRec& user = UserList.items[static_cast<size_t>(NetState.clients.back().userIndex)];
    std::printf("the sender logs in as %s, of a group with access %d\n", user.login.c_str(),
                user.groupIndex >= 0 && user.groupIndex < GroupList.count
                    ? GroupList.items[static_cast<size_t>(user.groupIndex)].access
                    : -1);
    // The sizes to compare: the head as it is stored and the file, both
    // after a save.
    neSaveHead(Head);
    const size_t headBefore = nePublicHeadImage(Head).size();
    const qint64 fileBefore = QFileInfo(db_).size();

    // The server's resident memory (this process) before the flood, at its
    // height and after it: what a flood took is given back when it ends.
    const long long residentBefore = coResidentBytes();
    long long residentPeak = residentBefore;
    std::atomic<int> sent{0};
    std::atomic<bool> done{false}, stop{false};
    std::thread flood([&] {
        for (int i = 0; i < kNotices && !stop; ++i) {
            const std::string value(kValue, static_cast<char>('a' + i % 26));
            sender->queueFrame(3, "DBCH" + statNotice(name(i), value));
            while (!stop && sender->pending() > 0 && !sender->closed()) sender->flush(50);
            if (sender->closed()) break;
            ++sent;
        }
        done = true;
    });
    struct Join {
        std::atomic<bool>& stop;
        std::thread& t;
        ~Join() {
            stop = true;
            if (t.joinable()) t.join();
        }
    } joinAtEnd{stop, flood};

    // The other user asks the time again and again until the server has
    // handled the whole flood: the sender's own question, sent after its
    // last notice, is answered (or the server closed the sender).
    long slowest = 0;
    int asked = 0;
    bool asking = false, handled = false;
    QElapsedTimer t;
    t.start();
    const long handledBy = kzmtest::scaledNowMs(180000);
    while (!handled && t.elapsed() < handledBy) {
        const long answered = askTime(other, 5000);
        ++asked;
        slowest = answered < 0 ? 5000 : std::max(slowest, answered);
        idle(50);
        residentPeak = std::max(residentPeak, coResidentBytes());
        if (!done) continue;
        // The flood's thread has ended: the sender is the test's again.
        if (!asking) asking = sender->closed() || sender->sendText("TIME", "");
        sender->pump();
        handled = sender->closed() || sender->takeText("TIME").has_value();
    }
    flood.join();
    const long floodMs = static_cast<long>(t.elapsed());
    idle(200);  // the queue's last turn, which gives the flood's memory back
    const long long residentAfter = coResidentBytes();
    std::printf("the server's resident memory: %lld KiB before the flood, %lld at its height, %lld after\n",
                residentBefore / 1024, residentPeak / 1024, residentAfter / 1024);
    EXPECT_TRUE(handled) << "the server did not handle the flood within three minutes";

    int applied = 0;
    size_t bytes = 0;
    for (int i = 0; i < kNotices; ++i) {
        const std::string v = bbGetVar(StaticVars, name(i));
        if (v.empty()) continue;
        ++applied;
        bytes += v.size();
    }
    const int relayed = takeRelays(other, "stat");
    neSaveHead(Head);
    const size_t headGrowth = nePublicHeadImage(Head).size() - std::min(headBefore, nePublicHeadImage(Head).size());
    const qint64 fileGrowth = QFileInfo(db_).size() - fileBefore;
    std::printf("%d of %d notices sent and handled in %ld ms (sender %s); %d applied (%zu bytes), %d relayed; "
                "the other user asked %d times, slowest answer %ld ms; head grew %zu bytes, file %lld bytes\n",
                sent.load(), kNotices, floodMs, sender->closed() ? "closed" : "connected", applied, bytes, relayed,
                asked, slowest, headGrowth, static_cast<long long>(fileGrowth));

    EXPECT_LT(applied, kNotices);
    EXPECT_LE(bytes, size_t{1} << 20);
    EXPECT_LE(relayed, applied);
    EXPECT_LT(headGrowth, size_t{1} << 20);
    EXPECT_LT(fileGrowth, qint64{1} << 20);
    EXPECT_GT(asked, 0);
    EXPECT_LT(slowest, kzmtest::scaledNowMs(1000));
    EXPECT_GE(askTime(other, 5000), 0);
    EXPECT_EQ(netMode(), kNetServer);
}

TEST_F(HostileNoticeTest, ASecondLockRequestFromTheHolderIsAnsweredAlreadyHeld) {
    ASSERT_NE(share(2), 0);
    HostilePeer& holder = newPeer();
    HostilePeer& other = newPeer();
    ASSERT_NE(logIn(holder, "Client 1", kHostilePassword).find("welcome"), std::string::npos);
    ASSERT_NE(logIn(other, "Client 2", kHostilePassword).find("welcome"), std::string::npos);
    const TreeNode node = demoFolderNode("Clients");
    ASSERT_TRUE(node);
    FolderRec folder;
    neLoadFolder(std::stoi(node.Key().substr(4)), folder, false, true);
    ASSERT_GT(folder.recordCount, 0);
    const int32_t id = folder.recordIds.front();
    const int32_t holderId = clientIdOf("Client 1");
    ASSERT_GT(holderId, 0);

    auto ask = [&](int32_t request) {
        std::optional<std::string> answer;
        EXPECT_TRUE(holder.sendText("DBCH", netDbchRecChangeBegin(std::to_string(id), request)));
        waitFor([&] { return (answer = holder.takeText("DRES" + std::to_string(request))).has_value(); }, 5000);
        return answer.value_or("");
    };
    const std::string first = ask(1);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(netDresGranted(first)) << first;
    EXPECT_EQ(neRecordLockHolder(id), holderId);

    // Asked again while it holds the lock: refused, the lock stays its own
    // and the others hear of the lock once.
    const std::string second = ask(2);
    std::printf("the second lock request was answered \"%s\"\n", second.c_str());
    ASSERT_FALSE(second.empty());
    EXPECT_FALSE(netDresGranted(second)) << second;
    EXPECT_EQ(neRecordLockHolder(id), holderId);
    ASSERT_GE(askTime(other, 5000), 0);
    EXPECT_EQ(takeRelays(other, "rec_change_begin"), 1);

    // The save that follows is taken once and frees the lock.
    constexpr int32_t kField = 987003;
    RecordRec record;
    neLoadAdRec(id, record, true, true);
    adStoreData(record, kField, "<saved once>", -1);
    ASSERT_TRUE(holder.sendText("DBCH", netDbchRecChanged(id, netRecordToData(record))));
    ASSERT_GE(askTime(holder, 5000), 0);
    RecordRec stored;
    neLoadAdRec(id, stored, true, true);
    EXPECT_EQ(adGetData(stored, kField), "<saved once>");
    EXPECT_LE(neRecordLockUser(id), 0);
    ASSERT_GE(askTime(other, 5000), 0);
    EXPECT_EQ(takeRelays(other, "rec_changed"), 1);
    EXPECT_FALSE(holder.closed());
}

}  // namespace
}  // namespace kzmtest
