// The modal runner, the message-box presenter and the file and font dialogs,
// answered through the harness's scripted responders.
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTreeView>
#include <QFontDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/modal.h"
#include "ui/msgbox.h"
#include "ui_harness.h"

namespace {

// A small dialog as a window Part would write it.
class NameDialog : public QDialog {
public:
    // Both controls are members and also children of the dialog. Members are destroyed before the
    // QDialog base, so each takes itself off the child list before the base would delete what is
    // left there.
    NameDialog() : NameBox(this), OkButton(this) {
        // Scripts find the window by this object name, and the harness puts it in its failure
        // texts. Changing it breaks each test below that names "NameDialog".
        setObjectName(QStringLiteral("NameDialog"));
        OkButton.SetCaption("OK");
        QObject::connect(&OkButton, &CommandButton::Click, this, [this] {
            // The text is stored before the window hides, so a caller that reads Answer after
            // uiShowModal returns gets it. Closed in some other way, the dialog leaves Answer
            // empty.
            Answer = NameBox.Text();
            hide();  // hiding ends the modal run; the window stays loaded
        });
    }
    TextBox NameBox;
    CommandButton OkButton;
    std::string Answer;
};

// Everything happens inside uiShowModal: it opens the dialog, the harness hands it to the
// responder, the press hides it and the call returns. The checks after the call can therefore look
// at plain locals.
TEST(ModalRunner, AScriptedAnswerRunsInsideTheModalRun) {
    kzmtest::ScriptedModals modals;
    int depthInside = 0;
    // The responder is stored now and run later, so depthInside is captured by reference and has
    // to outlive the modal run.
    modals.expect("NameDialog", [&depthInside](QWidget& w) {
        depthInside = uiModalDepth();
        // An unchecked cast that holds because the script is matched by object name, and the one
        // window here with this name is a NameDialog.
        auto& dlg = static_cast<NameDialog&>(w);
        dlg.NameBox.SetText("Smith");
        dlg.OkButton.Press();
    });
    NameDialog dlg;
    uiShowModal(dlg);
    EXPECT_EQ(dlg.Answer, "Smith");
    EXPECT_EQ(depthInside, 1);
    // The depth was 1 inside the run and must be back at 0, or the next modal window would count
    // itself as nested.
    EXPECT_EQ(uiModalDepth(), 0);
    EXPECT_FALSE(dlg.isVisible());
    modals.verifyAllConsumed();
}

TEST(ModalRunner, HidingTheWindowFromAnywhereEndsTheRun) {
    kzmtest::ScriptedModals modals;
    NameDialog dlg;
    // The responder leaves the window running; a timer of the program hides it.
    modals.expect("NameDialog", [](QWidget& w) {
        // A zero timer fires once control is back in an event loop, so the window is still visible
        // when the responder returns; that is what the expected failure reports. With w as context
        // the timer is dropped if the window is destroyed first.
        QTimer::singleShot(0, &w, [&w] { w.hide(); });
        w.setProperty("leftRunning", true);
    });
    // The macro passes when the statement raises exactly one non-fatal failure containing this
    // text, so a run without a complaint from the harness fails the test.
    EXPECT_NONFATAL_FAILURE(uiShowModal(dlg), "left the window open");
    EXPECT_FALSE(dlg.isVisible());
}

TEST(ModalRunner, AnUnscriptedWindowFailsTheTestAndIsClosed) {
    NameDialog dlg;
    // The run's strict responder is in charge here.
    EXPECT_NONFATAL_FAILURE(uiShowModal(dlg), "unscripted modal window: NameDialog");
    // The window has to be hidden even though nobody answered it, since a modal run left open
    // would block the whole test program.
    EXPECT_FALSE(dlg.isVisible());
}

TEST(ModalRunner, AWindowOfAnotherNameThanScriptedFails) {
    kzmtest::ScriptedModals modals;
    // This responder never runs, because the window that opens carries another name. Its script
    // therefore stays in the queue for the last check.
    modals.expect("OtherDialog", [](QWidget& w) { w.hide(); });
    NameDialog dlg;
    EXPECT_NONFATAL_FAILURE(uiShowModal(dlg), "unscripted modal window");
    // Two failures come from one mismatch: the window that opened had no script, and the script
    // had no window. Each needs its own wrapper, since the macro accepts a single failure at a
    // time.
    EXPECT_NONFATAL_FAILURE(modals.verifyAllConsumed(), "never opened: OtherDialog");
}

TEST(MessageBoxPresenter, StyleBitsGiveButtonsDefaultAndIcon) {
    // One style number and the plan expected from it. An escape of 0 means that no button answers
    // for closing the box, and an icon of 0 means that none is shown.
    struct Case {
        int style;
        std::vector<int> answers;
        int def;
        int escape;
        int icon;
    };
    for (const Case& c : {
             // The less obvious rows: vbYesNo with vbDefaultButton3 asks for a third button where
             // there are two, so the default falls back to the first, vbYes. Abort/Retry/Ignore
             // and Yes/No have no Cancel, so their escape is 0, while a lone OK is its own escape.
             // Style 7 gives a plain OK box.
             Case{vbOKOnly, {vbOK}, vbOK, vbOK, 0},
             Case{vbOKCancel | vbQuestion, {vbOK, vbCancel}, vbOK, vbCancel, vbQuestion},
             Case{vbAbortRetryIgnore | vbDefaultButton3, {vbAbort, vbRetry, vbIgnore}, vbIgnore, 0, 0},
             Case{vbYesNoCancel | vbDefaultButton2 | vbExclamation, {vbYes, vbNo, vbCancel}, vbNo,
                  vbCancel, vbExclamation},
             Case{vbYesNo | vbCritical | vbDefaultButton3, {vbYes, vbNo}, vbYes, 0, vbCritical},
             Case{vbRetryCancel | vbInformation, {vbRetry, vbCancel}, vbRetry, vbCancel, vbInformation},
             Case{7, {vbOK}, vbOK, vbOK, 0},
         }) {
        MsgBoxPlan plan = uiMsgBoxPlan(c.style);
        // Comparing the vectors checks the order of the buttons as well as which ones there are.
        // The style is printed because all rows share these lines.
        EXPECT_EQ(plan.answers, c.answers) << c.style;
        EXPECT_EQ(plan.defaultAnswer, c.def) << c.style;
        EXPECT_EQ(plan.escapeAnswer, c.escape) << c.style;
        EXPECT_EQ(plan.icon, c.icon) << c.style;
    }
}

TEST(MessageBoxPresenter, AnswersWithTheCodeOfThePressedButton) {
    kzmtest::ScriptedModals modals;
    UiMessageBox presenter;
    // Each scripted answer must be a button of the style its box is opened with: vbNo belongs to
    // vbYesNoCancel, vbRetry to vbAbortRetryIgnore.
    modals.expectMessage("Save the changes?", vbNo);
    modals.expectMessage("Try again?", vbRetry);
    EXPECT_EQ(presenter.msgBox("Save the changes?", vbYesNoCancel, "Title", false), vbNo);
    EXPECT_EQ(presenter.msgBox("Try again?", vbAbortRetryIgnore, "", false), vbRetry);
    modals.verifyAllConsumed();
}

TEST(MessageBoxPresenter, ABoxClosedWithoutAButtonAnswersEscapeOrDefault) {
    kzmtest::ScriptedModals modals;
    UiMessageBox presenter;
    // Hides the box without pressing anything, as when a user closes the window, so the presenter
    // has to work out the answer from the style.
    auto closeIt = [](QWidget& w) { w.hide(); };
    modals.expect(kMsgBoxObjectName, closeIt);
    modals.expect(kMsgBoxObjectName, closeIt);
    // This style has a Cancel button, so closing answers vbCancel.
    EXPECT_EQ(presenter.msgBox("x", vbYesNoCancel, "", false), vbCancel);
    // Yes/No has no escape answer, so closing falls back to the default button. vbDefaultButton2
    // makes that the second one, vbNo.
    EXPECT_EQ(presenter.msgBox("y", vbYesNo | vbDefaultButton2, "", false), vbNo);
}

// An event repeating under an open box (a timer, a repaint) asks for the
// same box again: it is not stacked, the repeat gets the closing answer; a
// different box still shows, and the same one shows again once closed.
TEST(MessageBoxPresenter, TheSameBoxIsNotStackedWhileItIsOpen) {
    kzmtest::ScriptedModals modals;
    UiMessageBox presenter;
    // Both start at -1, which is no button's code, so the checks at the end also show that the two
    // nested calls were made.
    int repeat = -1;
    int other = -1;
    // The responder runs while the first box is still open, so the two msgBox calls in it are
    // nested in the outer one, as calls from a timer would be.
    modals.expect(kMsgBoxObjectName, [&](QWidget& w) {
        // Return presses the default button, which holds the focus.
        auto* box = qobject_cast<QMessageBox*>(&w);
        // A failed ASSERT leaves the responder only; the test function itself goes on.
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->focusWidget(), box->defaultButton());
        // Same text and style as the open box, so no new window appears and no script is used up.
        // The answer is what closing an OK box gives, vbOK.
        repeat = presenter.msgBox("Disk full.", vbOKOnly | vbExclamation, "", false);
        other = presenter.msgBox("Another message.", vbYesNo, "", false);
        w.hide();
    });
    // Queued before the first box opens, because the second box comes up from within the first
    // one's responder, when the test body has no chance to add a script.
    modals.expectMessage("Another message.", vbYes);
    EXPECT_EQ(presenter.msgBox("Disk full.", vbOKOnly | vbExclamation, "", false), vbOK);
    EXPECT_EQ(repeat, vbOK);
    EXPECT_EQ(other, vbYes);
    // The first box is closed by now, so the same text must open a real window again. If it were
    // still held back, this script would stay unused and verifyAllConsumed would report it.
    modals.expectMessage("Disk full.", vbOK);
    EXPECT_EQ(presenter.msgBox("Disk full.", vbOKOnly | vbExclamation, "", false), vbOK);
    modals.verifyAllConsumed();
}

// The box lays its text out from the label's top edge: the marks of the
// capitals on the first line ("Ü", "Ö") show whole, nothing of them at the
// label's top row, and "&" shows as written.
TEST(MessageBoxPresenter, MarksOfCapitalsOnTheFirstLineShowWhole) {
    kzmtest::ScriptedModals modals;
    UiMessageBox presenter;
    // The text puts everything at risk into one string: a marked capital as the very first letter,
    // another later on the line, an ampersand that a label could take for a shortcut mark, and a
    // line break.
    const QString text = QString::fromUtf8("\u00DCbersetzungsb\u00FCro \u00D6zt\u00FCrk & Partner\n1 mail");
    int inkOnTop = -1;
    QString shown;
    modals.expect(kMsgBoxObjectName, [&](QWidget& w) {
        // This is the object name Qt itself gives to the text label of a QMessageBox.
        auto* label = w.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        shown = label->text();
        const QImage image = label->grab().toImage();
        // The top right pixel serves as the background sample, which relies on no ink lying in
        // that corner.
        const QRgb background = image.pixel(image.width() - 1, 0);
        // The count leaves -1 only once the label has been found and drawn, so a responder that
        // stopped early cannot pass for a row without ink.
        inkOnTop = 0;
        for (int x = 0; x < image.width(); ++x) inkOnTop += image.pixel(x, 0) != background ? 1 : 0;
        w.hide();
    });
    presenter.msgBoxText(text, vbExclamation, "", false);
    EXPECT_EQ(shown, text);
    EXPECT_EQ(inkOnTop, 0) << "the marks above the first line are cut at the label's top";
}

TEST(FileDialogs, FiltersKeepTheModelForm) {
    // The input is a list of description|patterns pairs. Each pair becomes one entry, with the
    // semicolons between patterns turned into blanks inside the brackets.
    EXPECT_EQ(uiFileFilters("Pictures|*.bmp;*.jpg|All files|*.*"),
              (QStringList{"Pictures (*.bmp *.jpg)", "All files (*.*)"}));
    // A single part without a description is kept as the bare pattern, and an empty filter becomes
    // "*", so the dialog still lists files.
    EXPECT_EQ(uiFileFilters("*.*"), QStringList{"*.*"});
    EXPECT_EQ(uiFileFilters(""), QStringList{"*"});
    // Brackets in a description count only if they hold the patterns. "(kzm)" is not "(*.kzm)", so
    // the patterns are still added behind it.
    EXPECT_EQ(uiFileFilters("Databases (kzm)|*.kzm"), QStringList{"Databases (kzm) (*.kzm)"});
    // A description that names its patterns already shows them once.
    EXPECT_EQ(uiFileFilters("KZM VN Files (*.zqd)|*.zqd|All Files|*.*"),
              (QStringList{"KZM VN Files (*.zqd)", "All Files (*.*)"}));
    // The check for patterns already named works on the converted form: "*.bmp;*.jpg" has to
    // become "*.bmp *.jpg" before it equals what the description shows.
    EXPECT_EQ(uiFileFilters("Pictures (*.bmp *.jpg)|*.bmp;*.jpg"), QStringList{"Pictures (*.bmp *.jpg)"});
}

TEST(FileDialogs, SeveralFilesAnswerFolderAndNamesSeparatedByChr0) {
    // One file gives its full path without any chr 0, so a caller can tell the two forms apart by
    // looking for that character.
    EXPECT_EQ(uiFileAnswer({"/home/u/a.txt"}), "/home/u/a.txt");
    // The length must be given, since a plain C string would end at the first chr 0: 7 for
    // "/home/u", 1, 5 for "a.txt", 1 and 5 make 19. A file name starting with a digit from 0 to 7
    // would be read as part of the escape.
    EXPECT_EQ(uiFileAnswer({"/home/u/a.txt", "/home/u/b.txt"}),
              std::string("/home/u\0a.txt\0b.txt", 19));
    EXPECT_EQ(uiFileAnswer({}), "");
}

TEST(FileDialogs, OpenAndCancelThroughTheResponder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString a = dir.filePath("a.txt"), b = dir.filePath("b.txt");
    // The temporary streams close at the end of their statements, so both files are on disk before
    // the dialog, which accepts only existing files, looks for them.
    std::ofstream(a.toStdString()) << "a";
    std::ofstream(b.toStdString()) << "b";

    kzmtest::ScriptedModals modals;
    modals.expect(kOpenDialogObjectName, [&](QWidget& w) {
        auto& dlg = static_cast<QFileDialog&>(w);
        // The mode follows from the last argument of uiOpenFileDialog, which is true in the first
        // call below.
        EXPECT_EQ(dlg.fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Pick"));
        // The details columns (size, type, date) fit what they show.
        const auto views = dlg.findChildren<QTreeView*>();
        // The column loop below would pass without checking anything if there were no tree view,
        // so an empty list has to stop the responder here.
        ASSERT_FALSE(views.isEmpty());
        // Columns are counted from 1 because column 0, the file name, is not held to this rule.
        for (QTreeView* view : views)
            for (int i = 1; i < view->header()->count(); ++i)
                EXPECT_EQ(view->header()->sectionResizeMode(i), QHeaderView::ResizeToContents) << i;
        // Several files go in as one text of quoted names, the form QFileDialog reads from its
        // name field when more than one file may be picked.
        dlg.selectFile(QStringLiteral("\"a.txt\" \"b.txt\""));
        // QFileDialog narrows accept() to protected while QDialog has it public. Calling it
        // through the base compiles, and being virtual it still runs the file dialog's own
        // version.
        static_cast<QDialog&>(dlg).accept();
    });
    modals.expect(kOpenDialogObjectName, [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
    auto answer = uiOpenFileDialog("Texts|*.txt", "Pick", dir.path().toStdString(), true);
    // Stops the test before the next check would read an empty optional.
    ASSERT_TRUE(answer.has_value());
    // The separators are built as one-character strings because appending the literal "\0" would
    // add nothing.
    EXPECT_EQ(*answer, dir.path().toStdString() + std::string(1, '\0') + "a.txt" +
                           std::string(1, '\0') + "b.txt");
    EXPECT_EQ(uiOpenFileDialog("*.*", "", "", false), std::nullopt);
    modals.verifyAllConsumed();
}

TEST(FileDialogs, SuffixOfAFilter) {
    // A suffix comes out only when the filter has exactly one pattern of the form "*.name", with
    // no wildcard and no further dot in the name. Two patterns, "*.*", "t?t" and "tar.gz" all give
    // an empty text. In "Databases (kzm) (*.kzm)" the last brackets are the ones that count.
    const std::pair<const char*, const char*> cases[] = {
        {"KZM VN Files (*.zqd)", "zqd"}, {"*.html", "html"},   {"All Files (*.*)", ""},
        {"Pictures (*.bmp *.jpg)", ""},  {"*", ""},           {"Texts (*.t?t)", ""},
        {"Archives (*.tar.gz)", ""},     {"Databases (kzm) (*.kzm)", "kzm"},
    };
    for (const auto& [filter, suffix] : cases)
        EXPECT_EQ(uiFilterSuffix(QString::fromUtf8(filter)), QString::fromUtf8(suffix)) << filter;
}

TEST(FileDialogs, SaveAddsTheExtensionTheChosenFilterNames) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The first pair is the filter in force when the dialog opens, so the first two saves run
    // under *.zqd without choosing it.
    const std::string filter = "KZM VN Files (*.zqd)|*.zqd|All Files|*.*";
    kzmtest::ScriptedModals modals;
    // A name without an extension, with the first filter: the filter's.
    modals.expect(kSaveDialogObjectName, [](QWidget& w) {
        auto& dlg = static_cast<QFileDialog&>(w);
        dlg.selectFile(QStringLiteral("Remote DB"));
        static_cast<QDialog&>(dlg).accept();
    });
    // A name with its own extension keeps it.
    modals.expect(kSaveDialogObjectName, [](QWidget& w) {
        auto& dlg = static_cast<QFileDialog&>(w);
        dlg.selectFile(QStringLiteral("link.txt"));
        static_cast<QDialog&>(dlg).accept();
    });
    // "All Files" chosen: the name as typed.
    modals.expect(kSaveDialogObjectName, [](QWidget& w) {
        auto& dlg = static_cast<QFileDialog&>(w);
        // The filter has to be named in its converted form, description with patterns in brackets,
        // because that is the entry the dialog holds.
        dlg.selectNameFilter(QStringLiteral("All Files (*.*)"));
        dlg.selectFile(QStringLiteral("plain"));
        static_cast<QDialog&>(dlg).accept();
    });
    const std::string folder = dir.path().toStdString() + "/";
    // The three calls are identical; only the scripted answers differ, and they are used up in the
    // order queued. The results are therefore ".zqd" added, ".txt" kept and nothing added under
    // "*.*".
    EXPECT_EQ(uiSaveFileDialog(filter, "", folder, false), folder + "Remote DB.zqd");
    EXPECT_EQ(uiSaveFileDialog(filter, "", folder, false), folder + "link.txt");
    EXPECT_EQ(uiSaveFileDialog(filter, "", folder, false), folder + "plain");
    modals.verifyAllConsumed();
}

TEST(FontDialog, GivesTheChosenFontOrNothing) {
    kzmtest::ScriptedModals modals;
    modals.expect(kFontDialogObjectName, [](QWidget& w) {
        auto& dlg = static_cast<QFontDialog&>(w);
        QFont f(QStringLiteral("Liberation Mono"));
        f.setPointSize(14);
        f.setBold(true);
        // Name, size and weight all differ from the Arial 10 passed in, so the values checked
        // below can only come from the choice made here.
        dlg.setCurrentFont(f);
        static_cast<QDialog&>(dlg).accept();
    });
    modals.expect(kFontDialogObjectName, [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
    auto f = uiFontDialog(FontRec{"Arial", 10, false, false}, "Font");
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->name, "Liberation Mono");
    EXPECT_EQ(f->size, 14);
    EXPECT_TRUE(f->bold);
    // Cancelling gives no value at all instead of the starting font, so a caller can tell "kept
    // the same" from "cancelled".
    EXPECT_EQ(uiFontDialog(FontRec{"Arial", 10, false, false}, "Font"), std::nullopt);
}

}  // namespace
