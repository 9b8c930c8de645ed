// Acceptance check of the table-sheet editor's sheet buttons as a new user
// meets them: words, not single letters, each shown whole. Its CTest entry
// is acceptance.s22_sheets_buttons; see docs/acceptance.md.
#include <QAbstractButton>
#include <QAction>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "responder.h"
#include "sheets/tseditor.h"

namespace {

using acc::settle;
using acc::shot;

// Folder > Table sheets > Appearance... on Clients: the four buttons at
// the bottom left read "Rename...", "Copy", "Paste..." and "Delete...",
// each caption fitting its button.
TEST(Accept, S22SheetsButtonsSayWhatTheyDo) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    settle(300);
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    std::string failures;
    bool shown = false;
    answers.onWindow = [&](QWidget& window) {
        auto* editor = dynamic_cast<tsForm*>(&window);
        if (!editor) return;
        shown = true;
        settle(300);
        shot("s22-sheets-buttons");
        const char* want[] = {"Rename...", "Copy", "Paste...", "Delete..."};
        for (int i = 0; i <= 3; ++i) {
            QAbstractButton& b = editor->tsBuffButt[i];
            const QString caption = acc::plainCaption(b.text());
            if (caption != QLatin1String(want[i]))
                failures += "\nbutton " + std::to_string(i) + " reads \"" + caption.toStdString() + "\"";
            else if (b.fontMetrics().horizontalAdvance(caption) + 8 > b.width())
                failures += "\n\"" + caption.toStdString() + "\" does not fit its button";
        }
        window.hide();
    };
    QAction* appearance =
        acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Table sheets"), QStringLiteral("Appearance...")});
    ASSERT_NE(appearance, nullptr);
    appearance->trigger();
    settle(500);
    answers.onWindow = nullptr;
    EXPECT_TRUE(shown) << "the table-sheet editor did not open";
    EXPECT_TRUE(failures.empty()) << failures;
}

}  // namespace
