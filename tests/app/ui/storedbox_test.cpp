// The texts a window stores, over every kind of box a window types into
// (one-line, multi-line, rich text, an editable combo): in an older
// database (code page 1252) a box holding letters it lacks is refused with
// one message naming them, the box keeps its text and gets the focus, and
// nothing is handed on; a box left out (a file's name), read-only or hidden
// is not read; in a database of Unicode text every text is handed on
// exactly.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <optional>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/codec.h"
#include "fake_services.h"
#include "ui/controls.h"
#include "ui/storedbox.h"
#include "ui/uitext.h"

namespace {

using kzmtest::FakeMessageBox;

struct UnicodeGuard {
    ~UnicodeGuard() { codecSetUnicode(false); }
};

// One box in a window of its own, shown.
struct Window {
    QWidget window;
    QWidget* box = nullptr;
    void show() {
        window.show();
        box->show();
    }
};

using Make = std::function<QWidget*(QWidget&, const QString&)>;

std::vector<std::pair<const char*, Make>> boxKinds() {
    return {
        {"one-line", [](QWidget& w, const QString& t) { return new QLineEdit(t, &w); }},
        {"multi-line", [](QWidget& w, const QString& t) { return new QPlainTextEdit(t, &w); }},
        {"rich text", [](QWidget& w, const QString& t) {
             auto* e = new QTextEdit(&w);
             e->setPlainText(t);
             return e;
         }},
        {"editable combo", [](QWidget& w, const QString& t) {
             auto* c = new QComboBox(&w);
             c->setEditable(true);
             c->setEditText(t);
             return c;
         }},
    };
}

}  // namespace

TEST(StoredBox, EveryBoxKindIsRefusedInCodePage1252AndKeptInUnicode) {
    UnicodeGuard guard;
    const QString name = QString::fromUtf8("Klienci \xC5\x81\xC3\xB3" "d\xC5\xBA \xE6\x9D\xB1\xE4\xBA\xAC");
    const std::string lettersNamed = "\xC5\x81 \xC5\xBA \xE6\x9D\xB1 \xE4\xBA\xAC";
    for (const bool unicode : {false, true}) {
        codecSetUnicode(unicode);
        for (const auto& [kind, make] : boxKinds()) {
            SCOPED_TRACE(std::string(kind) + (unicode ? " in Unicode" : " in code page 1252"));
            Window w;
            w.box = make(w.window, name);
            w.show();
            FakeMessageBox box;
            box.answerAllWithDefault();
            QWidget& typed = *w.box;
            // The stored bytes, or the refusal.
            const std::optional<std::string> stored = uiStoredText(typed);
            const bool refusedAtOk = uiRefuseUnfitIn(w.window);
            if (unicode) {
                ASSERT_TRUE(stored.has_value());
                EXPECT_EQ(*stored, name.toStdString());
                EXPECT_FALSE(refusedAtOk);
                EXPECT_TRUE(box.messages().empty());
            } else {
                EXPECT_FALSE(stored.has_value()) << "a text with letters the database lacks was handed on";
                EXPECT_TRUE(refusedAtOk);
                ASSERT_EQ(box.messages().size(), 2u);
                EXPECT_NE(box.messages()[0].text.find(lettersNamed), std::string::npos) << box.messages()[0].text;
                EXPECT_EQ(box.messages()[0].text.find('?'), std::string::npos) << box.messages()[0].text;
                EXPECT_EQ(uiBoxText(typed), name) << "the box lost what was typed";
            }
        }
    }
}

TEST(StoredBox, FileNamesReadOnlyAndHiddenBoxesAreNotRead) {
    const QString file = QString::fromUtf8("/home/\xC5\x81\xC3\xB3" "d\xC5\xBA-biuro.zqd");
    struct Case {
        const char* why;
        std::function<void(QLineEdit&)> set;
    };
    const Case cases[] = {
        {"a file's name", [](QLineEdit& e) { uiMarkNotStored(e); }},
        {"read-only", [](QLineEdit& e) { e.setReadOnly(true); }},
        {"hidden", [](QLineEdit& e) { e.hide(); }},
        {"disabled", [](QLineEdit& e) { e.setEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QWidget window;
        auto* edit = new QLineEdit(file, &window);
        window.show();
        c.set(*edit);
        FakeMessageBox box;
        EXPECT_EQ(uiUnfitBox(window), nullptr);
        EXPECT_FALSE(uiRefuseUnfitIn(window));
        EXPECT_TRUE(box.messages().empty());
    }
    // A combo left out leaves its own edit out too.
    QWidget window;
    auto* combo = new QComboBox(&window);
    combo->setEditable(true);
    combo->setEditText(file);
    uiMarkNotStored(*combo);
    window.show();
    EXPECT_EQ(uiUnfitBox(window), nullptr);
}

TEST(StoredBox, WhileTypingTheSameLettersAreToldOnce) {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    window.show();
    FakeMessageBox box;
    box.answerAllWithDefault();
    const QStringList steps = {QString::fromUtf8("Zadania \xC5\x81"), QString::fromUtf8("Zadania \xC5\x81\xC3\xB3"),
                               QString::fromUtf8("Zadania \xC5\x81\xC3\xB3" "d\xC5\xBA"), QStringLiteral("Zadania"),
                               QString::fromUtf8("Zadania \xC5\x81")};
    // Ł told; ó fits (nothing new); ź told with Ł; all fit; Ł again told.
    const std::vector<bool> refused = {true, true, true, false, true};
    const std::vector<size_t> told = {1, 1, 2, 2, 3};
    for (int i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].toStdString());
        edit->setText(steps[i]);
        EXPECT_EQ(uiRefuseUnfitTyped(window), refused[static_cast<size_t>(i)]);
        EXPECT_EQ(box.messages().size(), told[static_cast<size_t>(i)]);
    }
}

// Pasted " Łódź" is told once; correcting it letter by letter (each key
// leaves fewer unfit letters) tells nothing more; a letter not told yet is
// told; a text set by code (another item shown in the box) makes the same
// letters typed again told again.
TEST(StoredBox, ARefusalIsToldOnceWhileTheUserCorrects) {
    QWidget window;
    auto* edit = new TextBox(&window);
    window.show();
    FakeMessageBox box;
    box.answerAllWithDefault();
    struct Step {
        const char* what;
        QString text;      // typed (set by code when byCode)
        bool byCode;
        bool refused;
        size_t told;       // messages so far
    };
    const Step steps[] = {
        {"pasted", QString::fromUtf8("Nazwa \u0141\u00f3d\u017a"), false, true, 1},
        {"the last letter deleted", QString::fromUtf8("Nazwa \u0141\u00f3d"), false, true, 1},
        {"one more deleted", QString::fromUtf8("Nazwa \u0141\u00f3"), false, true, 1},
        {"a new letter", QString::fromUtf8("Nazwa \u0141\u00f3\u0107"), false, true, 2},
        {"another item shown", QStringLiteral("Name"), true, false, 2},
        {"the same pasted there", QString::fromUtf8("Nazwa \u0141\u00f3d\u017a"), false, true, 3},
        {"corrected", QStringLiteral("Nazwa Lodz"), false, false, 3},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        if (st.byCode) {
            edit->SetText(uiFromWidget(st.text));
            continue;
        }
        edit->setText(st.text);
        EXPECT_EQ(uiRefuseUnfitTyped(window), st.refused);
        EXPECT_EQ(box.messages().size(), st.told);
        EXPECT_EQ(edit->text(), st.text) << "the box does not keep what was typed";
    }
}

// A box whose text goes to another database (the new-database wizard's,
// Unicode text) is checked by that database's letters, shown and read in
// them, while the open database stores code page 1252.
TEST(StoredBox, ABoxOfAnotherDatabaseIsCheckedAndReadInItsLetters) {
    codecSetUnicode(false);
    QWidget window;
    auto* edit = new TextBox(&window);
    uiSetTargetPage(*edit, 65001);
    window.show();
    FakeMessageBox box;
    const QString name = QString::fromUtf8("Kontakty \u0141\u00f3d\u017a \u6771\u4eac \u2615");
    edit->setText(name);
    EXPECT_EQ(uiUnfitBox(window), nullptr);
    EXPECT_FALSE(uiRefuseUnfitIn(window));
    EXPECT_EQ(edit->Text(), name.toStdString());
    const std::optional<std::string> stored = uiStoredText(*edit);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, name.toStdString());
    edit->SetText(name.toStdString());
    EXPECT_EQ(edit->text(), name);
    EXPECT_TRUE(box.messages().empty());
    // The same in a box of the open database is refused.
    auto* own = new TextBox(&window);
    own->show();
    own->setText(name);
    box.answerAllWithDefault();
    EXPECT_EQ(uiUnfitBox(window), own);
}
