// Scripted user steps shared by the acceptance checks (see steps.h).
#include "steps.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "core/toolbar.h"
#include "dialogs/selectfield.h"
#include "forms/selectroot.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "mainwin/toolbars.h"
#include "persist/dbclose.h"
#include "ui/dialogs.h"
#include "ui/geometry.h"
#include "views/viewstate.h"

namespace acc {

void click(QWidget& w, int settleMs) {
    QTest::mouseClick(&w, Qt::LeftButton);
    settle(settleMs);
}

void typeFileName(PathResponder& path, const QString& file, const std::string& shotName, const char* dialog,
                  const QString& nameFilter, const QString& proposedEnd) {
    path.expect(dialog ? dialog : kOpenDialogObjectName, [file, shotName, nameFilter, proposedEnd](QWidget& w) {
        auto& d = static_cast<QFileDialog&>(w);
        if (!nameFilter.isEmpty())
            for (const QString& f : d.nameFilters())
                if (f.endsWith(nameFilter)) d.selectNameFilter(f);
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr) << "the file dialog has no name box";
        if (!proposedEnd.isEmpty()) {
            EXPECT_TRUE(name->text().endsWith(proposedEnd)) << "the dialog proposes " << name->text().toStdString();
        }
        name->setFocus();
        // A proposed name is typed over.
        name->selectAll();
        QTest::keyClicks(name, file);
        settle(100);
        if (!shotName.empty()) shot(shotName);
        static_cast<QDialog&>(d).accept();
    });
}

void pressButton(PathResponder& path, const QString& caption, const std::string& shotName) {
    path.expect("kzmMessageBox", [caption, shotName](QWidget& w) {
        if (!shotName.empty()) shot(shotName);
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
            if (b->text().remove('&') == caption) {
                click(*b);
                return;
            }
        ADD_FAILURE() << "the message box has no button " << caption.toStdString();
    });
}

void pickFolder(PathResponder& path, const std::string& name, const std::string& shotName) {
    path.expect("SelectRootForm", [name, shotName](QWidget& w) {
        auto& chooser = static_cast<SelectRootForm&>(w);
        settle(200);
        for (int i = 1; i <= chooser.RootList.NodeCount(); ++i)
            if (TreeNode node = chooser.RootList.NodeAt(i); node.Text().starts_with(name)) {
                chooser.FolderClick(node);
                break;
            }
        settle(100);
        if (!shotName.empty()) shot(shotName);
        click(chooser.OkButt);
    });
}

void pickKey(PathResponder& path, const std::string& key, const std::string& shotName) {
    path.expect("SelectFieldForm", [key, shotName](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        settle(150);
        f.lv1.Select(f.lv1.IndexOfKey(key));
        settle(100);
        if (!shotName.empty()) shot(shotName);
        click(f.OkButt);
    });
}

QPoint addToolbarButton(const std::string& caption, const std::string& line) {
    ToolbarRec& bar = UserToolbars[0];
    ToolbarButton button;
    button.caption = caption;
    button.action = line;
    const auto at = static_cast<size_t>(bar.count);
    bar.buttons[at] = button;
    ++bar.count;
    mwDrawUserToolbar(0);
    settle(200);
    const ToolbarPlace place = ToolbarButtonPlace[0][at];
    if (place.width <= 0) return {};
    return {uiTwipsToPx(place.left + place.width / 2), mainWindow().ubPic[0].height() / 2};
}

void clickToolbarButton(QPoint centre, int settleMs) {
    PicBox& strip = mainWindow().ubPic[0];
    QTest::mouseMove(&strip, centre);
    settle(100);
    QTest::mouseClick(&strip, Qt::LeftButton, {}, centre);
    settle(settleMs);
}

bool reopenDatabase() {
    MainForm& m = mainWindow();
    m.mnuQuit.Item(1).trigger();
    settle(500);
    if (!NoDatabaseOpen) return false;
    prepareMenu(*m.mnuFile);
    m.mnuRecent.Item(0).trigger();
    settle(900);
    return !NoDatabaseOpen;
}

}  // namespace acc
