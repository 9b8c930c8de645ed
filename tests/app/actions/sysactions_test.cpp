// The message, sound and program actions through the dispatcher, with a
// scripted message box, a fake sound player and a small program that
// writes its arguments to a file.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "actions/actionline.h"
#include "actions/consent.h"
#include "actions/install.h"
#include "actions/soundplayer.h"
#include "actions/sysactions.h"
#include "actions_fixture.h"
#include "core/partext.h"
#include "persist/dbclose.h"
#include "persist/dbsession.h"
#include "testpaths.h"
#include "testtime.h"

namespace kzmtest {
namespace {

// Records every call; opens only files whose name holds "good".
class FakeSoundPlayer final : public SoundPlayer {
public:
    FakeSoundPlayer() { setSoundPlayer(this); }
    // Leaves no player installed instead of restoring an earlier one, so two of these must not be
    // nested.
    ~FakeSoundPlayer() override { setSoundPlayer(nullptr); }
    bool open(const QString& file, const std::string& options) override {
        // Logs the bare file name, which keeps the expected texts independent of the temporary
        // folder.
        calls.push_back("open " + QFileInfo(file).fileName().toStdString() + " [" + options + "]");
        return file.contains("good");
    }
    void play(const std::string& options) override { calls.push_back("play [" + options + "]"); }
    void stop() override { calls.push_back("stop"); }
    void close() override { calls.push_back("close"); }
    void apply(const SoundCommand& c) override {
        // The kind is logged as its number, so "apply 0 0" is a pause and "apply 4 250" a volume
        // of 250. Reordering SoundCommand::Kind changes these texts.
        calls.push_back("apply " + std::to_string(static_cast<int>(c.kind)) + " " + std::to_string(c.volume));
    }
    std::vector<std::string> calls;
};

class SysActionsTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        bbInstallActions();
        ActionCatalog = {testAction("show"), testAction("sound"), testAction("exit"), testAction("execute"),
                         testAction("help")};
        // A global flag that a test may leave set; it is cleared on both sides so that no test
        // starts with a sound seemingly open.
        SoundAliasOpen = false;
    }
    void TearDown() override {
        SoundAliasOpen = false;
        // Given consents are kept in these properties. Left in place, they would let a later test
        // start a program without the question it expects.
        Head.props.clear();
        ActionsTest::TearDown();
    }
    // A file in the test's temporary folder.
    std::string file(const std::string& name, bool make = true) {
        const QString path = folders.sessionTempFolder() + QString::fromStdString(name);
        // With make false only the path is built, which gives the tests a missing file. Created
        // files stay empty, which is enough because the player is a fake.
        if (make) {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        return path.toStdString();
    }
};

TEST_F(SysActionsTest, ShowCodesAndAnswers) {
    struct Case {
        const char* name;
        std::string code;
        int answer;
        int style;
        std::string result;
    };
    // The style is icon plus button set, as in Visual Basic's message box: 33 is 32 + 1, a
    // question with OK and Cancel; 19 is 16 + 3, a critical message with Yes, No and Cancel. The
    // code is matched by its first three characters and by case, which is why "ok" needs its
    // blank. Unknown codes give the plain style 0.
    const std::vector<Case> cases{
        {"empty code", "", vbOK, 64, "ok"},
        {"ok with blank", "ok ", vbOK, 64, "ok"},
        {"ok alone is no code", "ok", vbOK, 0, "ok"},
        {"okc", "okc", vbCancel, 33, "cancel"},
        {"occ", "occ", vbOK, 17, "ok"},
        {"ync answered yes", "ync", vbYes, 35, "yes"},
        {"ync closed by the user", "ync", vbCancel, 35, "cancel"},
        {"ync with more letters", "ync and more", vbNo, 35, "no"},
        {"ycc", "ycc", vbNo, 19, "no"},
        {"cri", "cri", vbOK, 16, "ok"},
        {"exc", "exc", vbOK, 48, "ok"},
        {"ari abort", "ari", vbAbort, 34, "abort"},
        {"arc retry", "arc", vbRetry, 18, "retry"},
        {"arc ignore", "arc", vbIgnore, 18, "ignore"},
        {"upper case is another code", "YNC", vbOK, 0, "ok"},
        {"unknown answer", "", 99, 64, "0"},
    };
    int flushes = 0;
    actionHooks().flushFieldChanges = [&flushes] { ++flushes; };
    for (const Case& c : cases) {
        // A new box for each case, so that its first message is the one this case showed.
        FakeMessageBox box;
        box.expect("Hello", c.answer);
        EXPECT_EQ(run("show", {"Hello", "Title", c.code, ""}), c.result) << c.name;
        ASSERT_EQ(box.messages().size(), 1u) << c.name;
        EXPECT_EQ(box.messages()[0].buttons, c.style) << c.name;
        EXPECT_EQ(box.messages()[0].title, "Title") << c.name;
        EXPECT_TRUE(box.messages()[0].insist) << c.name;
    }
    // One flush per message, whatever the code or the answer.
    EXPECT_EQ(flushes, static_cast<int>(cases.size()));
}

TEST_F(SysActionsTest, ShowFlushesFieldChangesBeforeTheBox) {
    std::vector<std::string> order;
    actionHooks().flushFieldChanges = [&order] { order.push_back("flush"); };
    FakeMessageBox box;
    box.expect("x", vbOK);
    run("show", {"x", "", "", ""});
    // Added after the action has returned, so the list shows a single flush made within it.
    order.push_back("after");
    EXPECT_EQ(order, (std::vector<std::string>{"flush", "after"}));
}

TEST_F(SysActionsTest, SoundStatesOnOnePlayer) {
    FakeSoundPlayer player;
    const std::string good1 = file("good1.wav"), good2 = file("good2.wav"), bad = file("bad.wav");
    const std::string missing = file("good_missing.wav", false);
    struct Step {
        const char* name;
        ActionParams p;
        std::vector<std::string> calls;  // the player's calls for this step
        bool openAfter;
        std::string logged;  // a fragment of the error logged, "" none
    };
    // The steps build on each other through the one player and the open flag, so their order
    // matters. good2 stays open from the third step through the set commands until "STO" closes
    // it; that is why the bad file afterwards is opened without a stop and close before it.
    const std::vector<Step> steps{
        {"sto with nothing open sends nothing", {"", "sto", "", ""}, {}, false, ""},
        {"play opens and plays", {good1, "", "repeat", ""}, {"open good1.wav [repeat]", "play [repeat]"}, true, ""},
        {"asy plays the next, closing the first",
         {good2, "asy", "", ""},
         {"stop", "close", "open good2.wav []", "play []"},
         true,
         ""},
        {"set pause", {"", "set", "pause qer751", ""}, {"apply 0 0"}, true, ""},
        {"set volume, case ignored", {"", "SET", "SetAudio QER751 volume to 250", ""}, {"apply 4 250"}, true, ""},
        {"set that records is refused", {"", "set", "record qer751", ""}, {}, true, "not supported"},
        {"set with an empty command does nothing", {"", "set", "", ""}, {}, true, ""},
        {"STO upper case stops", {"", "STO", "", ""}, {"stop", "close"}, false, ""},
        {"an unplayable file closes the slot", {bad, "", "", ""}, {"open bad.wav []", "close"}, false,
         "' file can not be played."},
        {"a missing file is logged", {missing, "", "", ""}, {}, false, "' - file not found."},
        {"another code does nothing", {good1, "xyz", "", ""}, {}, false, ""},
    };
    for (const Step& s : steps) {
        // Only the calls are cleared between steps; the open flag has to carry over.
        player.calls.clear();
        // The error log keeps growing, so a step is judged by how many lines it adds.
        const size_t before = errorLines().size();
        // The result is "0" for failures too; what went wrong shows in the log alone.
        EXPECT_EQ(run("sound", s.p), "0") << s.name;
        EXPECT_EQ(player.calls, s.calls) << s.name;
        EXPECT_EQ(SoundAliasOpen, s.openAfter) << s.name;
        const auto errors = errorLines();
        if (s.logged.empty()) {
            EXPECT_EQ(errors.size(), before) << s.name;
        } else {
            // Fatal, because the next check reads the last line of the log.
            ASSERT_EQ(errors.size(), before + 1) << s.name;
            EXPECT_NE(errors.back().find(s.logged), std::string::npos) << s.name << ": " << errors.back();
        }
    }
}

TEST_F(SysActionsTest, ClosingTheDatabaseClosesTheSound) {
    FakeSoundPlayer player;
    run("sound", {file("good.wav"), "", "", ""});
    ASSERT_TRUE(SoundAliasOpen);
    // Drops the calls that opened and played the file, so what follows comes from closing the
    // database.
    player.calls.clear();
    ASSERT_TRUE(neCloseDB());
    EXPECT_EQ(player.calls, (std::vector<std::string>{"stop", "close"}));
    EXPECT_FALSE(SoundAliasOpen);
}

TEST_F(SysActionsTest, SoundCommandsReadStrictly) {
    struct Case {
        const char* text;
        bool ok;
        SoundCommand command;
    };
    using K = SoundCommand::Kind;
    // The whole text has to match. Extra blanks around and between words are accepted, but a word
    // too many, as in "wait", another alias or an unlisted verb is refused. A volume of 1000
    // passes, while 1001 and -5 do not.
    const std::vector<Case> cases{
        {"pause qer751", true, {K::Pause, 0}},
        {"  resume   qer751 ", true, {K::Resume, 0}},
        {"stop qer751", true, {K::Stop, 0}},
        {"seek qer751 to start", true, {K::SeekToStart, 0}},
        {"setaudio qer751 volume to 1000", true, {K::Volume, 1000}},
        {"setaudio qer751 volume to 1001", false, {}},
        {"setaudio qer751 volume to -5", false, {}},
        {"pause other", false, {}},
        {"seek qer751 to end", false, {}},
        {"record qer751", false, {}},
        {"save qer751 c:\\x.wav", false, {}},
        {"open c:\\x.wav alias qer751", false, {}},
        {"pause qer751 wait", false, {}},
    };
    for (const Case& c : cases) {
        SoundCommand got;
        EXPECT_EQ(bbParseSoundCommand(c.text, got), c.ok) << c.text;
        // For a refused text the contents of got are not checked, so callers should go by the
        // return value.
        if (c.ok) {
            EXPECT_EQ(got, c.command) << c.text;
        }
    }
}

// Waits up to 10 s times the suite's time scale for a file that a
// detached program writes.
QByteArray waitForFile(const QString& path) {
    // The program runs detached and gives no signal when it is done, so its file is polled until
    // the time is up.
    const int allowedMs = kzmtest::scaledMs(10000);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < allowedMs) {
        QFile f(path);
        if (f.exists() && f.size() > 0 && f.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = f.readAll();
            // The file can be seen while it is still being written. The closing line shows that it
            // is complete; without it the next round reads again from the start.
            if (bytes.endsWith("<end>\n")) return bytes;
        }
        QThread::msleep(20);
    }
    // Time ran out: the empty result fails the caller's comparison.
    return {};
}

TEST_F(SysActionsTest, ExecuteStartsAProgramWithoutAShell) {
    const QString out = folders.sessionTempFolder() + "args.txt";
    FakeMessageBox box;
    box.expect("argwriter", vbYes);  // the consent names the program
    const std::string program = kzmtest::envPath("KZM_ARGWRITER");
    // The first argument names the output file and is not written to it. Double quotes group words
    // and are removed, so "two words" arrives as one argument. The semicolon, $(x), the backquotes
    // and > arrive as plain characters, where a shell would have acted on them.
    const std::string args = "\"" + out.toStdString() + "\" plain \"two words\" a;b $(x) `y` >z";
    EXPECT_EQ(run("execute", {program, args, "", ""}), "0");
    EXPECT_EQ(waitForFile(out), QByteArray("plain\ntwo words\na;b\n$(x)\n`y`\n>z\n<end>\n"));
    // The consent is kept: the next start asks nothing.
    QFile::remove(out);
    EXPECT_EQ(run("execute", {program, "\"" + out.toStdString() + "\" again", "", ""}), "0");
    // The file was removed before this start, so the text cannot be left over from the first run.
    EXPECT_EQ(waitForFile(out), QByteArray("again\n<end>\n"));
    // One answer was scripted for two starts, and the first start used it.
    box.verifyAllConsumed();
}

TEST_F(SysActionsTest, ExecuteRefusedStartsNothing) {
    const QString out = folders.sessionTempFolder() + "refused.txt";
    std::vector<QString> opened;
    // Catches a refused program being handed to the desktop instead; it would answer true, so only
    // the list can show it.
    actionHooks().openDocument = [&opened](const QString& t) {
        opened.push_back(t);
        return true;
    };
    FakeMessageBox box;
    box.expect("argwriter", vbNo);
    run("execute", {kzmtest::envPath("KZM_ARGWRITER"), "\"" + out.toStdString() + "\"", "", ""});
    // That nothing happens cannot be polled for, so a program started in spite of the refusal gets
    // this time to write its file.
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_TRUE(opened.empty());
}

TEST_F(SysActionsTest, ExecuteOpensDocumentsThroughTheDesktop) {
    std::vector<QString> opened;
    actionHooks().openDocument = [&opened](const QString& t) {
        opened.push_back(t);
        // Opens web addresses and fails for files, so one of the two calls below takes the error
        // path.
        return t.startsWith("https:");
    };
    // Stores the consent beforehand, so no message box has to be scripted here.
    ParSet(Head.props, bbConsentKey(kGateExecute), "1");
    const std::string doc = file("letter.txt");
    run("execute", {doc, "", "", ""});
    run("execute", {"https://example.org/a?b=1", "", "", ""});
    // Both targets reach the desktop, including the one it then fails to open. Fatal, because the
    // entries are indexed next.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QString::fromStdString(doc));
    // The address arrives unchanged, with its query part.
    EXPECT_EQ(opened[1], "https://example.org/a?b=1");
    // The document the desktop could not open is reported.
    ASSERT_EQ(errorLines().size(), 1u);
    EXPECT_NE(errorLines()[0].find("letter.txt' could not be started or opened."), std::string::npos);
}

}  // namespace
}  // namespace kzmtest
