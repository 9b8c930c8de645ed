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
#include "ui/storedbox.h"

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
