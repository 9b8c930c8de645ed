// Acceptance check of the please-wait panel's text as a user reads it: a
// long run (a text-file parser making one client a line on 400,000 lines)
// shows the panel; its text ("... 14% done. Please wait...") is shown
// whole on one line, from its first letter, beside the bar and inside the
// panel. Cancel then ends the run. See docs/acceptance.md.
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <string>

#include "dialogs/selectfield.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"
#include "persist/model.h"
#include "responder.h"
#include "steps.h"
#include "ui/uitext.h"

namespace {

using acc::idle;
using acc::shot;

// What the panel showed the first time its text held a percentage.
struct PanelSeen {
    bool seen = false;
    QString text;          // the label's text
    int textWidth = 0;     // the width the text needs in the label's font
    QRect label;           // the label's place in the panel
    QRect bar;             // the bar's place in the panel
    int panelWidth = 0;
    int lineHeight = 0;    // the height of one line of the label's font
};

TEST(Accept, ProgressPanelTextShownWhole) {
    MainForm& m = acc::mainWindow();
    constexpr int kLines = 400000;
    const QString file = acc::runPaths().home + "/progress-clients.txt";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        std::string all;
        for (int i = 0; i < kLines; ++i) all += "Name: Progress " + std::to_string(i) + "\n";
        f.write(all.data(), static_cast<qint64>(all.size()));
    }
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_TRUE(acc::addOneClientALineParser());
    QAction* item = acc::menuItem(
        {QStringLiteral("File"), QStringLiteral("Import"), QStringLiteral("Parse records from Text file...")});
    ASSERT_NE(item, nullptr);

    // Looks at the panel while the run lets the window's events run; once
    // its text shows a percentage it is read, and Cancel ends the run.
    PanelSeen seen;
    bool cancelled = false;
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, [&] {
        const Label& label = m.PleaseWaitText;
        if (!seen.seen && m.PleaseWaitPic.isVisible() && label.isVisible() && label.text().contains(QLatin1Char('%'))) {
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
            seen.seen = true;
            seen.text = label.text();
            const QFontMetrics metrics(label.font());
            seen.textWidth = metrics.horizontalAdvance(seen.text);
            seen.lineHeight = metrics.height();
            seen.label = label.geometry();
            seen.bar = m.PleaseWaitBar->geometry();
            seen.panelWidth = m.PleaseWaitPic.width();
            shot("progress-text-panel");
        }
        QPushButton* b = mwPleaseWait().cancelButton();
        if (seen.seen && !cancelled && b != nullptr && b->isVisible() && b->isEnabled()) {
            QTest::mouseClick(b, Qt::LeftButton);
            cancelled = true;
        }
    });
    look.start();
    {
        acc::PathResponder path({"SelectFieldForm"});
        path.expect("SelectFieldForm", [](QWidget& w) {
            auto& f = static_cast<SelectFieldForm&>(w);
            idle();
            QTreeWidgetItem* row = f.lv1.topLevelItem(0);
            ASSERT_NE(row, nullptr);
            QTest::mouseClick(f.lv1.viewport(), Qt::LeftButton, {}, f.lv1.visualItemRect(row).center());
            idle();
            QTest::mouseClick(&f.OkButt, Qt::LeftButton);
        });
        acc::typeFileName(path, file);
        // The cancelled run says so in one message.
        path.expect("kzmMessageBox", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Return); });
        item->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    look.stop();
    ASSERT_TRUE(seen.seen) << "the panel never showed a percentage during the run";
    EXPECT_TRUE(seen.text.contains(QStringLiteral("% done."))) << seen.text.toStdString();
    // Whole: as wide as the text needs, on one line, its left edge in the
    // panel and the right one too, and the bar beside it, not over it.
    EXPECT_GE(seen.label.width(), seen.textWidth) << "the text is cut: " << seen.text.toStdString();
    EXPECT_GE(seen.label.height(), seen.lineHeight) << "the text's line is cut in height";
    EXPECT_GE(seen.label.left(), 0);
    EXPECT_LE(seen.label.right(), seen.panelWidth - 1);
    EXPECT_FALSE(seen.label.intersects(seen.bar)) << "the bar covers part of the text";
    EXPECT_TRUE(cancelled) << "the run offered no Cancel";
}

}  // namespace
