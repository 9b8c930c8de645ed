// Acceptance checks of what the program writes and shows from export
// templates and report styles, as a user meets them: the template editor's
// Preview shows the text in a window of its own (and a web page in the
// program's page window with its letters as written), the new-template
// wizard's field list takes a Shift click as a range, and a report style's
// group header follows a changed "Group by:". See docs/acceptance.md.
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/textoutform.h"
#include "layout.h"
#include "reports/printerform.h"
#include "export/textpreview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "responder.h"
#include "steps.h"
#include "ui/htmlwindow.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

// The template editor (Tools > Export templates > the group's entry: 0 text
// files, 2 web pages) with the template named name of the Clients form
// chosen, its Preview pressed; what the preview window showed (expected when
// text is set). problems: what went otherwise.
QString previewOf(int group, const std::string& name, bool text, std::string& problems) {
    MainForm& m = acc::mainWindow();
    QString shown;
    acc::PathResponder path({"TextOutForm", kTextPreviewObjectName});
    path.expect("TextOutForm", [&](QWidget& w) {
        auto& form = static_cast<TextOutForm&>(w);
        idle();
        for (int i = 0; i < form.TmpCombo.ListCount(); ++i)
            if (form.TmpCombo.List(i).ends_with("::" + name) || form.TmpCombo.List(i) == name)
                form.TmpCombo.SetListIndex(i);
        idle();
        click(form.PreviewButt);
        idle();
        shot("s29-preview-" + std::to_string(name.size()));
        form.hide();
    });
    if (text) path.expect(kTextPreviewObjectName, [&](QWidget& w) {
        idle();
        if (auto* text = w.findChild<QPlainTextEdit*>(QLatin1String(kTextPreviewTextObjectName)))
            shown = text->toPlainText();
        shot("s29-preview-text");
        w.close();
    });
    QAction& item = m.mnuDesigner2.Item(group);
    EXPECT_TRUE(ACC_EVENTUALLY(item.isEnabled()));
    item.trigger();
    idle();
    problems = path.problems();
    return shown;
}

// The program's page window, when it is on screen.
QTextBrowser* pageWindowView() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(kHtmlWindowObjectName) && w->isVisible())
            return w->findChild<QTextBrowser*>();
    return nullptr;
}

}  // namespace

// Preview of a text template shows the text in a window (no file left to
// find, no question about a folder); of a web page, the program's page
// window with the clients' letters as written.
TEST(Accept, S29TemplatePreviewShowsTheTextInAWindow) {
    acc::mainWindow();
    std::string problems;
    const QString text = previewOf(0, "Client list", true, problems);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Clients"))) << text.toStdString();
    EXPECT_EQ(problems, "") << "(a question about the folder instead of the text?)";

    previewOf(2, "Client table", false, problems);
    EXPECT_EQ(problems, "");
    QTextBrowser* view = nullptr;
    EXPECT_TRUE(ACC_EVENTUALLY((view = pageWindowView()) != nullptr)) << "the page window did not open";
    if (view) {
        shot("s29-preview-page");
        const QString shown = view->toPlainText();
        EXPECT_TRUE(shown.contains(QStringLiteral("Clients"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QChar(0xC3))) << "UTF-8 read as single bytes: " << shown.toStdString();
    }
    uiCloseHtmlWindow();
    idle();
}

// The print window made small (640 x 420): its tool bar keeps the page
// arrows, both zoom buttons and the group button whole, side by side, and
// nothing of the window overlaps (the window keeps the least size that
// holds them).
TEST(Accept, S29PrintWindowSmallKeepsItsToolBar) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    std::string faults;
    QSize size;
    acc::PathResponder path({kPrinterFormObjectName});
    path.expect(kPrinterFormObjectName, [&](QWidget& w) {
        auto& f = static_cast<PrinterForm&>(w);
        idle();
        f.showNormal();
        f.resize(640, 420);
        idle();
        size = f.size();
        shot("s29-print-window-small");
        for (const std::string& fault : acc::layoutFaults(f)) faults += "\n" + fault;
        const std::vector<std::pair<const char*, QWidget*>> row = {
            {"<<", &f.PageButt1}, {"<", &f.PageButt2}, {">", &f.PageButt3}, {">>", &f.PageButt4},
            {"zoom in", &f.ScPlusButt}, {"zoom out", &f.ScMinusButt}, {"groups", &f.GroupButt}};
        for (size_t i = 0; i < row.size(); ++i) {
            const QRect r = row[i].second->geometry();
            if (!row[i].second->isVisible() || r.width() < 20)
                faults += std::string("\nthe button ") + row[i].first + " is not shown whole";
            if (!f.Frame4.rect().contains(r))
                faults += std::string("\nthe button ") + row[i].first + " leaves the tool bar";
            for (size_t j = i + 1; j < row.size(); ++j)
                if (r.intersected(row[j].second->geometry()).width() > 2)
                    faults += std::string("\n") + row[i].first + " and " + row[j].first + " overlap";
        }
        QTest::mouseClick(&f.CancelButt, Qt::LeftButton);
        idle();
    });
    acc::menuItem({QStringLiteral("File"), QStringLiteral("Print...")})->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(faults, "");
    EXPECT_GE(size.width(), 640);
}
