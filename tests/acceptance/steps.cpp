// Scripted user steps shared by the acceptance checks (see steps.h).
#include "steps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/partext.h"
#include "dialogs/help.h"
#include "ui/htmlview.h"
#include "ui/htmlwindow.h"
#include "core/toolbar.h"
#include "dialogs/selectfield.h"
#include "forms/selectroot.h"
#include "harness.h"
#include "import/importpage.h"
#include "mainwin/mainform.h"
#include "mainwin/toolbars.h"
#include "parsers/parserdefs.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/storelib.h"
#include "queries/findform.h"
#include "ui/dialogs.h"
#include "ui/geometry.h"
#include "views/viewstate.h"
#include "wizards/wizform.h"

namespace acc {

void click(QWidget& w, int settleMs, const std::source_location& at) {
    // A user clicks what can be pressed: the click waits for that state (the
    // program may enable a control after work of its own), and a control
    // that stays greyed fails the check at the line that clicked it.
    if (!waitFor([&w] { return w.isEnabled(); }, 5000, at))
        ADD_FAILURE_AT(at.file_name(), static_cast<int>(at.line()))
            << "expected " << w.metaObject()->className() << " \"" << w.objectName().toStdString()
            << "\" enabled before the click; seen: greyed";
    QTest::mouseClick(&w, Qt::LeftButton);
    settle(settleMs);
}

void clickGreyed(QWidget& w, int settleMs) {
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

void readMessage(PathResponder& path, std::string& text, const std::string& shotName) {
    path.expect("kzmMessageBox", [&text, shotName](QWidget& w) {
        auto& box = static_cast<QMessageBox&>(w);
        text = box.text().toStdString();
        if (!shotName.empty()) shot(shotName);
        box.button(QMessageBox::Ok)->click();
    });
}

void onImportPage(PathResponder& path, const std::function<void(ImportPage&)>& work) {
    path.expect(kWizardObjectName, [work](QWidget& w) {
        auto& wizard = static_cast<WizardForm&>(w);
        ImportPage& page = ieImportPage();
        settle(200);
        click(page.ImportButt[0]);
        settle(300);
        work(page);
        click(wizard.FinButt);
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

bool addOneClientALineParser() {
    const int32_t formId = FormsTable[1].id;
    std::string def;
    psDefaults(def, formId);
    ParSet(def, "name", "One client a line");
    ParSet(def, "src_type", "2");
    psFieldAdd(def, suFieldIdByName(1, "Name"), "Name: ", "");
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"new_rec", "1"}, {"sep", "1"}, {"sep_text", "[BR]"}, {"src_ask", "1"}})
        ParSet(def, key, value);
    return psAdd(formId, def);
}

bool growFolderCopies(int32_t folderId, int32_t count) {
    FolderRec folder;
    neLoadFolderRaw(folderId, folder);
    if (folder.recordCount < 1) return false;
    const StrovaneApi* api = strovaneApi();
    int32_t source = folder.recordIds[0], ok = 0, size = 0;
    api->ffReadElBegin(&source, &ok);
    api->ffReadElSize(&size);
    std::string content(static_cast<size_t>(std::max(size, 0)), '\0');
    int32_t n = size;
    if (ok == 1 && size > 8) api->ffInArr(content.data(), &n);
    api->ffReadElEnd();
    if (ok != 1 || size <= 8) return false;
    api->ffBatchBegin();
    std::vector<int32_t> made;
    made.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        api->ffCreateElBegin();
        n = size;
        api->ffOutArr(content.data(), &n);
        int32_t id = 0;
        api->ffCreateElEnd(&id);
        if (id <= 0) break;
        // The record names its own id after the type word.
        std::memcpy(content.data() + 4, &id, 4);
        api->ffUpdateElBegin();
        n = size;
        api->ffOutArr(content.data(), &n);
        api->ffUpdateElEnd(&id);
        made.push_back(id);
    }
    folder.recordIds.resize(static_cast<size_t>(folder.recordCount));
    folder.recordIds.insert(folder.recordIds.end(), made.begin(), made.end());
    folder.recordCount = static_cast<int32_t>(folder.recordIds.size());
    neSaveFolder(folderId, folder, true);
    api->ffBatchEnd();
    return static_cast<int32_t>(made.size()) == count;
}

FindForm* searchFromFindWindow(const QString& what, int settleMs) {
    QAction* find = menuItem({QStringLiteral("Folder"), QStringLiteral("Find...")});
    if (!find) return nullptr;
    find->trigger();
    settle(400);
    FindForm& f = qrFindForm();
    if (!f.isVisible()) return nullptr;
    f.WhatText.setFocus();
    f.WhatText.selectAll();
    QTest::keyClicks(&f.WhatText, what);
    click(f.StartButt);
    settle(settleMs);
    return &f;
}

void tickReplace(FindForm& f, const QString& with) {
    QTest::mouseClick(&f.ReplaceCheck, Qt::LeftButton, {}, QPoint(8, f.ReplaceCheck.height() / 2));
    settle(200);
    f.ReplaceText.setFocus();
    QTest::keyClicks(&f.ReplaceText, with);
}

// The text of a help page as the program's help window shows it, with runs
// of white space made one blank; the window is closed again.
std::string helpPageText(const std::string& topic) {
    suShowHelp(topic);
    QWidget* help = nullptr;
    const auto shown = [&help] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(kHtmlWindowObjectName) && w->isVisible()) help = w;
        return help != nullptr;
    };
    if (!ACC_EVENTUALLY(shown())) return "(no help window)";
    settle(300);
    const HtmlView* view = help->findChild<HtmlView*>();
    const std::string text = view ? view->toPlainText().simplified().toStdString() : std::string("(no page)");
    help->close();
    settle(200);
    return text;
}

}  // namespace acc
