// Acceptance checks of the names that escaped the earlier checks: in the
// demo (an older database of code page 1252) the new-database wizard takes
// its names in the new database's letters (Unicode text), a report style's
// name and a report label's text in the report style editor are refused
// with the letters named and kept in their boxes, nothing stored; and in a
// Unicode database the caption above a folder's list, reopened, shows its
// name whole. See docs/acceptance.md.
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/codec.h"
#include "core/partext.h"
#include "dialogs/inputdlg.h"
#include "dialogs/selectfield.h"
#include "designer/designerform.h"
#include "designerwalk.h"
#include "forms/hostform.h"
#include "grids/gridview.h"
#include "sheets/gridlists.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/dbopen.h"
#include "persist/model.h"
#include "reports/areaform.h"
#include "reports/areaprops.h"
#include "records/folderops.h"
#include "reports/repmodel.h"
#include "sheets/mainsurface.h"
#include "persist/folders.h"
#include "forms/formglobals.h"
#include "responder.h"
#include "steps.h"
#include "ui/geometry.h"
#include "wizards/newdbpage.h"
#include "wizards/wizform.h"

namespace {

using acc::click;
using acc::idle;
using acc::pasteOver;
using acc::messagesSeen;
using acc::shot;

// The messages that refuse a text (text 8190), one after another.
std::string refusalsIn(const std::vector<std::string>& messages) {
    std::string all;
    for (const std::string& m : messages)
        if (m.find("The character set of this database has no") != std::string::npos) all += m + "\n";
    return all;
}

// Whether text names every letter (UTF-8) and shows no "?".
bool namesAll(const std::string& text, const std::vector<const char*>& letters) {
    for (const char* letter : letters)
        if (text.find(letter) == std::string::npos) return false;
    return text.find('?') == std::string::npos;
}

// Opens Tools > Report styles... on the demo's first style and runs walk in
// the editor, which the walk closes.
void inReportEditor(const std::function<void(AreaForm&)>& walk) {
    MainForm& m = acc::mainWindow();
    const QString caption = acc::plainCaption(m.mnuDesigner.Item(4).text());
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), caption});
    ASSERT_NE(entry, nullptr) << "no Report styles... in the Tools menu";
    acc::PathResponder path;
    path.expect("AreaForm", [&](QWidget& w) {
        auto& f = static_cast<AreaForm&>(w);
        idle();
        walk(f);
        f.close();
        idle();
    });
    entry->trigger();
    idle();
    // The refusals' message boxes are the checks' own to read (messagesSeen).
    std::string others;
    for (const std::string& name : path.unexpected)
        if (name.find("kzmMessageBox") == std::string::npos) others += "\nopened unexpectedly: " + name;
    for (const std::string& fault : path.faults) others += "\n" + fault;
    EXPECT_EQ(others, "");
}

const ReportTemplate* styleOf(int32_t id) {
    for (int32_t r = 0; r < ReportTemplateList.count; ++r)
        if (ReportTemplateList.items[static_cast<size_t>(r)].id == id) return &ReportTemplateList.items[static_cast<size_t>(r)];
    return nullptr;
}

std::string itemText(int32_t areaId, int32_t itemId) {
    const auto a = repAreaIndex(areaId);
    if (!a) return "(no area)";
    const ReportArea& area = ReportAreaList.items[static_cast<size_t>(*a)];
    const auto i = repItemIndex(area, itemId);
    return i ? ParGet(area.items[static_cast<size_t>(*i)].props, "text") : std::string("(no item)");
}

// Tools > Report styles..., "Raport 東京" pasted into the Name box: the two
// letters are named, the box keeps the name, the style keeps its own; Quit
// keeps the editor open and says why until the name is one the database
// holds.
TEST(Accept, S32NamesReportStyleNameRefusesLettersTheDatabaseLacks) {
    const QString typed = QString::fromUtf8("Raport 東京");
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    int32_t styleId = 0;
    std::string before, whileOpen, toldAtQuit;
    bool stayedOpen = false;
    QString kept;
    std::vector<std::string> messages;
    inReportEditor([&](AreaForm& f) {
        styleId = f.Rep().id;
        before = f.Rep().name;
        answers.clear();
        pasteOver(f.RepNameText, typed);
        messages = messagesSeen();
        kept = f.RepNameText.text();
        whileOpen = f.Rep().name;
        shot("s32-names-report-style-refused");
        // Editor > Quit (the close box) with the refused name in the box:
        // the editor stays open and says why, rather than dropping it.
        answers.clear();
        f.close();
        idle();
        stayedOpen = f.isVisible();
        toldAtQuit = refusalsIn(messagesSeen());
        shot("s32-names-report-style-quit-refused");
        // The user puts the style's name back; now the editor closes.
        f.RepNameText.SetText(before);
        idle();
    });
    EXPECT_TRUE(stayedOpen) << "the editor closed and dropped the refused name";
    EXPECT_TRUE(namesAll(toldAtQuit, {"東", "京"})) << "Quit did not say why the editor stays open:\n" << toldAtQuit;
    EXPECT_TRUE(namesAll(refusalsIn(messages), {"東", "京"})) << "the name was not refused naming 東 京:\n"
                                                            << refusalsIn(messages);
    const std::string told = refusalsIn(messages);
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << "the refusal was not told once:\n" << told;
    EXPECT_EQ(kept, typed) << "the Name box lost what was pasted";
    EXPECT_EQ(whileOpen, before) << "the refused name was taken";
    ASSERT_NE(styleOf(styleId), nullptr);
    EXPECT_EQ(styleOf(styleId)->name, before) << "closing the editor stored the refused name";
    ASSERT_TRUE(acc::reopenDatabase()) << "the database did not open again";
    ASSERT_NE(styleOf(styleId), nullptr);
    EXPECT_EQ(styleOf(styleId)->name, before) << "the refused name reached the file";
}

// In the report style editor, "Nazwa Łódź" pasted into a label's Content >
// Text, then the same into a second label: each time Ł and ź are named, the
// box keeps the text and the label keeps its own; "Firma é" is taken.
TEST(Accept, S32NamesReportLabelTextRefusesLettersTheDatabaseLacks) {
    const QString typed = QString::fromUtf8("Nazwa Łódź");
    const QString fits = QString::fromUtf8("Firma é");
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    std::string failures;
    int32_t areaId = 0;
    std::vector<int32_t> itemIds;
    std::vector<std::string> before, whileOpen, told;
    std::vector<QString> kept;
    std::string fitStored;
    inReportEditor([&](AreaForm& f) {
        areaId = f.ArWork.id;
        std::vector<int32_t> labels;
        for (int32_t i = 0; i < f.ArWork.itemCount && labels.size() < 3; ++i)
            if (f.ArWork.items[static_cast<size_t>(i)].kind == kRepItemText) labels.push_back(i);
        if (labels.size() < 3) return void(failures += "\nthe record area has no three labels");
        for (size_t k = 0; k < labels.size(); ++k) {
            // A click on the label, as a user selects it.
            const ReportItem& it = f.ArWork.items[static_cast<size_t>(labels[k])];
            PicBox& band = f.ViewPicB[f.SlotPos[f.ArSlotNow]];
            const QPoint at((it.x + std::min(it.width, 600) / 2) / TwipsPerPixelX,
                            (f.BandLineH + it.y + it.height / 2) / TwipsPerPixelY);
            QTest::mouseMove(&band, at);
            idle();
            QTest::mouseClick(&band, Qt::LeftButton, {}, at);
            idle();
            if (f.ElNow != labels[k]) return void(failures += "\na click did not select label " + std::to_string(k));
            if (!f.Panel->taTextText.isVisible()) return void(failures += "\nthe Content page shows no Text box");
            itemIds.push_back(it.id);
            if (k == 2) {
                pasteOver(f.Panel->taTextText, fits);
                fitStored = ParGet(f.ArWork.items[static_cast<size_t>(labels[k])].props, "text");
                continue;
            }
            before.push_back(ParGet(it.props, "text"));
            answers.clear();
            pasteOver(f.Panel->taTextText, typed);
            told.push_back(refusalsIn(messagesSeen()));
            kept.push_back(f.Panel->taTextText.text());
            whileOpen.push_back(ParGet(f.ArWork.items[static_cast<size_t>(labels[k])].props, "text"));
            shot("s32-names-report-label-refused-" + std::to_string(k));
        }
    });
    EXPECT_EQ(failures, "");
    ASSERT_EQ(told.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE("label " + std::to_string(k));
        EXPECT_TRUE(namesAll(told[k], {"Ł", "ź"})) << "the text was not refused naming Ł ź:\n" << told[k];
        EXPECT_EQ(kept[k], typed) << "the Text box lost what was pasted";
        EXPECT_EQ(whileOpen[k], before[k]) << "the refused text was taken";
        EXPECT_EQ(itemText(areaId, itemIds[k]), before[k]) << "closing the editor stored the refused text";
    }
    EXPECT_EQ(fitStored, codecFromQString(fits)) << "a text the database holds was not taken";
    ASSERT_TRUE(acc::reopenDatabase()) << "the database did not open again";
    for (size_t k = 0; k < 2; ++k) EXPECT_EQ(itemText(areaId, itemIds[k]), before[k]) << "label " << k;
    EXPECT_EQ(itemText(areaId, itemIds[2]), codecFromQString(fits));
}

// File > New database with the wizard, the demo open: a kind of the user's
// own named "Kontakty Łódź 東京 ☕" and a field "Miasto Ελένη 東京" added.
// Nothing is refused, step 3 names the kind with its letters, and the new
// database holds the names letter for letter, also after a reopen.
TEST(Accept, S32NamesNewDatabaseWizardWritesTheNewDatabasesLetters) {
    MainForm& m = acc::mainWindow();
    const QString kind = QString::fromUtf8("Kontakty Łódź 東京 ☕");
    const QString field = QString::fromUtf8("Miasto Ελένη 東京");
    const QString target = acc::runPaths().home + "/made/Kontakty.zqd";
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    std::string failures;
    QString stepLabel;
    acc::PathResponder path({kWizardObjectName});
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        auto& page = *static_cast<NewDbPage*>(wiz.Page());
        idle();
        click(wiz.NextButt);
        QTest::mouseClick(&page.NewDBCheck0, Qt::LeftButton, {}, QPoint(8, page.NewDBCheck0.height() / 2));
        idle();
        pasteOver(page.NewDbFormText, kind);
        click(wiz.NextButt);
        if (wiz.WizStepI != 2) failures += "\nthe kind's name was not taken";
        stepLabel = page.NewDBLab[4].text();
        acc::PathResponder add({"SelectFieldForm", "InputForm"});
        add.expect("SelectFieldForm", [](QWidget& pick) {
            auto& f = static_cast<SelectFieldForm&>(pick);
            f.lv1.Select(0);
            idle();
            click(f.OkButt);
        });
        add.expect("InputForm", [&](QWidget& input) {
            auto& f = static_cast<InputForm&>(input);
            pasteOver(f.Text1, field);
            click(f.OkButt);
            if (f.isVisible()) {
                failures += "\nthe field's name was refused";
                click(f.CancelButt);
            }
        });
        click(page.NewDBButt[2]);
        failures += add.problems();
        idle();
        shot("s32-names-wizard-fields");
        click(wiz.NextButt);
        page.setPath(target);
        idle();
        click(wiz.FinButt);
    });
    ASSERT_TRUE(acc::chooseNewDbWizard());
    shot("s32-names-wizard-made");
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(failures, "");
    EXPECT_EQ(refusalsIn(messagesSeen()), "") << "a name the new database holds was refused";
    EXPECT_TRUE(stepLabel.contains(kind)) << "step 3 shows: " << stepLabel.toStdString();
    ASSERT_EQ(QFileInfo(DbPath).absoluteFilePath(), QFileInfo(target).absoluteFilePath());
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(codecIsUnicode());
        ASSERT_GE(Head.formCount, 1);
        const FormRec& form = FormsTable[1];
        EXPECT_EQ(form.name, kind.toStdString());
        bool named = false;
        for (const ElementRec& e : form.elements) {
            named = named || e.name == field.toStdString();
            // Its label shows the whole name, as its letters measure.
            if (e.kind == ekLabel && e.name == (field + ":").toStdString())
                EXPECT_GE(e.width, uiTextWidthTwips(e.font, e.name)) << "the label is narrower than its text";
        }
        EXPECT_TRUE(named) << "no field named " << field.toStdString();
        bool folder = false;
        for (QTreeWidgetItem* item : m.MainList.findItems(kind, Qt::MatchStartsWith | Qt::MatchRecursive))
            folder = folder || item != nullptr;
        EXPECT_TRUE(folder) << "the tree shows no folder named with the kind's letters";
        // Its list gives the record's title room for a name (it had 95 px,
        // the last column taking the rest): the form's table sheet.
        const int32_t sheet = grSheetIndexByForm(TableSheetList, form.id);
        ASSERT_GE(sheet, 0) << "the form has no table sheet";
        EXPECT_GE(ParGetNum(TableSheetList.texts[static_cast<size_t>(sheet)], "ts_col_width-2"), 3000)
            << TableSheetList.texts[static_cast<size_t>(sheet)];
    };
    check("made");
    ASSERT_TRUE(acc::reopenDatabase()) << "the new database did not open again";
    check("after reopening");
}

}  // namespace

namespace {

// The caption as drawn is the folder's whole name, or a start of it cut
// between two letters followed by an ellipsis; "" when so, else what is
// wrong.
std::string captionFault(const QString& shown, const QString& name) {
    if (shown == name) return "";
    if (shown.contains(QChar(0xFFFD))) return "a letter cut in half: " + shown.toStdString();
    if (!shown.endsWith(QChar(0x2026))) return "neither whole nor cut with an ellipsis: " + shown.toStdString();
    const QString start = shown.left(shown.size() - 1);
    if (start.isEmpty() || !name.startsWith(start)) return "not a start of the name: " + shown.toStdString();
    if (start.back().isHighSurrogate()) return "an emoji cut in half: " + shown.toStdString();
    return "";
}

// A Unicode copy of the demo with two folders named in Greek, Polish and
// Japanese letters, one short and one far wider than the strip, the
// database closed and opened again from the recent list, each folder
// clicked: the caption above the folder's list shows the short name whole
// and the long one cut between letters with an ellipsis, at the first click
// after reopening and after another folder was shown.
TEST(Accept, S32NamesCaptionOfAFolderKeepsItsLettersAfterReopening) {
    const QString shortName = QString::fromUtf8("Klienci Ελένη Ωμέγα Łódź");
    QString longName = QString::fromUtf8("Notatki Ωμέγα");
    while (longName.size() < 400) longName += QString::fromUtf8(" Ελένη Łódź 東京都 ☕");
    ASSERT_TRUE(acc::openUnicodeCopy(acc::runPaths().home + "/captions.zqd")) << "the Unicode copy was not made";
    for (const QString& name : {shortName, longName}) {
        std::string bytes = name.toStdString();
        ASSERT_GT(adNewFolder(kMainFolderId, CurrentUserIndex, 0, bytes, -1, "<ico>root"), 0);
    }
    idle();
    ASSERT_TRUE(acc::reopenDatabase()) << "the database did not open again";
    idle();
    for (const QString& name : {shortName, longName}) {
        SCOPED_TRACE(name.left(30).toStdString());
        const QString shownName = name.left(20);
        for (const char* when : {"the first click after reopening", "after another folder"}) {
            if (std::string(when) != "the first click after reopening") {
                ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
                idle();
            }
            ASSERT_TRUE(acc::selectFolder(name))
                << "the tree shows no folder " << name.left(30).toStdString();
            idle();
            PicBox* strip = mainSurface().RootInfPic;
            ASSERT_NE(strip, nullptr);
            EXPECT_EQ(captionFault(strip->accessibleName(), name), "") << when;
            if (name == shortName) EXPECT_EQ(strip->accessibleName(), name) << when;
        }
        shot(name == shortName ? "s32-names-caption-short" : "s32-names-caption-long");
    }
}

}  // namespace

namespace {

// In a Unicode copy of the demo, the form designer: the Orders form's label
// "Translation order" given a long name in Greek and Polish letters in the
// panel's Name box. The label grows to show the name whole as its letters
// measure, on the canvas, in the stored form and after a reopen.
TEST(Accept, S32NamesDesignerLabelGrowsToShowItsText) {
    ASSERT_TRUE(acc::openUnicodeCopy(acc::runPaths().home + "/labels.zqd")) << "the Unicode copy was not made";
    const QString name = QString::fromUtf8("Uwaga Ωμέγα Ελένη Łódź, szczegóły zlecenia tłumaczenia dla klienta z Aten:");
    const auto labelOf = [](int32_t form, const std::string& named) -> const ElementRec* {
        for (const ElementRec& e : FormsTable[static_cast<size_t>(form)].elements)
            if (e.kind == ekLabel && e.name == named) return &e;
        return nullptr;
    };
    int32_t orders = 0;
    for (int32_t f = 1; f <= Head.formCount; ++f)
        if (FormsTable[static_cast<size_t>(f)].name == "Orders") orders = f;
    ASSERT_GT(orders, 0);
    ASSERT_NE(labelOf(orders, "Translation order"), nullptr) << "the Orders form has no label";
    std::string failures;
    int32_t widthBefore = 0, widthAfter = 0, canvasWidth = 0;
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        acc::clickFormInTree(d, "Orders");
        int index = -1;
        const FormRec& form = FormsTable[static_cast<size_t>(orders)];
        for (int i = 0; i < form.elementCount; ++i)
            if (form.elements[static_cast<size_t>(i)].kind == ekLabel &&
                form.elements[static_cast<size_t>(i)].name == "Translation order")
                index = i;
        Control* label = index >= 0 ? frElObj(d, index) : nullptr;
        if (!label) return void(failures += "\nthe canvas shows no label \"Translation order\"");
        widthBefore = form.elements[static_cast<size_t>(index)].width;
        QTest::mouseClick(&label->widget(), Qt::LeftButton, {}, QPoint(6, 6));
        idle();
        pasteOver(d.NameTxt, name);
        QTest::keyClick(&d.NameTxt, Qt::Key_Tab);
        idle();
        const ElementRec* e = labelOf(orders, name.toStdString());
        if (!e) return void(failures += "\nthe label did not take its new name");
        widthAfter = e->width;
        if (Control* shown = frElObj(d, index)) canvasWidth = uiPxToTwips(shown->widget().width());
        shot("s32-names-designer-label");
        d.close();
        idle();
    });
    EXPECT_TRUE(acc::openDesigner(walk)) << "the designer did not open";
    EXPECT_EQ(failures, "");
    const ElementRec* e = labelOf(orders, name.toStdString());
    ASSERT_NE(e, nullptr);
    const int32_t needed = uiTextWidthTwips(e->font, e->name);
    // Whole, or as far as the form's right edge allows.
    const int32_t room = FormsTable[static_cast<size_t>(orders)].designWidth - e->left;
    EXPECT_GT(widthAfter, widthBefore) << "the label did not grow";
    EXPECT_GE(widthAfter, std::min(needed, room - 400)) << "the label is narrower than its text";
    EXPECT_GE(canvasWidth + 15, std::min(needed, room - 400)) << "the canvas shows the label narrower";
    ASSERT_TRUE(acc::reopenDatabase()) << "the database did not open again";
    const ElementRec* again = labelOf(orders, name.toStdString());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->width, widthAfter) << "the label's width did not reach the file";
}

}  // namespace
