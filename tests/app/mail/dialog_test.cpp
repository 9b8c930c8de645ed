// The spelling dialog: the word marked in its line, the suggestions, the
// replacement box and the answer of each button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "core/codec.h"
#include "dialogs/spelldlg.h"
#include "fake_services.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

TEST(SpellDialogTest, ShowsTheWordAndAnswersEachButton) {
    SpellDialog d;
    d.setWord("Teh", "The\r\nTen", "say Teh cat", 4);
    EXPECT_TRUE(d.LineText.text().startsWith(QStringLiteral("say <span")));
    EXPECT_EQ(d.markedWord(), QStringLiteral("Teh"));
    EXPECT_NE(d.LineText.text().indexOf(QStringLiteral(">Teh</span> cat")), -1) << d.LineText.text().toStdString();
    ASSERT_EQ(d.SuggestList.count(), 2);
    EXPECT_EQ(d.ReplaceText.text(), QStringLiteral("The"));
    d.SuggestList.setCurrentRow(1);
    EXPECT_EQ(d.ReplaceText.text(), QStringLiteral("Ten"));
    EXPECT_EQ(d.answer(), "cancel");

    struct Case {
        QPushButton SpellDialog::*button;
        const char* answer;
    } cases[] = {
        {&SpellDialog::ReplaceButt, "replace\r\nThe"},   {&SpellDialog::ReplaceAllButt, "replace_all\r\nThe"},
        {&SpellDialog::SkipButt, "skip\r\nTeh"},         {&SpellDialog::SkipAllButt, "skip_all\r\nTeh"},
        {&SpellDialog::AddButt, "add\r\nThe"},           {&SpellDialog::CancelButt, "cancel"},
    };
    for (const Case& c : cases) {
        ScriptedModals modals;
        modals.expect("SpellDialog", [&c](QWidget& w) { (static_cast<SpellDialog&>(w).*c.button).click(); });
        EXPECT_EQ(suSpellDialog("Teh", "The", "Teh", 0), c.answer);
        modals.verifyAllConsumed();
    }
    // Without suggestions the word itself stands in the box.
    SpellDialog none;
    none.setWord("Zorp", "", "Zorp", 0);
    EXPECT_EQ(none.SuggestList.count(), 0);
    EXPECT_EQ(none.ReplaceText.text(), QStringLiteral("Zorp"));
}

// A replacement typed with letters the database's code page lacks is
// refused with the letters named and kept in its box; the word is replaced
// only by one the database holds.
TEST(SpellDialogTest, AReplacementTheDatabaseCannotHoldIsRefused) {
    ASSERT_FALSE(codecIsUnicode());
    FakeMessageBox box;
    box.answerAllWithDefault();
    const QString unfit = QString::fromUtf8("\u0141\u00F3dka");  // Łódka
    QString kept;
    bool stayed = false;
    ScriptedModals modals;
    modals.expect("SpellDialog", [&](QWidget& w) {
        auto& d = static_cast<SpellDialog&>(w);
        d.ReplaceText.setText(unfit);
        d.ReplaceButt.click();
        stayed = d.isVisible();
        kept = d.ReplaceText.text();
        d.ReplaceText.setText(QStringLiteral("Lodka"));
        d.ReplaceButt.click();
    });
    EXPECT_EQ(suSpellDialog("Lodkx", "", "Lodkx", 0), "replace\r\nLodka");
    modals.verifyAllConsumed();
    EXPECT_TRUE(stayed) << "the refused replacement closed the dialog";
    EXPECT_EQ(kept, unfit) << "the box lost what was typed";
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_NE(box.messages()[0].text.find("\xC5\x81"), std::string::npos) << box.messages()[0].text;
}

// Return on the dialog as it opens replaces the word by the first
// suggestion and nothing else: the first is the only one pre-selected,
// whichever control has the keyboard.
TEST(SpellDialogTest, ReturnAsItOpensTakesTheFirstSuggestion) {
    struct Case {
        const char* suggestions;
        const char* answer;
    } cases[] = {
        {"The\r\nTeheran\r\nTen", "replace\r\nThe"},
        {"Catalogue's\r\nUncatalogued", "replace\r\nCatalogue's"},
        {"", "replace\r\nTeh"},
    };
    for (const Case& c : cases) {
        ScriptedModals modals;
        int row = -2;
        int selected = -1;
        modals.expect("SpellDialog", [&](QWidget& w) {
            auto& d = static_cast<SpellDialog&>(w);
            row = d.SuggestList.currentRow();
            selected = static_cast<int>(d.SuggestList.selectedItems().size());
            QWidget* keys = QApplication::focusWidget() && d.isAncestorOf(QApplication::focusWidget())
                                ? QApplication::focusWidget()
                                : &d.ReplaceText;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(keys, &press);
        });
        EXPECT_EQ(suSpellDialog("Teh", c.suggestions, "Teh", 0), c.answer) << c.suggestions;
        modals.verifyAllConsumed();
        const bool none = std::string(c.suggestions).empty();
        EXPECT_EQ(row, none ? -1 : 0) << c.suggestions;
        EXPECT_EQ(selected, none ? 0 : 1) << c.suggestions;
    }
}

}  // namespace
}  // namespace kzmtest
