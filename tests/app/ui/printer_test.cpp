// Printer settings: the code tables, applying stored keys to a printer, the
// choice of the current printer and the print-setup dialog.
#include "ui/printer.h"

#include <QPrintDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "fake_services.h"
#include "ui/printercodes.h"
#include "ui_harness.h"

namespace {

// The pairs are set one after another, so the string holds its keys in the order given; the test
// of the confirmed dialog relies on that order.
std::string keys(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    std::string s;
    for (const auto& [name, value] : pairs) ParSet(s, name, value);
    return s;
}

// ---- code tables ----------------------------------------------------------

TEST(PrinterCodes, PaperTableRoundTripsEveryCode) {
    const auto& table = prnPaperTable();
    ASSERT_FALSE(table.empty());
    // Several codes may stand for one page size, but just one of them is canonical, and that is
    // the one a page size converts back to. This map remembers it for the second pass.
    std::map<QPageSize::PageSizeId, int16_t> canonicalOf;
    // Starting from 0 also demands that the first code be positive. The strict comparison below
    // rules out duplicate codes.
    int16_t previous = 0;
    for (const PrnPaperCode& row : table) {
        EXPECT_GT(row.code, previous) << "table not ascending at " << row.code;
        previous = row.code;
        if (row.canonical) {
            // emplace reports false when the size already has an entry, which means a second
            // canonical code.
            EXPECT_TRUE(canonicalOf.emplace(row.size, row.code).second)
                << "two canonical codes for the page size of " << row.code;
        }
    }
    // A second loop is needed because a code that is not canonical may come before the canonical
    // one of the same size, so the map has to be complete first.
    for (const PrnPaperCode& row : table) {
        SCOPED_TRACE(row.code);
        auto size = prnPageSizeFromCode(row.code);
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(*size, row.size);
        auto back = prnCodeFromPageSize(*size);
        ASSERT_TRUE(back.has_value()) << "page size without a canonical code";
        if (row.canonical) {
            EXPECT_EQ(*back, row.code);
        } else {
            // Such a code does not come back as itself but as the canonical code of its page size.
            EXPECT_EQ(*back, canonicalOf.at(row.size));
        }
    }
}

TEST(PrinterCodes, CanonicalPaperCodesAgreeWithQtsOwnNumbering) {
    // Qt knows the same numbering; the C, D and E sheets are the ANSI sheets
    // (17 x 22 in and up), which Qt files under the architectural sizes.
    for (const PrnPaperCode& row : prnPaperTable()) {
        // Codes that are not canonical are left out because Qt gives one number per page size and
        // could not match them.
        if (!row.canonical || (row.code >= 24 && row.code <= 26)) continue;
        EXPECT_EQ(QPageSize::windowsId(row.size), row.code) << "code " << row.code;
    }
    EXPECT_EQ(QPageSize(QPageSize::AnsiC).size(QPageSize::Inch), QSizeF(17, 22));
    // Executive is the 7.25 x 10.5 in sheet.
    EXPECT_EQ(QPageSize(*prnPageSizeFromCode(7)).size(QPageSize::Inch), QSizeF(7.25, 10.5));
}

TEST(PrinterCodes, UnknownCodesMapToNothing) {
    // Code 14 has codes in use on both sides of it, so a check of the range alone would not be
    // enough.
    for (int16_t code : {0, -1, 14, 48, 49, 119, 256, 32767}) {
        EXPECT_FALSE(prnPageSizeFromCode(code)) << code;
    }
    // These are valid Qt sizes that have no code, so the conversion fails in this direction too.
    for (auto size : {QPageSize::A0, QPageSize::Custom, QPageSize::ArchA}) {
        EXPECT_FALSE(prnCodeFromPageSize(size)) << int(size);
    }
    for (int16_t code : {0, 3, -1}) {
        EXPECT_FALSE(prnOrientationFromCode(code)) << code;
        EXPECT_FALSE(prnColorFromCode(code)) << code;
    }
    for (int16_t code : {0, 4, -1}) EXPECT_FALSE(prnDuplexFromCode(code)) << code;
    // The valid sources run from 1 to 11 and then 14 and 15, which makes 12 and 13 a gap and 16
    // the first number past the end.
    for (int16_t code : {0, 12, 13, 16, 256, -1}) EXPECT_FALSE(prnSourceFromCode(code)) << code;
    EXPECT_FALSE(prnCodeFromSource(QPrinter::CustomSource));
    // The named quality levels say nothing about dots per inch and give no resolution, whereas a
    // plain positive number such as 600 is the resolution itself.
    for (int16_t code : {int16_t{0}, kPrnQualityDraft, kPrnQualityLow, kPrnQualityMedium, kPrnQualityHigh})
        EXPECT_FALSE(prnResolutionFromQuality(code)) << code;
    EXPECT_EQ(prnResolutionFromQuality(600), 600);
}

TEST(PrinterCodes, SmallTablesRoundTrip) {
    EXPECT_EQ(prnOrientationFromCode(1), QPageLayout::Portrait);
    EXPECT_EQ(prnOrientationFromCode(2), QPageLayout::Landscape);
    // Dereferencing the optional is fine here because the checks above have shown that both codes
    // have a value.
    for (int16_t c : {1, 2}) EXPECT_EQ(prnCodeFromOrientation(*prnOrientationFromCode(c)), c);

    EXPECT_EQ(prnDuplexFromCode(1), QPrinter::DuplexNone);
    EXPECT_EQ(prnDuplexFromCode(2), QPrinter::DuplexLongSide);
    EXPECT_EQ(prnDuplexFromCode(3), QPrinter::DuplexShortSide);
    for (int16_t c : {1, 2, 3}) EXPECT_EQ(prnCodeFromDuplex(*prnDuplexFromCode(c)), c);
    // DuplexAuto has no code of its own and is stored as long side, so reading it back gives
    // DuplexLongSide, not DuplexAuto.
    EXPECT_EQ(prnCodeFromDuplex(QPrinter::DuplexAuto), kPrnDuplexLong);

    EXPECT_EQ(prnColorFromCode(1), QPrinter::GrayScale);
    EXPECT_EQ(prnColorFromCode(2), QPrinter::Color);
    for (int16_t c : {1, 2}) EXPECT_EQ(prnCodeFromColor(*prnColorFromCode(c)), c);

    const std::map<int16_t, QPrinter::PaperSource> bins = {
        {1, QPrinter::OnlyOne},       {2, QPrinter::Lower},         {3, QPrinter::Middle},
        {4, QPrinter::Manual},        {5, QPrinter::Envelope},      {6, QPrinter::EnvelopeManual},
        {7, QPrinter::Auto},          {8, QPrinter::Tractor},       {9, QPrinter::SmallFormat},
        {10, QPrinter::LargeFormat},  {11, QPrinter::LargeCapacity}, {14, QPrinter::Cassette},
        {15, QPrinter::FormSource}};
    // Each pair is checked in both directions, so two codes can never share one bin.
    for (const auto& [code, bin] : bins) {
        EXPECT_EQ(prnSourceFromCode(code), bin) << code;
        EXPECT_EQ(prnCodeFromSource(bin), code) << code;
    }
}

// ---- applying settings ----------------------------------------------------

class PdfPrinter : public ::testing::Test {
protected:
    // PDF output makes the tests independent of installed printers. The starting values differ
    // from what the tests store, so an applied setting and a skipped one can be told apart.
    void SetUp() override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("out.pdf"));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setCopyCount(1);
        printer.setColorMode(QPrinter::Color);
        printer.setDuplex(QPrinter::DuplexNone);
    }
    // The directory is declared before the printer and is therefore destroyed after it, so it
    // still exists when the printer lets go of its output file.
    QTemporaryDir dir;
    QPrinter printer{QPrinter::HighResolution};
};

TEST_F(PdfPrinter, AppliesStoredSettings) {
    // The stored codes go through the tables above: orientation 2 is landscape, colour 1 is grey
    // and paper 11 is A5. Quality 300 is positive and is taken as the resolution.
    prnApplySettings(printer, keys({{kPrnOrient, "2"},
                                    {kPrnCopies, "2.6"},
                                    {kPrnDuplex, "3"},
                                    {kPrnColor, "1"},
                                    {kPrnQuality, "300"},
                                    {kPrnSize, "11"},
                                    {kPrnSource, "4"}}));
    // The id names the sheet whichever way it is turned, so landscape does not change it.
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.copyCount(), 3);  // 2.6 reads as 3
    EXPECT_EQ(printer.colorMode(), QPrinter::GrayScale);
    EXPECT_EQ(printer.resolution(), 300);
    // A PDF file has no duplex or paper bins: those settings are the printer's
    // to refuse, and applying them must not disturb the others.
}

TEST_F(PdfPrinter, SkipsRefusedValuesAndAppliesTheRest) {
    // Unknown orientation, a number beyond 16 bits, no copies, unreadable
    // colour, an unknown paper: each is skipped; the copies still apply.
    prnApplySettings(printer, keys({{kPrnOrient, "9"},
                                    {kPrnCopies, "4"},
                                    {kPrnDuplex, "70000"},
                                    {kPrnColor, "abc"},
                                    {kPrnSize, "14"}}));
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(printer.copyCount(), 4);
    EXPECT_EQ(printer.colorMode(), QPrinter::Color);
    EXPECT_EQ(printer.duplex(), QPrinter::DuplexNone);

    prnApplySettings(printer, "");  // every key missing: nothing changes
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(printer.copyCount(), 4);

    // Zero is readable but is no number of copies, and -32769 is one below the smallest 16-bit
    // number. Both leave the values of the earlier calls standing.
    prnApplySettings(printer, keys({{kPrnCopies, "0"}, {kPrnSize, "-32769"}}));
    EXPECT_EQ(printer.copyCount(), 4);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
}

// ---- the current printer ----------------------------------------------------

const QStringList kInstalled = {QStringLiteral("Office Laser"),
                                QStringLiteral("Office Laser Colour Duplex Unit Floor Two"),
                                QStringLiteral("Label")};

class FakePrinters : public ::testing::Test {
protected:
    // The source reads the member each time it is called, so a test can change the installed
    // printers. The tests count on the first installed printer being current once a source has
    // been set.
    void SetUp() override {
        prnSetPrinterListSource([this] { return installed; });
    }
    // The source holds a pointer to this fixture and must be gone before the fixture is.
    void TearDown() override { prnSetPrinterListSource({}); }
    QStringList installed = kInstalled;
};

TEST_F(FakePrinters, SelectsByNameOrPrefixIgnoringCase) {
    EXPECT_EQ(prnCurrentName(), "Office Laser");  // the first installed printer
    EXPECT_TRUE(sysSelectPrinter("LABEL"));
    EXPECT_EQ(prnCurrentName(), "Label");
    // A name stored cut short finds its printer; the shorter "Office Laser"
    // does not match the longer name.
    EXPECT_TRUE(sysSelectPrinter("office laser colour duplex unit"));
    EXPECT_EQ(prnCurrentName(), "Office Laser Colour Duplex Unit Floor Two");
    // A failed search returns false and leaves the current printer as it was.
    EXPECT_FALSE(sysSelectPrinter("Gone"));
    EXPECT_EQ(prnCurrentName(), "Office Laser Colour Duplex Unit Floor Two");
    EXPECT_TRUE(sysSelectPrinter(""));  // empty: the first installed printer
    EXPECT_EQ(prnCurrentName(), "Office Laser");
    EXPECT_TRUE(sysSelectPrinter("office LASER"));  // the current one, unchanged
    EXPECT_EQ(prnCurrentName(), "Office Laser");
}

TEST_F(FakePrinters, ApplySelectsThePrinterAndSetsTheCurrentPrinter) {
    // prnCurrentPrinter() gives one printer that outlives the test, so the copies are set to 1
    // before the test and again at its end.
    prnCurrentPrinter().setCopyCount(1);
    sysPrinterApply(keys({{kPrnName, "label"}, {kPrnCopies, "2"}}));
    EXPECT_EQ(prnCurrentName(), "Label");
    EXPECT_EQ(prnCurrentPrinter().copyCount(), 2);
    // A printer no longer installed is ignored; the settings still apply.
    sysPrinterApply(keys({{kPrnName, "Gone"}, {kPrnCopies, "5"}}));
    EXPECT_EQ(prnCurrentName(), "Label");
    EXPECT_EQ(prnCurrentPrinter().copyCount(), 5);
    prnCurrentPrinter().setCopyCount(1);
}

TEST_F(FakePrinters, DialogWithoutPrinterWarnsAndChangesNothing) {
    installed.clear();
    prnSetPrinterListSource([this] { return installed; });
    kzmtest::FakeMessageBox box;
    // Text 1567, part 1, is the expected warning. The fake answers OK, so no real box waits for a
    // user.
    box.expect(txtGet(1567, 1), vbOK);
    std::string s = keys({{kPrnName, "Label"}, {kPrnCopies, "2"}});
    const std::string before = s;
    // The result 0 means that nothing was confirmed, and the caller's keys must then be untouched,
    // just as after a cancelled dialog.
    EXPECT_EQ(sysPrinterDialog(nullptr, s), 0);
    EXPECT_EQ(s, before);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].buttons, vbOKOnly | vbExclamation);
    box.verifyAllConsumed();
}

TEST_F(FakePrinters, CancelledDialogChangesNothing) {
    // The current printer gets values that differ from all the stored ones. If the dialog worked
    // on this printer and not on one of its own, the checks at the end would see it.
    QPrinter& current = prnCurrentPrinter();
    current.setCopyCount(1);
    current.setPageSize(QPageSize(QPageSize::A4));
    current.setPageOrientation(QPageLayout::Portrait);
    std::string s = keys({{kPrnName, "Label"},
                          {kPrnOrient, "2"},
                          {kPrnCopies, "3"},
                          {kPrnSize, "11"}});
    const std::string before = s;
    kzmtest::ScriptedModals modals;
    bool presetSeen = false;
    // The handler runs while sysPrinterDialog waits in the modal dialog. It therefore only notes
    // what it saw, and the result is checked after the call returns.
    modals.expect(kPrintSetupDialogObjectName, [&](QWidget& w) {
        auto& dlg = static_cast<QPrintDialog&>(w);
        // The dialog starts from the stored keys.
        presetSeen = dlg.printer()->copyCount() == 3 &&
                     dlg.printer()->pageLayout().pageSize().id() == QPageSize::A5 &&
                     dlg.printer()->pageLayout().orientation() == QPageLayout::Landscape;
        // Rejecting ends the modal loop; without it the call below would not return.
        dlg.reject();
    });
    EXPECT_EQ(sysPrinterDialog(nullptr, s), 0);
    modals.verifyAllConsumed();
    EXPECT_TRUE(presetSeen);
    EXPECT_EQ(s, before);
    EXPECT_EQ(prnCurrentName(), "Office Laser");  // the dialog did not select
    EXPECT_EQ(current.copyCount(), 1);
    EXPECT_EQ(current.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(current.pageLayout().orientation(), QPageLayout::Portrait);
}

TEST_F(FakePrinters, RemovedPrinterIsReplacedOnlyWhenConfirmed) {
    // Label is chosen because it is not the first installed printer. The name written at the end
    // then shows that the current printer steps in, not simply the first of the list.
    ASSERT_TRUE(sysSelectPrinter("Label"));
    std::string s = keys({{kPrnName, "Gone"}, {kPrnCopies, "2"}});
    const std::string before = s;
    kzmtest::ScriptedModals modals;
    modals.expect(kPrintSetupDialogObjectName,
                  [](QWidget& w) { static_cast<QPrintDialog&>(w).reject(); });
    // A cancelled dialog keeps even the name of a printer that is gone, so the stored choice is
    // not lost just by looking at it.
    EXPECT_EQ(sysPrinterDialog(nullptr, s), 0);
    EXPECT_EQ(s, before);

    modals.expect(kPrintSetupDialogObjectName,
                  [](QWidget& w) { static_cast<QPrintDialog&>(w).accept(); });
    // The same string goes in again, still naming "Gone". Only this confirmed round replaces the
    // name, and the copies stay at 2.
    EXPECT_NE(sysPrinterDialog(nullptr, s), 0);
    modals.verifyAllConsumed();
    EXPECT_EQ(ParGet(s, kPrnName), "Label");  // the current printer's name
    EXPECT_EQ(ParGet(s, kPrnCopies), "2");
    EXPECT_EQ(prnCurrentName(), "Label");
}

TEST_F(FakePrinters, ConfirmedDialogWritesAllEightKeys) {
    // Six of the eight keys are stored. Duplex and source are missing on purpose, to show where
    // the dialog puts keys it has to add.
    std::string s = keys({{kPrnName, "Label"},
                          {kPrnOrient, "2"},
                          {kPrnCopies, "3"},
                          {kPrnColor, "1"},
                          {kPrnQuality, "-4"},
                          {kPrnSize, "11"}});
    kzmtest::ScriptedModals modals;
    modals.expect(kPrintSetupDialogObjectName,
                  [](QWidget& w) { static_cast<QPrintDialog&>(w).accept(); });
    EXPECT_NE(sysPrinterDialog(nullptr, s), 0);
    modals.verifyAllConsumed();
    std::vector<std::string> names, values;
    ParParse(s, names, values);
    // Keys already present are rewritten in place and the two new ones follow at the end, duplex
    // before source.
    const std::vector<std::string> expected = {kPrnName,  kPrnOrient,  kPrnCopies, kPrnColor,
                                               kPrnQuality, kPrnSize,  kPrnDuplex, kPrnSource};
    EXPECT_EQ(names, expected);  // the first six kept their places
    EXPECT_EQ(ParGet(s, kPrnName), "Label");
    EXPECT_EQ(ParGet(s, kPrnOrient), "2");
    EXPECT_EQ(ParGet(s, kPrnCopies), "3");
    // The negative quality comes back as it was stored and is not replaced by a resolution in dots
    // per inch.
    EXPECT_EQ(ParGet(s, kPrnQuality), "-4");
    EXPECT_EQ(ParGet(s, kPrnSize), "11");
    // Nothing was stored for these two, so the test only asks that some value was written.
    EXPECT_FALSE(ParGet(s, kPrnDuplex).empty());
    EXPECT_FALSE(ParGet(s, kPrnSource).empty());
}

}  // namespace
