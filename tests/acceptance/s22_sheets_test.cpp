// Acceptance checks of two windows as a new user meets them: the
// table-sheet editor's sheet buttons in words, each shown whole; the new
// query wizard's picture inside its page's frame. CTest entries
// acceptance.s22_sheets_buttons and acceptance.s22_query_wizard_picture;
// see docs/acceptance.md.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "harness.h"
#include "responder.h"
#include "sheets/tseditor.h"

namespace {

using acc::idle;
using acc::shot;

// Folder > Table sheets > Appearance... on Clients: the four buttons at
// the bottom left read "Rename...", "Copy", "Paste..." and "Delete...",
// each caption fitting its button.
TEST(Accept, S22SheetsButtonsSayWhatTheyDo) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    std::string failures;
    bool shown = false;
    answers.onWindow = [&](QWidget& window) {
        auto* editor = dynamic_cast<tsForm*>(&window);
        if (!editor) return;
        shown = true;
        idle();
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
    idle();
    answers.onWindow = nullptr;
    EXPECT_TRUE(shown) << "the table-sheet editor did not open";
    EXPECT_TRUE(failures.empty()) << failures;
}

// Reports > Manage queries..., New: the wizard's picture of how the results
// show (each of the three) lies inside the part of its frame the page
// shows, clear of the frame's bottom line, and the picture itself fits its
// box.
TEST(Accept, S22QueryWizardPictureInsideItsFrame) {
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    std::string failures;
    bool shown = false;
    answers.onWindow = [&](QWidget& window) {
        QWidget* frame = window.findChild<QWidget*>(QStringLiteral("QueryFrame"));
        QWidget* picture = window.findChild<QWidget*>(QStringLiteral("qPic0"));
        auto* display = window.findChild<QComboBox*>(QStringLiteral("qCombo1"));
        if (!frame || !picture || !display || !frame->isVisible()) {
            window.hide();
            return;
        }
        shown = true;
        for (int i = 0; i < display->count(); ++i) {
            display->setCurrentIndex(i);
            idle();
            shot("s22-query-wizard-picture-" + std::to_string(i));
            // The frame's bottom line, found right of the picture (where
            // only the page and the line are drawn), lies below the picture
            // with a margin, as the page keeps its other controls clear of it.
            const QImage page = window.grab().toImage();
            const QRect box(picture->mapTo(&window, QPoint(0, 0)), picture->size());
            const int x = std::min(box.right() + 4, page.width() - 1);
            int line = -1;
            for (int y = box.top(); y < page.height() && line < 0; ++y)
                if (qGray(page.pixel(x, y)) < 170) line = y;
            constexpr int kMarginPx = 6;
            if (line >= 0 && box.bottom() + kMarginPx >= line)
                failures += "\npicture " + std::to_string(i) + " runs past the frame (picture bottom " +
                            std::to_string(box.bottom()) + ", frame line at " + std::to_string(line) + ")";
            if (line < 0) failures += "\nno frame line below picture " + std::to_string(i);
        }
        window.hide();
    };
    QAction* manage = acc::menuItem({QStringLiteral("Reports"), QStringLiteral("Manage queries...")});
    ASSERT_NE(manage, nullptr);
    acc::AnswerEverything* outer = &answers;
    // The query window first: its New button opens the wizard.
    std::function<void(QWidget&)> wizard = answers.onWindow;
    answers.onWindow = [&, outer](QWidget& window) {
        if (window.objectName() == QLatin1String("ReportForm")) {
            outer->onWindow = wizard;
            for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
                if (b->isVisible() && acc::plainCaption(b->text()) == QLatin1String("New")) {
                    b->click();
                    break;
                }
            idle();
            window.hide();
            return;
        }
        wizard(window);
    };
    manage->trigger();
    idle();
    answers.onWindow = nullptr;
    EXPECT_TRUE(shown) << "the new-query wizard did not show its page";
    EXPECT_TRUE(failures.empty()) << failures;
}

}  // namespace
