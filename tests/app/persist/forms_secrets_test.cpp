// The database password's secrets in the forms element: a database saved
// with a password keeps only its argon2id hash (no 32-bit check values in
// the forms element or the head), an older file's check values are read,
// never consulted beside a hash, and dropped at the next save; the image
// served to network clients holds every form but neither the hash nor the
// check values, and a client reading it is neither asked nor able to write
// it back.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "core/pwhash.h"
#include "core/services.h"
#include "core/textable.h"
#include "fake_services.h"
#include "persist/dbpassword.h"
#include "persist/f2dll.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/userpass.h"
#include "persist_fixture.h"

namespace kzmtest {
namespace {

// Answers the password question and counts the calls.
class AnswerPassword final : public DbPasswordService {
public:
    explicit AnswerPassword(std::optional<std::string> a) : answer(std::move(a)) {
        setDbPasswordService(this);
    }
    ~AnswerPassword() override { setDbPasswordService(nullptr); }
    std::optional<std::string> askPassword(const std::string&) override {
        ++asked;
        return answer;
    }
    void showNoDatabase() override {}
    void rebuildDependencies() override {}
    std::optional<std::string> answer;
    int asked = 0;
};

// Offset of field 3 (check value 2): type word, empty spare text, form count.
constexpr size_t kCheck2At = 4 + 4 + 4;

int32_t get32(const std::string& s, size_t at) {
    int32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

std::string put32(std::string s, size_t at, int32_t v) {
    s.replace(at, 4, std::string(reinterpret_cast<const char*>(&v), 4));
    return s;
}

// The element with its last field (the password text, stored as text)
// replaced by text.
std::string withPasswordText(const std::string& el, const std::string& stored, const std::string& text) {
    EXPECT_GE(el.size(), stored.size() + 4);
    EXPECT_EQ(el.substr(el.size() - stored.size()), stored);
    Bytes b;
    b.str(text);
    return el.substr(0, el.size() - stored.size() - 4) + b.b;
}

class FormsSecretsTest : public PersistDbTest {
protected:
    void SetUp() override {
        PersistDbTest::SetUp();
        netHooksReset();
        ASSERT_EQ(createEl(std::string(4, '\0')), 2);
    }
    void TearDown() override {
        netHooksReset();
        PersistDbTest::TearDown();
    }
    // Two forms, one with an export template, and a parser.
    void fillForms() {
        Head.formCount = 2;
        for (int i = 1; i <= 2; ++i) {
            FormRec& f = FormsTable[static_cast<size_t>(i)];
            f = FormRec{};
            f.id = 100 + i;
            f.name = i == 1 ? "Contacts" : "Orders";
            f.sheetCount = 1;
            f.sheets.assign(2, SheetRec{});
            f.sheets[0] = SheetRec{1, "Sheet A", {}};
            f.nextSheetId = 2;
        }
        FormRec& withTemplate = FormsTable[2];
        withTemplate.templateCount = 1;
        withTemplate.templates.assign(2, TextOutTemplate{});
        withTemplate.templates[0].number = 1;
        withTemplate.templates[0].name = "Letter";
        withTemplate.nextTemplateNumber = 2;
        ParserList.count = 1;
        ParserList.texts.assign(2, std::string());
        ParserList.texts[0] = "parser one";
    }
    // A database protected by password, its head and forms saved with the
    // password entered; the model then forgets the entered password and
    // the forms, as a fresh open would.
    void saveProtected(const std::string& password) {
        Head.passwordProtected = -1;
        Head.passwordCheck = *glStrHash(password, 0);
        Head.enteredPassword = password;
        fillForms();
        neSaveHead(Head);
        neSaveForms();
        hash_ = FormsPasswordText;
        ASSERT_TRUE(neIsPasswordHash(hash_));
        forget();
    }
    void forget() {
        Head.enteredPassword.clear();
        FormsTable.assign(kFormSlots, FormRec{});
        ParserList = {};
        FormsPasswordText.clear();
    }
    int16_t load() {
        int16_t quiet = 0, keep = 0;
        return neLoadAllFR(quiet, keep);
    }
    // Reads the head back and answers its stored check value.
    int32_t storedHeadCheck() {
        DbHead read;
        EXPECT_NE(neLoadHead(read), 0);
        return read.passwordCheck;
    }
    std::string hash_;
};

TEST_F(FormsSecretsTest, APasswordIsSavedAsItsHashAlone) {
    saveProtected("Secret");
    const std::string el = readEl(2);
    EXPECT_EQ(get32(el, kCheck2At), 0) << "no check value 2 beside the hash";
    EXPECT_EQ(el.find("Secret"), std::string::npos);
    EXPECT_EQ(storedHeadCheck(), 0) << "no check value in the head either";
    Head.passwordCheck = 0;

    AnswerPassword ask("Secret");
    ASSERT_EQ(load(), -1);
    EXPECT_EQ(ask.asked, 1);
    EXPECT_EQ(FormsTable[2].name, "Orders");
    EXPECT_EQ(FormsPasswordText, hash_);
}

// A file written before the check values were dropped holds both beside
// the hash: it opens with the password, the check values are never what
// decides, and the next save of each element drops them.
TEST_F(FormsSecretsTest, AnOlderFileOpensAndLosesItsCheckValuesAtTheNextSave) {
    saveProtected("Secret");
    writeEl(2, put32(readEl(2), kCheck2At, *glStrHash("Secret", 1)));
    Head.passwordCheck = *glStrHash("Secret", 0);
    neSaveHead(Head);   // no password entered: the head keeps what it holds
    ASSERT_EQ(storedHeadCheck(), *glStrHash("Secret", 0));

    {
        AnswerPassword ask("Secret");
        ASSERT_EQ(load(), -1);
    }
    EXPECT_EQ(FormsTable[1].name, "Contacts");
    neSaveForms();
    neSaveHead(Head);
    const std::string el = readEl(2);
    EXPECT_EQ(get32(el, kCheck2At), 0);
    EXPECT_EQ(el.substr(el.size() - hash_.size()), hash_) << "a matching hash is kept";
    EXPECT_EQ(storedHeadCheck(), 0);
}

// Beside a hash the check values decide nothing: a right password opens
// whatever they hold (the hash compares the lower-case form, as users'
// passwords do), and a wrong one is refused even when they match it.
TEST_F(FormsSecretsTest, TheHashAloneDecides) {
    struct Row {
        const char* name;
        const char* checksOf;   // the password the stored check values belong to
        const char* answer;
        bool opens;
    };
    const Row rows[] = {
        {"check values of another password", "Other", "Secret", true},
        {"check values of the answer, hash of another", "Guess", "Guess", false},
        {"another case of the password", "Secret", "SECRET", true},
        {"wrong answer, no check values", nullptr, "Wrong", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        resetPersistModel();
        saveProtected("Secret");
        Head.passwordCheck = r.checksOf ? *glStrHash(r.checksOf, 0) : 0;
        if (r.checksOf) writeEl(2, put32(readEl(2), kCheck2At, *glStrHash(r.checksOf, 1)));
        const std::string before = readEl(2);
        AnswerPassword ask(std::string(r.answer));
        FakeMessageBox box;
        if (!r.opens) box.expect(txtGet(730, 0), vbOK);
        DbFile.open = -1;
        EXPECT_EQ(load(), r.opens ? -1 : 0);
        box.verifyAllConsumed();
        EXPECT_EQ(FormsPasswordFailed, !r.opens);
        if (r.opens) {
            EXPECT_EQ(FormsTable[2].name, "Orders");
        } else {
            EXPECT_EQ(Head.enteredPassword, "");
            EXPECT_EQ(FormsTable[1].name, "") << "the refused database's forms are not kept";
            api().ffOpen(path_.c_str(), &DbFile.headWord2, &DbFile.headWord3, &DbFile.mode);
        }
        EXPECT_EQ(readEl(2), before);
    }
}

// A legacy plain text still needs the check values its file holds.
TEST_F(FormsSecretsTest, ALegacyPlainTextKeepsItsCheckValues) {
    struct Row {
        const char* name;
        const char* checksOf;   // nullptr: none stored (0)
        bool opens;
    };
    const Row rows[] = {
        {"its own check values", "Secret", true},
        {"none stored", nullptr, true},
        {"check values of another password", "Other", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        resetPersistModel();
        saveProtected("Secret");
        std::string el = withPasswordText(readEl(2), hash_, "Secret");
        el = put32(el, kCheck2At, r.checksOf ? *glStrHash(r.checksOf, 1) : 0);
        writeEl(2, el);
        Head.passwordCheck = r.checksOf ? *glStrHash(r.checksOf, 0) : 0;
        AnswerPassword ask(std::string("Secret"));
        FakeMessageBox box;
        if (!r.opens) box.expect(txtGet(730, 0), vbOK);
        DbFile.open = -1;
        EXPECT_EQ(load(), r.opens ? -1 : 0);
        box.verifyAllConsumed();
        if (!r.opens) {
            api().ffOpen(path_.c_str(), &DbFile.headWord2, &DbFile.headWord3, &DbFile.mode);
            continue;
        }
        EXPECT_EQ(FormsPasswordText, "Secret");
        neSaveForms();
        const std::string saved = readEl(2);
        EXPECT_EQ(get32(saved, kCheck2At), 0);
        EXPECT_EQ(saved.find("Secret"), std::string::npos);
        EXPECT_TRUE(neIsPasswordHash(FormsPasswordText));
    }
}

// Cancelling or answering nothing opens nothing.
TEST_F(FormsSecretsTest, NoAnswerOpensNothing) {
    for (const std::optional<std::string>& answer : {std::optional<std::string>(),
                                                     std::optional<std::string>("")}) {
        SCOPED_TRACE(answer ? "empty answer" : "cancelled");
        resetPersistModel();
        saveProtected("Secret");
        AnswerPassword ask(answer);
        FakeMessageBox box;
        box.expect(txtGet(730, 0), vbOK);
        DbFile.open = -1;
        EXPECT_EQ(load(), 0);
        box.verifyAllConsumed();
        EXPECT_EQ(ask.asked, 1);
        api().ffOpen(path_.c_str(), &DbFile.headWord2, &DbFile.headWord3, &DbFile.mode);
    }
}

// The image clients receive is the stored element with the password fields
// blank: every form, template and parser, no hash, no check value.
TEST_F(FormsSecretsTest, ThePublicImageHoldsEveryFormButNoPasswordFields) {
    saveProtected("Secret");
    Head.passwordCheck = 0;
    {
        AnswerPassword ask("Secret");
        ASSERT_EQ(load(), -1);
    }
    const std::string stored = readEl(2);
    const std::string image = nePublicFormsImage();
    EXPECT_EQ(image.find("$argon2"), std::string::npos);
    EXPECT_EQ(get32(image, kCheck2At), 0);
    EXPECT_EQ(image, withPasswordText(stored, hash_, ""));
    EXPECT_NE(image.find("Orders"), std::string::npos);
    EXPECT_NE(image.find("Letter"), std::string::npos);
    EXPECT_NE(image.find("parser one"), std::string::npos);
    EXPECT_EQ(FormsPasswordText, hash_) << "the model keeps its password";
    EXPECT_EQ(Head.enteredPassword, "Secret");
}

// While sharing, every save of the forms hands a fresh image over; a local
// session hands nothing.
TEST_F(FormsSecretsTest, EverySaveWhileSharingPublishesTheImage) {
    std::vector<std::string> published;
    netHooks().setPublicForms = [&published](const std::string& image) { published.push_back(image); };
    Head.passwordProtected = -1;
    Head.enteredPassword = "Secret";
    fillForms();
    neSaveForms();
    EXPECT_TRUE(published.empty()) << "not shared";

    netHooks().netMode = [] { return kNetServer; };
    neSaveForms();
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0], nePublicFormsImage());
    FormsTable[1].name = "Renamed";
    neSaveForms();
    ASSERT_EQ(published.size(), 2u);
    EXPECT_NE(published[1].find("Renamed"), std::string::npos);
    EXPECT_EQ(published[1].find("$argon2"), std::string::npos);
}

// A client reads the server's public image: it is not asked for the
// database password (the server checked its login), keeps the database
// marked as protected, and never writes the blanked element anywhere.
TEST_F(FormsSecretsTest, AClientReadsThePublicImageAndNeverWritesIt) {
    saveProtected("Secret");
    Head.enteredPassword = "Secret";
    {
        AnswerPassword ask("Secret");
        ASSERT_EQ(load(), -1);
    }
    const std::string image = nePublicFormsImage();
    writeEl(2, image);
    forget();
    Head.passwordCheck = 0;   // as the public head gives it

    netHooks().netMode = [] { return kNetClient; };
    AnswerPassword ask(std::string("anything"));
    ASSERT_EQ(load(), -1);
    EXPECT_EQ(ask.asked, 0);
    EXPECT_EQ(FormsTable[2].name, "Orders");
    EXPECT_NE(Head.passwordProtected, 0) << "still a protected database";
    EXPECT_EQ(FormsPasswordText, "");
    FormsTable[1].name = "Changed by the client";
    neSaveForms();
    EXPECT_EQ(readEl(2), image);
}

}  // namespace
}  // namespace kzmtest
