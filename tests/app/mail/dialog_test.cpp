// The spelling dialog: the word marked in its line, the suggestions, the
// replacement box and the answer of each button.
#include <gtest/gtest.h>

#include "dialogs/spelldlg.h"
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

}  // namespace
}  // namespace kzmtest
