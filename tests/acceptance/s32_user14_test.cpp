// Acceptance checks of reports and parsers as a new user meets them:
// - a chart added to a report style's summary shows its caption "Chart" in
//   a strip of its own: the sample below it (its value axis's top label, its
//   legend) leaves the strip free;
// - the print window on a folder without records says so in the preview's
//   place and keeps its Records box as wide as on a folder with records; its
//   texts panel goes with the preview, as the help says;
// - the new-parser wizard over a text whose columns carry labels ("Name:
//   Hanna Berg, Contact: Ann Holm") offers to leave the labels out, and the
//   parser it makes stores "Hanna Berg", also after the database is opened
//   again.
// See docs/acceptance.md.
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/partext.h"
#include "core/services.h"
#include "forms/formglobals.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "pagesteps.h"
#include "parsers/newparserpage.h"
#include "parsers/parserdefs.h"
#include "parsers/parserform.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/recvalues.h"
#include "reports/areaform.h"
#include "reports/printerform.h"
#include "reports/repmodel.h"
#include "responder.h"
#include "steps.h"
#include "ui/geometry.h"
#include "ui/picklists.h"
#include "wizards/wizform.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

}  // namespace

// Tools > Report styles on Clients, a chart added to the summary from the
// add bar and its wizard finished as it comes: in the summary band the
// caption "Chart" stands at the chart's top-left corner, and the rows of
// its line hold nothing of the sample right of the caption (before, the
// sample's plot, its top value label and its legend began there, and the
// caption covered the label "80").
TEST(Accept, S32ChartCaptionLeavesTheSampleWhole) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    std::string failures;
    int captionInk = -1, sampleInkBesideCaption = -1;
    acc::PathResponder path({kWizardObjectName});
    path.expect("AreaForm", [&](QWidget& w) {
        auto& f = static_cast<AreaForm&>(w);
        idle();
        PicBox& band = f.ViewPicB[f.SlotPos[kRepSlotSummary]];
        QTest::mouseClick(&band, Qt::LeftButton, {}, QPoint(60, 8));
        idle();
        QWidget* add = f.AddElBar[0].ButtonWidget("6");
        if (!add || !add->isEnabled()) failures += "\nno chart button on the add bar";
        else QTest::mouseClick(add, Qt::LeftButton);
        idle();
        if (f.ElNow < 0 || f.ArWork.items[static_cast<size_t>(f.ElNow)].kind != kRepItemChart) {
            failures += "\nno chart was added";
            f.close();
            return;
        }
        const ReportItem item = f.ArWork.items[static_cast<size_t>(f.ElNow)];
        shot("s32-chart-caption");
        // The area in edit, the chart at its place in twips.
        const QImage image = f.ViewPic.grab().toImage();
        const int left = item.x / TwipsPerPixelX, top = item.y / TwipsPerPixelY;
        const int right = std::min(image.width() - 1, (item.x + item.width) / TwipsPerPixelX - 2);
        // The area's own colour, right of the chart.
        const QRgb background = image.pixel(std::min(image.width() - 1, right + 12), top + 8);
        // The caption's line: rows 5 to 12 below the item's top edge (above
        // them the corner signs of the item stand).
        captionInk = sampleInkBesideCaption = 0;
        for (int y = top + 5; y < top + 13 && y < image.height(); ++y)
            for (int x = left + 1; x < right; ++x) {
                const bool ink = image.pixel(x, y) != background;
                // "Chart" is some 40 pixels wide; what lies 60 pixels right
                // of the corner is the sample's.
                if (x < left + 45) captionInk += ink ? 1 : 0;
                else if (x > left + 60) sampleInkBesideCaption += ink ? 1 : 0;
            }
        f.close();
        idle();
    });
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wizard = static_cast<WizardForm&>(w);
        idle();
        click(wizard.NextButt);
        click(wizard.FinButt);
    });
    acc::menuItem({QStringLiteral("Tools"), acc::plainCaption(acc::mainWindow().mnuDesigner.Item(4).text())})
        ->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    ASSERT_EQ(failures, "");
    EXPECT_GT(captionInk, 20) << "no caption at the chart's corner";
    EXPECT_EQ(sampleInkBesideCaption, 0) << "the sample begins on the caption's line, under the caption";
}

namespace {

// What the print window shows of one opening on the folder shown.
struct PrintWindowSeen {
    bool opened = false;
    bool preview = false;    // a page is shown
    std::string alert;       // the reason shown in the preview's place
    int recordsWidth = 0;    // the Records box, pixels
    int columnWidth = 0;     // the column of the choices
    bool textsPanel = false; // "Texts for this printout"
};

PrintWindowSeen openPrintWindow(const std::string& shotName) {
    PrintWindowSeen seen;
    acc::PathResponder path({kPrinterFormObjectName});
    path.expect(kPrinterFormObjectName, [&](QWidget& w) {
        auto& f = static_cast<PrinterForm&>(w);
        idle();
        shot(shotName);
        seen.opened = true;
        seen.preview = f.PageImage.isVisible();
        seen.alert = f.AlertLab.isVisible() ? f.AlertLab.Caption() : std::string();
        seen.recordsWidth = f.WhereCombo.width();
        seen.columnWidth = f.Frame1.width();
        seen.textsPanel = f.Frame3.isVisible();
        click(f.CancelButt);
    });
    acc::menuItem({QStringLiteral("File"), QStringLiteral("Print...")})->trigger();
    idle();
    EXPECT_EQ(path.problems(), "") << shotName;
    return seen;
}

}  // namespace

// File > Print... on the Recycle Bin, which holds no records, then on
// Clients: the first says "There are no records of this kind to print." in
// the preview's place and shows no texts panel (it goes with the preview,
// as the help says); the Records box and the column of choices are as wide
// in both.
TEST(Accept, S32PrintWindowWithoutRecordsKeepsItsRecordsBox) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Recycle Bin")));
    idle();
    const PrintWindowSeen empty = openPrintWindow("s32-print-no-records");
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const PrintWindowSeen clients = openPrintWindow("s32-print-clients");
    ASSERT_TRUE(empty.opened && clients.opened);
    EXPECT_FALSE(empty.preview);
    EXPECT_EQ(empty.alert, "There are no records of this kind to print.");
    EXPECT_FALSE(empty.textsPanel);
    EXPECT_TRUE(clients.preview);
    EXPECT_TRUE(clients.textsPanel);
    // As wide, but for the few pixels the folder's own entry on Clients
    // ("Records of the folder Clients") may need beyond the others.
    EXPECT_GE(empty.recordsWidth, clients.recordsWidth - 4) << "the Records box narrows without records";
    EXPECT_GE(empty.columnWidth, clients.columnWidth - 4);
    const std::string page = acc::helpPageText("printing.htm");
    EXPECT_NE(page.find("the panel goes with the preview"), std::string::npos) << page;
}

// File > Import > parse a text file, with no parser yet: the new-parser
// wizard made over "Name: Hanna Berg, Contact: Ann Holm" lines, its columns
// given Name and Contact person. The wizard offers (ticked) to leave out
// the labels and shows the values without them; the run stores "Hanna
// Berg" and "Ann Holm", still so after the database is opened again.
TEST(Accept, S32NewParserLeavesTheLabelsOut) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t name = acc::formFieldId("Clients", "Name");
    const int32_t contact = acc::formFieldId("Clients", "Contact person");
    ASSERT_GT(name, 0);
    ASSERT_GT(contact, 0);
    const QString file =
        acc::writeHomeFile("labelled.txt", "Name: Hanna Berg, Contact: Ann Holm\r\nName: Bo Ek, Contact: Lis Dahl");
    std::string failures, offer, firstRow;

    acc::PathResponder path({"WizardForm"});
    acc::pressButton(path, QStringLiteral("Yes"));
    path.expect("WizardForm", [&](QWidget& window) {
        auto& wizard = static_cast<WizardForm&>(window);
        auto& page = *static_cast<NewParserPage*>(wizard.Page());
        idle();
        click(page.NewPsButt[1]);
        idle();
        click(wizard.NextButt);
        click(page.newPSOpt[0]);  // several records
        click(wizard.NextButt);
        if (page.NewPSList0.ListCount() != 2) failures += "\nthe columns are not the two of a line";
        ParSet(page.NewPsFieldsParSS, "0", std::to_string(name));
        ParSet(page.NewPsFieldsParSS, "1", std::to_string(contact));
        page.SetNewPSList();
        idle();
        shot("s32-parser-labels");
        if (!page.NewPsLabelCheck.isVisible()) failures += "\nno offer to leave the labels out";
        else if (page.NewPsLabelCheck.Value() != 1) failures += "\nthe offer is not ticked";
        offer = page.NewPsLabelCheck.Caption();
        if (page.NewPSList0.ListCount() > 0) firstRow = page.NewPSList0.List(0);
        click(wizard.FinButt);
    });
    acc::typeFileName(path, file);
    path.expect("ParserForm", [&](QWidget& window) {
        auto& editor = static_cast<ParserForm&>(window);
        idle();
        click(editor.OkButt);
    });
    acc::pressButton(path, QStringLiteral("No"));
    ASSERT_TRUE(acc::chooseTextParserItem());
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(failures, "");
    EXPECT_NE(offer.find("\"Name:\""), std::string::npos) << offer;
    EXPECT_EQ(firstRow, "Hanna Berg | Bo Ek -> Name");
    ASSERT_EQ(ParserList.count, 1);
    EXPECT_EQ(ParGet(ParserList.texts[0], "field_bl0"), "Name: ");
    EXPECT_EQ(ParGet(ParserList.texts[0], "field_bl1"), "Contact: ");

    const int32_t before = RootNow.recordCount;
    ASSERT_NO_FATAL_FAILURE(acc::runFirstParser(file));
    shot("s32-parser-labels-records");
    EXPECT_EQ(RootNow.recordCount, before + 2);
    EXPECT_EQ(adGetData(RecordNow, name), "Bo Ek");
    EXPECT_EQ(adGetData(RecordNow, contact), "Lis Dahl");

    acc::expectClientsAfterReopening(name, contact, {{"Hanna Berg", "Ann Holm"}, {"Bo Ek", "Lis Dahl"}});
}

// The Restore question about a record named with marked capitals, as
// Database properties > Restore asks it (Yes and No, the question mark):
// the dots of "Ü" and "Ö" on its first line show whole.
TEST(Accept, S32RestoreQuestionShowsTheMarksOfItsFirstLine) {
    acc::mainWindow();
    const std::string name = "\xDC" "bersetzungsb\xFC" "ro \xD6" "zt\xFC" "rk & Partner";
    int inkOnTop = -1;
    acc::PathResponder path;
    path.expect("kzmMessageBox", [&](QWidget& w) {
        idle();
        shot("s32-restore-question-marks");
        auto& box = static_cast<QMessageBox&>(w);
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            const QImage image = label->grab().toImage();
            const QRgb background = image.pixel(image.width() - 1, 0);
            inkOnTop = 0;
            for (int x = 0; x < image.width(); ++x) inkOnTop += image.pixel(x, 0) != background ? 1 : 0;
        }
        box.button(QMessageBox::No)->click();
    });
    suMsgBox("Do you want to restore record with ID=12 (\"" + name + "\" in the folder \"Clients\")?",
             vbYesNo | vbQuestion);
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(inkOnTop, 0) << "the marks above the first line are cut at the text's top edge";
}
