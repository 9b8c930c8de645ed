// Acceptance checks of names and file names as a user meets them in the
// demo (an older database, code page 1252): an import from another
// database whose file is named with Polish letters ("Łódź-biuro.zqd", a
// database of Unicode text) opens it under that name; a timer whose name
// has letters the demo lacks is refused with them named and nothing is
// added, and one whose letters the demo holds comes letter for letter. A
// record's text box refusing such letters keeps the whole typed text, the
// record stays "Editing" and is not saved until the user corrects it
// (Escape gives the field's value back). A picture named with Polish
// letters, chosen for a translator's photo by its menu's Change, is stored
// and shown under that name. A file named so that is no database is named
// with its letters by the import window's message. A timer whose script
// shows a text comes with that text letter for letter, or is refused with
// the letters named. See docs/acceptance.md.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "actions/actionline.h"
#include "actions/scriptlines.h"
#include "core/codec.h"
#include "core/services.h"
#include "dbadmin/dbunicode.h"
#include "harness.h"
#include "dialogs/selectfield.h"
#include "forms/elmenus.h"
#include "forms/elsetup.h"
#include "forms/formglobals.h"
#include "import/imform.h"
#include "import/importpage.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/headhooks.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/textstore.h"
#include "core/partext.h"
#include "records/modeltables.h"
#include "responder.h"
#include "steps.h"
#include "wizards/wizform.h"

namespace {

using acc::idle;
using acc::mainWindow;
using acc::shot;

const QString kSourceName = QString::fromUtf8("\xC5\x81\xC3\xB3""d\xC5\xBA-biuro.zqd");  // Łódź-biuro.zqd
const std::string kLacks = "Nocny \xC5\x81\xC3\xB3""d\xC5\xBA \xE6\x9D\xB1\xE4\xBA\xAC";  // Nocny Łódź 東京
const std::string kHolds = "Caf\xC3\xA9 Zo\xC3\xAB";                                        // Café Zoë

// The timer of the open database named name (its id, -1 none).
int32_t timerNamed(const std::string& name) {
    for (int16_t i = 0; i < TimerList.count; ++i)
        if (TimerList.items[static_cast<size_t>(i)].name == name) return TimerList.items[static_cast<size_t>(i)].id;
    return -1;
}

// File > Import > From another database of this program..., the source
// typed into the file dialog, the wizard taken to its timers: the timer
// lacking chosen first (its refusal read into told, with a screenshot
// shotName), then the timer holding. The source's name as the wizard shows
// it goes to shownSource when asked.
void importTimers(const QString& source, int32_t lacking, int32_t holding, std::string& told,
                  const std::string& shotName, QString* shownSource = nullptr) {
    QAction* item = acc::menuItem({QStringLiteral("File"), QStringLiteral("Import"),
                                   QStringLiteral("From another database of this program...")});
    ASSERT_NE(item, nullptr);
    acc::PathResponder path({kWizardObjectName});
    acc::onImportPage(path, [&](ImportPage& page) {
        if (shownSource) {
            *shownSource = page.ImportDBText.text();
            shot("s29-names-import-source");
        }
        ASSERT_TRUE(ACC_EVENTUALLY(page.ImportButt[5].isEnabled())) << "the source did not open";
        acc::click(page.ImportButt[5]);
        idle();
        acc::click(page.ImportButt[5]);
        idle();
    });
    acc::typeFileName(path, source);
    acc::pressButton(path, QStringLiteral("No"));
    acc::pickKey(path, "ffff" + std::to_string(lacking));
    acc::readMessage(path, told, shotName);
    acc::pickKey(path, "ffff" + std::to_string(holding));
    item->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
}

}  // namespace

TEST(Accept, S29NamesImportFromAFileNamedInAnyLettersKeepsOrRefusesTimerNames) {
    ASSERT_FALSE(codecIsUnicode()) << "the demo (an older database) reads as Unicode text";
    const QString demo = DbPath;
    // The source: a copy of the demo named with Polish letters, converted to
    // Unicode text, with two timers.
    const QString source = acc::runPaths().home + "/" + kSourceName;
    ASSERT_TRUE(acc::openUnicodeCopy(source)) << "the source was not made and converted";
    int32_t lacking = 0, holding = 0;
    for (const auto& [name, id] : {std::pair{kLacks, &lacking}, std::pair{kHolds, &holding}}) {
        *id = frNewTimer();
        ASSERT_GT(*id, 0);
        TimerList.items[static_cast<size_t>(frTimerIndex(*id))].name = name;
    }
    ASSERT_TRUE(neSaveAll());
    ASSERT_TRUE(neCloseDB());
    neLoadDB(demo, 0, "", "");
    ASSERT_TRUE(ACC_EVENTUALLY(!NoDatabaseOpen && DbPath == demo));
    ASSERT_FALSE(codecIsUnicode());
    const int16_t timers = TimerList.count;

    std::string told;
    QString shownSource;
    importTimers(source, lacking, holding, told, "s29-names-timer-refused", &shownSource);
    if (HasFatalFailure()) return;
    EXPECT_EQ(shownSource, source) << "the source's name lost letters";
    for (const char* letter : {"\xC5\x81", "\xC5\xBA", "\xE6\x9D\xB1", "\xE4\xBA\xAC"})
        EXPECT_NE(told.find(letter), std::string::npos) << "the refusal does not name " << letter << ": " << told;
    EXPECT_EQ(TimerList.count, timers + 1) << "only the timer whose letters the demo holds comes";
    EXPECT_GT(timerNamed("Caf\xE9 Zo\xEB"), 0) << "the timer's name did not come letter for letter";
    for (int16_t i = 0; i < TimerList.count; ++i)
        EXPECT_EQ(TimerList.items[static_cast<size_t>(i)].name.find("Nocny"), std::string::npos)
            << "a refused timer was added: " << TimerList.items[static_cast<size_t>(i)].name;
}

namespace {

// The first visible one-line text box of the form pane that the user may
// type into.
QLineEdit* firstFormBox() {
    for (QLineEdit* box : mainWindow().MainPic.findChildren<QLineEdit*>())
        if (box->isVisible() && box->isEnabled() && !box->isReadOnly()) return box;
    return nullptr;
}

}  // namespace

TEST(Accept, S29NamesRefusedFieldKeepsTheTypedText) {
    ASSERT_FALSE(codecIsUnicode()) << "the demo (an older database) reads as Unicode text";
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    Grid& grid = mainWindow().MainGrid;
    grid.setFocus();
    grid.SetRowIndex(grid.Model().HeaderRows());
    idle();
    QTest::keyClick(&grid, Qt::Key_Return);
    idle();
    QLineEdit* box = firstFormBox();
    ASSERT_NE(box, nullptr) << "the client's form shows no text box";
    const QString before = box->text();
    const int32_t id = RecordNow.id;
    RecordRec was;
    neLoadAdRec(id, was, true, false);
    const QString typed = QString::fromUtf8("Biuro \xC5\x81\xC3\xB3""d\xC5\xBA");  // Biuro Łódź

    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    QApplication::clipboard()->setText(typed);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    idle();
    // Saved with Ctrl+S: refused, the letters named, the text kept.
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    idle();
    shot("s29-names-field-refused");
    std::string message;
    for (const acc::ModalSeen& s : answers.seen)
        if (s.message) message += s.text;
    for (const char* letter : {"\xC5\x81", "\xC5\xBA"})
        EXPECT_NE(message.find(letter), std::string::npos) << "the message does not name " << letter << ": " << message;
    EXPECT_EQ(box->text(), typed) << "the refusal emptied the typed text";
    EXPECT_TRUE(mainWindow().isVisible());
    RecordRec now;
    neLoadAdRec(id, now, true, false);
    EXPECT_EQ(now.texts, was.texts) << "the refused value changed the stored record";
    // Leaving the box keeps it too; Escape gives the field's value back.
    QTest::keyClick(box, Qt::Key_Tab);
    idle();
    EXPECT_EQ(box->text(), typed) << "leaving the box emptied the typed text";
    box->setFocus();
    idle();
    EXPECT_EQ(box->text(), typed) << "coming back to the box emptied the typed text";
    QTest::keyClick(box, Qt::Key_Escape);
    idle();
    EXPECT_EQ(box->text(), before) << "Escape did not give the field's value back";
}

TEST(Accept, S30NamesImageFieldTakesAPictureNamedInAnyLetters) {
    ASSERT_FALSE(codecIsUnicode()) << "the demo (an older database) reads as Unicode text";
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    idle();
    ASSERT_GT(RecordNow.id, 0);
    const int32_t formIndex = frFormIndex(RecordNow.formId);
    ASSERT_GE(formIndex, 0);
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    int32_t photo = 0, photoIndex = -1;
    for (int16_t k = 0; k < form.elementCount; ++k)
        if (form.elements[static_cast<size_t>(k)].name == "Photo" && form.elements[static_cast<size_t>(k)].kind == ekImage) {
            photo = form.elements[static_cast<size_t>(k)].id;
            photoIndex = k;
        }
    ASSERT_GT(photo, 0) << "the translators' form has no photo";
    ImageCtl* picture = mainWindow().SomeImage.find(frCtlIndex(formIndex, ekImage, photoIndex));
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->isVisible());

    const QString name = QString::fromUtf8("\xC5\x81\xC3\xB3""d\xC5\xBA zdj\xC4\x99""cie");  // Łódź zdjęcie
    const QString file = acc::runPaths().home + "/" + name + ".png";
    QImage green(120, 80, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(file, "PNG"));

    // The photo's menu, by a right click; its Change asks for the file.
    // The size offered first (the whole picture) is taken.
    acc::PathResponder path;
    path.expect("mnPic", [](QWidget& w) {
        acc::prepareMenu(static_cast<QMenu&>(w));
        shot("s30-names-image-menu");
        elementMenus().mnuPicChange->trigger();
        w.hide();
    });
    acc::typeFileName(path, file, "s30-names-image-dialog");
    path.expect("SelectFieldForm", [](QWidget& w) {
        idle();
        QTest::mouseClick(&static_cast<SelectFieldForm&>(w).OkButt, Qt::LeftButton);
    });
    QTest::mouseClick(picture, Qt::RightButton);
    idle();
    shot("s30-names-image-chosen");
    EXPECT_EQ(path.problems(), "");

    const std::string value = adGetData(RecordNow, photo);
    EXPECT_GT(ParGetNum(value, "file_id"), 0) << "no picture was stored: " << value;
    EXPECT_TRUE(nePathFromStored(ParGet(value, "file_addedfrom")).contains(name))
        << "the stored name lost its letters: " << ParGet(value, "file_addedfrom");
    EXPECT_FALSE(picture->Picture().isNull()) << "the photo shows no picture";
    if (!picture->Picture().isNull()) {
        // Stored as JPEG: nearly the green it was.
        const QColor middle =
            picture->Picture().pixelColor(picture->Picture().width() / 2, picture->Picture().height() / 2);
        EXPECT_TRUE(middle.green() > 200 && middle.red() < 60 && middle.blue() < 60)
            << "the photo shows another picture: " << middle.name().toStdString();
    }
}

TEST(Accept, S30NamesOpenFailureNamesTheFileWithItsLetters) {
    ASSERT_FALSE(codecIsUnicode()) << "the demo (an older database) reads as Unicode text";
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const QString name = QString::fromUtf8("\xC5\x81\xC3\xB3""d\xC5\xBA-notatki.db");  // Łódź-notatki.db
    const QString file = acc::runPaths().home + "/" + name;
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(200, 'x'));  // no database
    }
    QAction* item = acc::menuItem({QStringLiteral("File"), QStringLiteral("Import"),
                                   QStringLiteral("Records from an outside database...")});
    ASSERT_NE(item, nullptr);
    QString told;
    acc::PathResponder path({"ImForm"});
    path.expect("ImForm", [](QWidget& w) {
        idle();
        QTest::mouseClick(&static_cast<ImForm&>(w).DBButt, Qt::LeftButton);
        idle();
        QTest::mouseClick(&static_cast<ImForm&>(w).CancelButt, Qt::LeftButton);
    });
    acc::typeFileName(path, file, "s30-names-open-failure-file", nullptr, QStringLiteral("(*.db)"));
    path.expect("kzmMessageBox", [&told](QWidget& w) {
        if (auto* box = qobject_cast<QMessageBox*>(&w)) told = box->text();
        shot("s30-names-open-failure-told");
        QTest::keyClick(&w, Qt::Key_Return);
    });
    item->trigger();
    idle();
    if (ieImportFormLoaded() && ieImportForm().isVisible()) QTest::mouseClick(&ieImportForm().CancelButt, Qt::LeftButton);
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(told.contains(name)) << "the message does not name the file with its letters: " << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("%C5"))) << told.toStdString();
}

// The text the first line of a timer's script shows ("" none).
std::string shownByTimer(int32_t id) {
    const int16_t at = frTimerIndex(id);
    if (at < 0) return {};
    std::string key;
    ActionParams p;
    ScriptLines lines;
    if (!bbParseActionLine(TimerList.items[static_cast<size_t>(at)].action, key, p) || key != "script" ||
        !bbScriptFromText(p[0], lines) || lines.empty())
        return {};
    return bbParseActionLine(lines[0].text, key, p) && key == "show" ? p[0] : std::string();
}

TEST(Accept, S30NamesImportedTimersScriptKeepsOrRefusesItsLetters) {
    ASSERT_FALSE(codecIsUnicode()) << "the demo (an older database) reads as Unicode text";
    const QString demo = DbPath;
    // The source: a copy of the demo converted to Unicode text, with two
    // timers of plain names whose scripts show a text.
    const QString source = acc::runPaths().home + "/scripts-source.zqd";
    ASSERT_TRUE(acc::openUnicodeCopy(source)) << "the source was not made and converted";
    int32_t lacking = 0, holding = 0;
    for (const auto& [shown, id] : {std::pair{kLacks, &lacking}, std::pair{kHolds, &holding}}) {
        *id = frNewTimer();
        ASSERT_GT(*id, 0);
        TimerDef& t = TimerList.items[static_cast<size_t>(frTimerIndex(*id))];
        t.name = "Script " + std::to_string(*id);
        const ScriptLines lines{ScriptLine{stAction, neActionLine("show", shown), ""}};
        t.action = neActionLine("script", bbScriptToText(1, lines));
    }
    ASSERT_TRUE(neSaveAll());
    ASSERT_TRUE(neCloseDB());
    neLoadDB(demo, 0, "", "");
    ASSERT_TRUE(ACC_EVENTUALLY(!NoDatabaseOpen && DbPath == demo));
    ASSERT_FALSE(codecIsUnicode());
    const int16_t timers = TimerList.count;

    std::string told;
    importTimers(source, lacking, holding, told, "s30-names-timer-script-refused");
    if (HasFatalFailure()) return;
    for (const char* letter : {"\xC5\x81", "\xC5\xBA", "\xE6\x9D\xB1", "\xE4\xBA\xAC"})
        EXPECT_NE(told.find(letter), std::string::npos) << "the refusal does not name " << letter << ": " << told;
    ASSERT_EQ(TimerList.count, timers + 1) << "only the timer whose script's letters the demo holds comes";
    const int32_t added = TimerList.items[static_cast<size_t>(TimerList.count - 1)].id;
    EXPECT_EQ(shownByTimer(added), "Caf\xE9 Zo\xEB") << "the script's text did not come letter for letter";
}
