// Scripted user steps shared by the acceptance checks (see steps.h).
#include "steps.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "dialogs/selectfield.h"
#include "forms/selectroot.h"
#include "harness.h"
#include "ui/dialogs.h"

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

}  // namespace acc
