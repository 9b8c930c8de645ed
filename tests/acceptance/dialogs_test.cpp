// Acceptance checks of the program's own dialogs and messages as a user
// meets them: the script designer opens on a database (also on one without
// scripts) and a script written there is still there after reopening; the
// Help button of the sheet appearance dialog shows the help above it; the
// About window names the version and shows the program's icon; a message box
// closes with Return and is not stacked again by an event repeating under
// it; without a printer File > Print asks for a PDF file and the print
// window's Print writes it.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "actions/scriptwalk.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/help.h"
#include "dialogs/inputdlg.h"
#include "core/sysfiles.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "mainwin/printauto.h"
#include "persist/model.h"
#include "responder.h"
#include "ui/printer.h"
#include "scriptwin/scriptform.h"
#include "startup/intro.h"
#include "ui/htmlwindow.h"
#include "ui/modal.h"
#include "ui/msgbox.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

// Answers the modal windows of one path with a routine of the check; the
// run's own responder takes over again afterwards.
class Answer final : public acc::ScopedResponder {
public:
    explicit Answer(std::function<void(QWidget&)> answer) : answer_(std::move(answer)) {}
    void modalOpened(QWidget& window) override { answer_(window); }

private:
    std::function<void(QWidget&)> answer_;
};

// The menu item at a path of captions, or a failure naming the path.
QAction* item(const std::vector<QString>& path) {
    QAction* action = acc::menuItem(path);
    if (!action) ADD_FAILURE() << "no menu item " << path.back().toStdString();
    return action;
}

// The script designer from the Tools menu: it opens, a comment line typed
// into the place it shows is stored when it closes, and the designer shows
// it again after the database was closed and opened again.
void writeScriptInDesigner(const std::string& name) {
    MainForm& m = mainWindow();
    const std::string comment = "First script of " + name;
    bool opened = false;
    std::string place;
    std::vector<std::string> faults;
    {
        Answer answer([&](QWidget& window) {
            if (auto* form = qobject_cast<ScriptForm*>(&window)) {
                opened = true;
                faults = acc::layoutFaults(window);
                place = form->ScriptDesignerIDNow;
                shot("designer-" + name + "-open");
                form->mnuAdd2.Item(1).trigger();  // Add > Comment
                idle();
                shot("designer-" + name + "-written");
                QTest::mouseClick(&form->CancelButt, Qt::LeftButton);
            } else if (auto* input = qobject_cast<InputForm*>(&window)) {
                QWidget* box = input->MText.isVisible() ? static_cast<QWidget*>(&input->MText)
                                                        : static_cast<QWidget*>(&input->Text1);
                box->setFocus();
                QTest::keyClicks(box, QString::fromStdString(comment));
                QTest::mouseClick(&input->OkButt, Qt::LeftButton);
            } else {
                ADD_FAILURE() << "unexpected window " << window.objectName().toStdString();
                window.hide();
            }
        });
        item({QStringLiteral("Tools"), QString::fromStdString(txtGet(2350, 0))})->trigger();
        idle();
    }
    ASSERT_TRUE(opened) << "the script designer did not open";
    std::string faultList;
    for (const std::string& f : faults) faultList += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << "layout of the designer:" << faultList;
    ASSERT_FALSE(place.empty()) << "the designer showed no place to write in";

    // Close the database and open it again from the recent files.
    m.mnuQuit.Item(1).trigger();
    idle();
    acc::prepareMenu(*m.mnuFile);
    m.mnuRecent.Item(0).trigger();
    idle();

    int lines = -1;
    std::string shown;
    std::string firstLine;
    {
        Answer answer([&](QWidget& window) {
            if (auto* form = qobject_cast<ScriptForm*>(&window)) {
                shown = form->ScriptDesignerIDNow;
                lines = form->ScriptLineCount;
                if (!form->Lines.empty()) firstLine = form->Lines[0].text;
                shot("designer-" + name + "-reopened");
                QTest::mouseClick(&form->CancelButt, Qt::LeftButton);
            } else {
                window.hide();
            }
        });
        item({QStringLiteral("Tools"), QString::fromStdString(txtGet(2350, 0))})->trigger();
        idle();
    }
    EXPECT_EQ(shown, place) << "the designer did not come back to the script written last";
    EXPECT_EQ(lines, 1) << "the script written before reopening";
    EXPECT_NE(firstLine.find(comment), std::string::npos) << firstLine;
}

TEST(Accept, ScriptDesignerWritesAFirstScript) {
    writeScriptInDesigner("demo");
}

TEST(Accept, ScriptDesignerOnADatabaseWithoutScripts) {
    // Every script of the demo taken out, as in a new database.
    std::string all;
    ieWalkScripts("delete_script", all);
    ScriptWalkBuffer.clear();
    std::string none;
    ieWalkScripts("generate_list", none);
    ASSERT_TRUE(ScriptWalkBuffer.empty()) << "scripts left";
    writeScriptInDesigner("empty");
}

TEST(Accept, AppearanceHelpShowsTheHelpAboveTheDialog) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    bool helpShown = false;
    {
        Answer answer([&](QWidget& window) {
            if (window.objectName() == QLatin1String(kMsgBoxObjectName)) {
                ADD_FAILURE() << "a message instead of the help";
                window.hide();
                return;
            }
            const auto buttons = window.findChildren<QAbstractButton*>();
            for (QAbstractButton* b : buttons) {
                if (b->isVisible() && acc::plainCaption(b->text()) == QString::fromStdString(txtGet(5, 0))) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    idle();
                    break;
                }
            }
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QLatin1String(kHtmlWindowObjectName) && w->isVisible()) {
                    helpShown = true;
                    // Above the dialog and usable: not blocked by its modal run.
                    EXPECT_FALSE(QApplication::activeModalWidget() == &window)
                        << "the help window is blocked by the dialog";
                    shot("appearance-help");
                    w->close();
                }
            }
            idle();
            window.hide();
        });
        item({QStringLiteral("Folder"), QStringLiteral("Table sheets"), QStringLiteral("Appearance...")})->trigger();
        idle();
    }
    EXPECT_TRUE(helpShown) << "the Help button showed no help window";
}

// The menu item of the main window whose caption is part, among actions:
// the whole caption, the caption without its "...", or, for the last part
// of a path, a caption it begins ("Parse records from" names the four
// "Parse records from ..." items).
QAction* menuPart(const QList<QAction*>& actions, const QString& part, bool last) {
    for (QAction* a : actions) {
        if (a->isSeparator()) continue;
        QString caption = acc::plainCaption(a->text());
        if (caption == part) return a;
        if (caption.endsWith(QLatin1String("..."))) caption.chop(3);
        if (caption == part || (last && caption.startsWith(part + QLatin1Char(' ')))) return a;
    }
    return nullptr;
}

// Every menu path the help pages name ("<b>File &gt; Import &gt; ...</b>")
// is a path of the main window's menus: a user who follows the help finds
// the item (the parser page named a "Modify" menu the window does not have).
TEST(Accept, HelpPagesNameMenuPathsThatExist) {
    const QDir help(suHelpFolder());
    const QStringList pages = help.entryList({QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files);
    ASSERT_FALSE(pages.isEmpty()) << suHelpFolder().toStdString();
    static const QRegularExpression bold(QStringLiteral("<b>([^<]*&gt;[^<]*)</b>"));
    int paths = 0;
    for (const QString& page : pages) {
        QFile file(help.filePath(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        for (auto it = bold.globalMatch(html); it.hasNext();) {
            const QString path = it.next().captured(1).simplified();
            // The Folder menu's settings item takes its caption from the
            // kind of the folder shown: it reads so on a chart or a calendar
            // folder only.
            if (path == QLatin1String("Folder &gt; Chart settings...") ||
                path == QLatin1String("Folder &gt; Calendar settings..."))
                continue;
            const QStringList parts = path.split(QStringLiteral("&gt;"));
            QList<QAction*> actions = acc::mainWindow().menuBar()->actions();
            QAction* hit = nullptr;
            for (int i = 0; i < parts.size(); ++i) {
                hit = menuPart(actions, parts[i].trimmed(), i == parts.size() - 1);
                if (!hit) break;
                if (hit->menu()) {
                    acc::prepareMenu(*hit->menu());
                    actions = hit->menu()->actions();
                }
            }
            EXPECT_NE(hit, nullptr) << page.toStdString() << ": " << path.toStdString();
            ++paths;
        }
    }
    EXPECT_GT(paths, 0);
}

TEST(Accept, AboutNamesTheVersionAndShowsTheIcon) {
    std::string label;
    QImage icon;
    {
        Answer answer([&](QWidget& window) {
            if (auto* about = qobject_cast<IntroForm*>(&window)) {
                label = about->BuildLab.Caption();
                icon = about->Image1.Picture();
                idle();
                shot("about");
                // Return closes it.
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Return);
                idle();
                EXPECT_TRUE(ACC_EVENTUALLY(!window.isVisible())) << "Return did not close the About window";
            }
            window.hide();
        });
        item({QStringLiteral("Help"), QStringLiteral("About...")})->trigger();
        idle();
    }
    EXPECT_EQ(label.rfind("Version ", 0), 0u) << label;
    ASSERT_FALSE(icon.isNull()) << "the About window shows no icon";
    std::set<QRgb> colours;
    for (int y = 0; y < icon.height(); y += 2)
        for (int x = 0; x < icon.width(); x += 2) colours.insert(icon.pixel(x, y));
    EXPECT_GT(colours.size(), 8u) << "the icon is one flat colour";
}

TEST(Accept, MessageBoxClosesWithReturnAndShowsOnce) {
    int opened = 0;
    int answer = 0;
    const std::string text = "A message to close with Return.";
    {
        Answer responder([&](QWidget& window) {
            if (window.objectName() != QLatin1String(kMsgBoxObjectName)) {
                window.hide();
                return;
            }
            ++opened;
            idle();  // the window manager hands the new window the keyboard
            // The same message asked for again while it is open, as an event
            // repeating under the box would: it is not stacked.
            const int repeated = suMsgBox(text, vbExclamation);
            EXPECT_EQ(repeated, vbOK);
            shot("message-box");
            // The keys go where the keyboard is: the box has it at once.
            QWidget* focus = QApplication::focusWidget();
            EXPECT_NE(focus, nullptr) << "the box has no keyboard focus";
            if (focus) {
                EXPECT_EQ(focus->window(), &window) << "the keyboard is not in the box";
            }
            QTest::keyClick(focus ? focus : &window, Qt::Key_Return);
            idle();
            if (window.isVisible()) {
                ADD_FAILURE() << "Return did not close the box";
                window.hide();
            }
        });
        QTimer::singleShot(0, [&] { answer = suMsgBox(text, vbExclamation); });
        idle();
    }
    EXPECT_EQ(opened, 1) << "the box was shown more than once";
    EXPECT_EQ(answer, vbOK);
}

// Without an installed printer File > Print opens the print and preview
// window at once (no print dialog first); its Print button writes the PDF
// file proposed in the documents folder.
TEST(Accept, PrintPreviewSavesAPdf) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const QString pdf = sysSpecialFolder(kFolderDocuments) + QStringLiteral("Clients.pdf");
    QFile::remove(pdf);
    bool previewed = false;
    bool asked = false;
    {
        Answer answer([&](QWidget& window) {
            if (qobject_cast<QPrintDialog*>(&window) != nullptr) {
                asked = true;
                window.hide();
                return;
            }
            if (window.objectName() != QLatin1String("PrinterForm")) {
                window.hide();
                return;
            }
            previewed = true;
            idle();
            shot("print-preview");
            auto* print = window.findChild<QPushButton*>(QStringLiteral("PrintButt"));
            ASSERT_NE(print, nullptr) << "the print window has no Print button";
            print->click();
            idle();
            window.hide();
        });
        item({QStringLiteral("File"), QStringLiteral("Print...")})->trigger();
        idle();
    }
    EXPECT_FALSE(asked) << "a print dialog came before the print window";
    EXPECT_TRUE(previewed) << "File > Print showed no print window";
    EXPECT_TRUE(QFileInfo(pdf).isFile()) << "no PDF written";
    EXPECT_GT(QFileInfo(pdf).size(), 1000) << "the PDF is empty";
    prnCurrentPrinter().setOutputFileName(QString());
}

}  // namespace
