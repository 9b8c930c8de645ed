// The user's own secrets in the owner-only file of the per-user folder (the
// keyring is switched off, as it is wherever no Secret Service runs): kept,
// read back, kept apart by every field of their key, forgotten one at a
// time; the file readable by its owner only, also after someone widened it;
// and the question for a secret that is not kept. A session bus without a
// Secret Service gives the file at once. The keyring itself is tried only
// when KZM_TEST_KEYRING is set in a session whose Secret Service may be
// written to (a throwaway one: dbus-run-session with gnome-keyring-daemon).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/credstore.h"
#include "fake_services.h"
#include "testtime.h"

namespace {

class CredStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        credUseFileOnly(true);
        credHooksReset();
    }
    void TearDown() override {
        credHooksReset();
        credUseFileOnly(false);
    }
    std::string fileBytes() const {
        std::ifstream in(credFilePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static mode_t fileMode() {
        struct stat st {};
        if (::stat(credFilePath().c_str(), &st) != 0) return 0;
        return st.st_mode & 07777;
    }

    kzmtest::FakeFolders folders_;
};

TEST_F(CredStoreTest, TheFileKeepsSecretsForItsOwnerOnly) {
    EXPECT_EQ(credPlace(), CredPlace::File);
    EXPECT_EQ(credFilePath(), folders_.userDataFolder().toStdString() + "credentials.txt");
    // A wide umask must not widen the file.
    const mode_t oldMask = ::umask(0);
    const CredKey key{"smtp", "mail.example.com", "office", "0123456789abcdef"};
    const bool kept = credStore(key, "pa ss:word\r\nwith\tall");
    ::umask(oldMask);
    ASSERT_TRUE(kept);
    EXPECT_EQ(fileMode(), 0600u);
    EXPECT_EQ(credRead(key), "pa ss:word\r\nwith\tall");
    // Base64, never the text itself.
    EXPECT_EQ(fileBytes().find("pa ss:word"), std::string::npos);

    // Someone made it readable by all: reading and the next write put it
    // right.
    ASSERT_EQ(::chmod(credFilePath().c_str(), 0644), 0);
    EXPECT_TRUE(credRead(key).has_value());
    EXPECT_EQ(fileMode(), 0600u);
    ASSERT_EQ(::chmod(credFilePath().c_str(), 0666), 0);
    ASSERT_TRUE(credStore(key, "changed"));
    EXPECT_EQ(fileMode(), 0600u);
    EXPECT_EQ(credRead(key), "changed");
}

TEST_F(CredStoreTest, KeysDifferingInAnyFieldAreKeptApartAndForgottenAlone) {
    const CredKey base{"smtp", "srv", "me", "ref1"};
    struct Case {
        const char* name;
        CredKey key;
    };
    const std::vector<Case> cases = {
        {"the kind", {"ftp", "srv", "me", "ref1"}},
        {"the server", {"smtp", "srv2", "me", "ref1"}},
        {"the user", {"smtp", "srv", "you", "ref1"}},
        {"the reference", {"smtp", "srv", "me", "ref2"}},
        {"an empty reference", {"smtp", "srv", "me", ""}},
        // Fields that would run together when joined without care.
        {"a shifted field", {"smtp", "srvme", "", "ref1"}},
    };
    ASSERT_TRUE(credStore(base, "base secret"));
    for (const Case& c : cases) ASSERT_TRUE(credStore(c.key, std::string("secret of ") + c.name)) << c.name;
    EXPECT_EQ(credRead(base), "base secret");
    for (const Case& c : cases) EXPECT_EQ(credRead(c.key), std::string("secret of ") + c.name) << c.name;

    EXPECT_TRUE(credForget(base));
    EXPECT_FALSE(credRead(base).has_value());
    for (const Case& c : cases) EXPECT_TRUE(credRead(c.key).has_value()) << c.name;
    // Forgetting what is not kept is no failure and changes nothing.
    EXPECT_TRUE(credForget(base));
    EXPECT_EQ(credRead(cases[0].key), "secret of the kind");
}

TEST_F(CredStoreTest, DamagedLinesAreSkippedAndAnEmptySecretIsKept) {
    {
        std::ofstream out(credFilePath(), std::ios::binary);
        out << "# comment\nnot base64 at all\n\n" << "only two\n";
    }
    const CredKey key{"ftp", "ftp.example.com", "bob", "r"};
    EXPECT_FALSE(credRead(key).has_value());
    ASSERT_TRUE(credStore(key, ""));
    EXPECT_EQ(credRead(key), "");
    EXPECT_EQ(fileMode(), 0600u);
}

TEST_F(CredStoreTest, NewReferencesAreSixteenHexDigitsAndDiffer) {
    const std::string a = credNewRef(), b = credNewRef();
    EXPECT_EQ(a.size(), 16u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos) << a;
    EXPECT_NE(a, b);
}

TEST_F(CredStoreTest, AMissingSecretIsAskedAndKeptOnlyWhenRememberIsTicked) {
    const CredKey key{"smtp", "srv", "me", "t1"};
    std::vector<CredQuestion> asked;
    std::optional<CredAnswer> answer;
    credHooks().ask = [&](const CredQuestion& q) {
        asked.push_back(q);
        return answer;
    };

    // Without a window nothing is asked: cancelled.
    credHooksReset();
    EXPECT_FALSE(credObtain(key, "Password of me@srv:").has_value());
    credHooks().ask = [&](const CredQuestion& q) {
        asked.push_back(q);
        return answer;
    };

    // Cancelled: nothing, nothing kept.
    EXPECT_FALSE(credObtain(key, "Password of me@srv:").has_value());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].key, key);
    EXPECT_EQ(asked[0].prompt, "Password of me@srv:");

    // Answered without Remember: used once, asked again next time.
    answer = CredAnswer{"once", false};
    EXPECT_EQ(credObtain(key, "p"), "once");
    EXPECT_FALSE(credRead(key).has_value());
    EXPECT_EQ(asked.size(), 2u);

    // With Remember: kept, and not asked again.
    answer = CredAnswer{"kept", true};
    EXPECT_EQ(credObtain(key, "p"), "kept");
    EXPECT_EQ(credObtain(key, "p"), "kept");
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(credRead(key), "kept");
}

// A session bus that answers but has no Secret Service: the file, quickly
// and quietly (run in a child, since the choice is made once per run).
TEST(CredStoreKeyring, ASessionWithoutASecretServiceUsesTheFileAtOnce) {
    if (std::getenv("KZM_CRED_CHILD")) {
        kzmtest::FakeFolders folders;
        QElapsedTimer clock;
        clock.start();
        const CredPlace place = credPlace();
        EXPECT_EQ(place, std::getenv("KZM_TEST_KEYRING") ? CredPlace::Keyring : CredPlace::File);
        EXPECT_LT(clock.elapsed(), kzmtest::scaledNowMs(3000));
        return;
    }
    if (std::getenv("KZM_TEST_KEYRING")) GTEST_SKIP() << "a Secret Service runs in this session";
    const QString daemon = QStringLiteral("dbus-run-session");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KZM_CRED_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(daemon, {QStringLiteral("--"), QCoreApplication::applicationFilePath(),
                         QStringLiteral("--gtest_filter=CredStoreKeyring.ASessionWithoutASecretServiceUsesTheFileAtOnce")});
    if (!child.waitForStarted(kzmtest::scaledMs(5000))) GTEST_SKIP() << "dbus-run-session is not installed";
    ASSERT_TRUE(child.waitForFinished(kzmtest::scaledMs(30000)));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
}

// The keyring, in a throwaway session only (see the top).
TEST(CredStoreKeyring, KeptReadAndForgottenInTheKeyring) {
    if (!std::getenv("KZM_TEST_KEYRING")) GTEST_SKIP() << "KZM_TEST_KEYRING is not set";
    kzmtest::FakeFolders folders;
    ASSERT_EQ(credPlace(), CredPlace::Keyring);
    const CredKey key{"smtp", "keyring.example.com", "office", credNewRef()};
    const CredKey other{"smtp", "keyring.example.com", "office", credNewRef()};
    ASSERT_TRUE(credStore(key, "in the keyring"));
    ASSERT_TRUE(credStore(other, "another"));
    EXPECT_EQ(credRead(key), "in the keyring");
    EXPECT_EQ(credRead(other), "another");
    // Nothing went to the file.
    std::ifstream file(credFilePath());
    EXPECT_FALSE(file.good());
    ASSERT_TRUE(credStore(key, "changed"));
    EXPECT_EQ(credRead(key), "changed");
    EXPECT_TRUE(credForget(key));
    EXPECT_FALSE(credRead(key).has_value());
    EXPECT_EQ(credRead(other), "another");
    EXPECT_TRUE(credForget(other));
}

}  // namespace
