// Acceptance checks of the text export as a new user meets it:
// - a mail template's properties describe its attached files readably
//   (nothing when it has none, never a raw "Mask ''");
// - Import/export > Export > Spreadsheets on the Clients folder, with no
//   spreadsheet template yet, makes one with the wizard (all fields) and
//   runs it: the proposed file ends in ".csv", the file holds a header row
//   and one line per record, in UTF-8; the template is still a spreadsheet
//   after File > Close and reopening;
// - a web page made with the wizard's HTML table declares UTF-8 and is
//   written in it ("Lumière" as the bytes C3 A8).
// See docs/acceptance.md.
#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/partext.h"
#include "core/textable.h"
#include "export/newtemplatepage.h"
#include "export/runpage.h"
#include "export/templates.h"
#include "export/textoutform.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "props/optionsform.h"
#include "records/paramtexts.h"
#include "responder.h"
#include "steps.h"
#include "ui/dialogs.h"
#include "ui/picklists.h"
#include "ui/urlopen.h"
#include "wizards/wizform.h"

namespace {

using acc::idle;
using acc::shot;

int32_t clientsForm() {
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == "Clients") return i;
    return -1;
}

std::string fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<missing>");
}

std::string layoutText(QWidget& w, const char* where) {
    const std::vector<std::string> found = acc::layoutFaults(w);
    return found.empty() ? std::string() : acc::describeFaults(where, found);
}

// ---- The mail template's attached files.

constexpr const char* kMailName = "Greeting by mail";

TextOutTemplate* mailTemplate() {
    const int32_t fi = clientsForm();
    if (fi < 0) return nullptr;
    for (TextOutTemplate& t : FormsTable[static_cast<size_t>(fi)].templates)
        if (t.name == kMailName) return &t;
    return nullptr;
}

TEST(Accept, W6ExportMailAttachedFilesReadable) {
    MainForm& m = acc::mainWindow();
    idle();
    const int32_t fi = clientsForm();
    ASSERT_GT(fi, 0);
    ASSERT_TRUE(toAddTemplate(fi, 7));
    FormRec& form = FormsTable[static_cast<size_t>(fi)];
    form.templates[static_cast<size_t>(form.templateCount - 1)].name = kMailName;

    const std::string sep = fileSetSeparator();
    struct Case {
        const char* what;
        std::string fileset;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"no attached files", "", ""},
        {"the current record's files", "-" + sep + "current_rec" + sep + sep + "*", "Current Record"},
        {"a mask", "-" + sep + "current_rec" + sep + sep + "*.pdf", "Mask '*.pdf', Current Record"},
    };
    for (const Case& c : cases) {
        TextOutTemplate* t = mailTemplate();
        ASSERT_NE(t, nullptr);
        ParSet(t->settings, "fileset", c.fileset);
        std::string shown = "<not opened>", faults;
        acc::PathResponder path({"TextOutForm"});
        path.expect("TextOutForm", [&](QWidget& w) {
            auto& editor = static_cast<TextOutForm&>(w);
            idle();
            bool found = false;
            for (int i = 0; i < editor.TmpCombo.ListCount() && !found; ++i) {
                if (editor.TmpCombo.List(i).ends_with(std::string("::") + kMailName)) {
                    editor.TmpCombo.SetListIndex(i);
                    found = true;
                }
            }
            idle();
            if (!found) faults += "the editor does not list the template; ";
            else QTest::mouseClick(editor.toButt[1], Qt::LeftButton);
            idle();
            QTest::mouseClick(&editor.OkButt, Qt::LeftButton);
        });
        path.expect("OptionsForm", [&](QWidget& w) {
            auto& f = static_cast<OptionsForm&>(w);
            idle();
            f.MainTab.SetSelectedKey("to_props");
            idle();
            shown = f.toLab[2]->isVisible() ? f.toLab[2]->text().toStdString() : std::string();
            shot(std::string("w6-export-mail-files-") + (c.fileset.empty() ? "none" : "set"));
            faults += layoutText(w, "template properties");
            QTest::mouseClick(&f.CancelButt, Qt::LeftButton);
        });
        m.mnuDesigner2.Item(1).trigger();
        idle();
        EXPECT_EQ(path.problems(), "") << c.what;
        EXPECT_EQ(faults, "") << c.what;
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_EQ(shown.find("Mask ''"), std::string::npos) << c.what;
    }
}

// ---- Templates made with the wizard and run.

// Opens the export menu's entry of group and makes a template "Client list"
// with the wizard from its (only or named) preset with all of the Clients
// fields: with no template of the group yet, by answering "make one now?"
// with Yes; else with the run window's New template button. Then runs it
// over the folder's records into target, the save dialog's proposal ending
// in ext. Returns the faults seen.
std::string makeAndRun(int16_t group, const std::string& preset, const QString& target, const QString& ext,
                       const std::string& shotPrefix, bool noTemplateYet) {
    MainForm& m = acc::mainWindow();
    if (!acc::selectFolder(QStringLiteral("Clients"))) return "no Clients folder";
    idle();
    std::vector<QString> opened;
    uiSetUrlOpener([&opened](const QUrl& url) {
        opened.push_back(url.toLocalFile());
        return true;
    });
    std::string failures;
    acc::PathResponder path;
    // The new-template wizard: all fields, the preset, the name.
    const auto makeTemplate = [&](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        auto& page = *dynamic_cast<NewTemplatePage*>(wiz.Page());
        idle();
        QTest::mouseClick(&wiz.UseWizOpt[1], Qt::LeftButton);
        idle();
        QTest::mouseClick(&wiz.NextButt, Qt::LeftButton);
        idle();
        if (page.FFCombo.Text() != "Clients") failures += "\nthe fields step shows " + page.FFCombo.Text();
        for (int i = 0; i < page.FFList.ListCount(); ++i) page.FFList.item(i)->setSelected(true);
        shot(shotPrefix + "-fields");
        QTest::mouseClick(&wiz.NextButt, Qt::LeftButton);
        idle();
        if (!preset.empty() && page.NewTOCombo.isVisible()) page.NewTOCombo.SetText(preset);
        page.newTOText[0].selectAll();
        QTest::keyClicks(&page.newTOText[0], "Client list");
        idle();
        shot(shotPrefix + "-last-step");
        failures += layoutText(w, "new template wizard");
        QTest::mouseClick(&wiz.FinButt, Qt::LeftButton);
    };
    if (noTemplateYet) {
        acc::pressButton(path, QStringLiteral("Yes"), shotPrefix + "-make-one");
        path.expect(kWizardObjectName, makeTemplate);
    }
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        ExportRunPage& page = dynamic_cast<ExportRunWizard*>(wiz.Page())->page;
        idle();
        if (!glSelectByItemData(page.toCombo[0], kSetCurrentFolder)) failures += "\nno folder source";
        idle();
        if (!noTemplateYet) {
            // The run window's New template button.
            QTest::mouseClick(&page.toButton[1], Qt::LeftButton);
            idle();
        }
        std::string listed;
        for (int i = 0; i < page.toCombo[2].ListCount(); ++i) listed += page.toCombo[2].List(i) + "; ";
        const int at = page.toCombo[2].ListIndex();
        if (at < 0 || page.toCombo[2].List(at) != "Clients::Client list") failures += "\nthe chosen template is not the new one";
        if (noTemplateYet && listed != "Clients::Client list; ") failures += "\nthe template list holds " + listed;
        QTest::mouseClick(&page.toButton[2], Qt::LeftButton);
        idle();
        shot(shotPrefix + "-run");
        if (QString::fromStdString(page.toText.Tag) != target) failures += "\nthe output file is " + page.toText.Tag;
        QTest::mouseClick(&wiz.FinButt, Qt::LeftButton);
        idle();
        QTest::mouseClick(&wiz.CancelButt, Qt::LeftButton);
    });
    if (!noTemplateYet) path.expect(kWizardObjectName, makeTemplate);
    acc::typeFileName(path, target, shotPrefix + "-save-dialog", kSaveDialogObjectName, {}, ext);
    m.mnuEx2.Item(2 + group).trigger();
    idle();
    uiSetUrlOpener({});
    failures += path.problems().empty() ? std::string() : "\n" + path.problems();
    if (opened.size() != 1 || opened[0] != target) failures += "\nthe written file was not opened";
    return failures;
}

TEST(Accept, W6ExportSpreadsheetWizardWritesCsv) {
    acc::mainWindow();
    QTemporaryDir out;
    const QString target = out.filePath("clients.csv");
    EXPECT_EQ(makeAndRun(kSpreadsheetGroup, "", target, QStringLiteral(".csv"), "w6-export-csv", true), "");
    const std::string bytes = fileBytes(target);
    EXPECT_EQ(bytes.rfind("Name,", 0), 0u) << "a header row of the field names: " << bytes;
    // One line per record, each ending in CR LF, values separated by ",".
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> v;
        size_t start = 0, end;
        while ((end = bytes.find("\r\n", start)) != std::string::npos) {
            v.push_back(bytes.substr(start, end - start));
            start = end + 2;
        }
        if (start < bytes.size()) v.push_back("<no line end>" + bytes.substr(start));
        return v;
    }();
    ASSERT_EQ(lines.size(), 4u) << bytes;
    // A value holding the separator is quoted.
    EXPECT_EQ(lines[1],
              "Nordlicht GmbH,Anna Weber,office@nordlicht.example,Germany,Yes,\"Technical manuals, every month.\"");
    EXPECT_EQ(lines[2].rfind("Atelier Lumi\xC3\xA8re,", 0), 0u) << "UTF-8: " << lines[2];
    EXPECT_EQ(lines[3].rfind("Sol y Mar S.L.,", 0), 0u) << lines[3];

    // Saved and opened again: the template is still listed as a spreadsheet.
    ASSERT_TRUE(acc::reopenDatabase());
    const int32_t fi = clientsForm();
    ASSERT_GT(fi, 0);
    const FormRec& form = FormsTable[static_cast<size_t>(fi)];
    const TextOutTemplate& t = form.templates[static_cast<size_t>(form.templateCount - 1)];
    EXPECT_EQ(t.name, "Client list");
    EXPECT_TRUE(toTemplateInGroup(t, kSpreadsheetGroup));
    EXPECT_EQ(ParGet(t.settings, "ext"), "csv");
}

TEST(Accept, W6ExportWebPageIsUtf8) {
    acc::mainWindow();
    QTemporaryDir out;
    const QString target = out.filePath("clients.html");
    EXPECT_EQ(makeAndRun(2, "HTML table", target, QStringLiteral(".html"), "w6-export-html", false), "");
    const std::string bytes = fileBytes(target);
    EXPECT_NE(bytes.find("<meta charset=\"utf-8\">"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("Atelier Lumi\xC3\xA8re"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("Lumi\xE8re"), std::string::npos) << "no Latin-1 byte";
}

// Export > Other with a word-processor document: with no template of the
// group yet, Yes to making one, an empty "Document" template; the
// run proposes ".odt", saves the chosen file (not a temporary one) and,
// with no program for the kind, names the file's full path and opens its
// folder on Yes.
TEST(Accept, W6ExportDocumentSavedWhereChosen) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QTemporaryDir out;
    const QString target = out.filePath("letters.odt");
    std::vector<QString> asked;
    uiSetUrlOpener([&asked](const QUrl& url) {
        asked.push_back(url.toLocalFile());
        return asked.size() > 1;  // no program for the document; the folder opens
    });
    std::string failures, message;
    acc::PathResponder path;
    acc::pressButton(path, QStringLiteral("Yes"), "w6-export-doc-make-one");
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        auto& page = *dynamic_cast<NewTemplatePage*>(wiz.Page());
        idle();
        QTest::mouseClick(&wiz.UseWizOpt[0], Qt::LeftButton);
        idle();
        QTest::mouseClick(&wiz.NextButt, Qt::LeftButton);
        idle();
        if (page.NewTOCombo.isVisible()) page.NewTOCombo.SetText("Document");
        page.toNoWizFormsCombo.SetText("Clients");
        page.newTOText[0].selectAll();
        QTest::keyClicks(&page.newTOText[0], "Letters");
        shot("w6-export-doc-style");
        QTest::mouseClick(&wiz.FinButt, Qt::LeftButton);
    });
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        ExportRunPage& page = dynamic_cast<ExportRunWizard*>(wiz.Page())->page;
        idle();
        if (!glSelectByItemData(page.toCombo[0], kSetCurrentFolder)) failures += "\nno folder source";
        idle();
        const int at = page.toCombo[2].ListIndex();
        if (at < 0 || page.toCombo[2].List(at) != "Clients::Letters") failures += "\nthe new template is not chosen";
        if (!page.toText.isVisible()) failures += "\nno output file box for a document";
        QTest::mouseClick(&page.toButton[2], Qt::LeftButton);
        idle();
        shot("w6-export-doc-run");
        if (QString::fromStdString(page.toText.Tag) != target) failures += "\nthe output file is " + page.toText.Tag;
        QTest::mouseClick(&wiz.FinButt, Qt::LeftButton);
        idle();
        QTest::mouseClick(&wiz.CancelButt, Qt::LeftButton);
    });
    acc::typeFileName(path, target, "w6-export-doc-save", kSaveDialogObjectName, {}, QStringLiteral(".odt"));
    path.expect("kzmMessageBox", [&](QWidget& w) {
        for (const QLabel* l : w.findChildren<QLabel*>()) message += l->text().toStdString() + "\n";
        shot("w6-export-doc-not-opened");
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
            if (b->text().remove('&') == QStringLiteral("Yes")) {
                acc::click(*b);
                break;
            }
    });
    m.mnuEx2.Item(2 + 4).trigger();
    idle();
    uiSetUrlOpener({});
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(failures, "");
    EXPECT_EQ(fileBytes(target).rfind("PK", 0), 0u) << "an ODF document at the chosen path";
    EXPECT_NE(message.find(QDir::toNativeSeparators(target).toStdString()), std::string::npos) << message;
    EXPECT_NE(message.find("Open the folder"), std::string::npos) << message;
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], target);
    EXPECT_EQ(QDir(asked[1]), QDir(out.path()));
}

}  // namespace
