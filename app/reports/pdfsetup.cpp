// The PDF output's settings dialog (see pdfsetup.h).
#include "pdfsetup.h"

#include <QPageSize>

#include <algorithm>
#include <cmath>

#include "core/numtext.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/filedialogs.h"
#include "reppdf.h"
#include "ui/geometry.h"
#include "ui/modal.h"
#include "ui/printer.h"
#include "ui/printercodes.h"
#include "ui/uitext.h"

namespace {

// Lets the user set the paper size, orientation, margins and target file of the PDF output in a
// modal dialog. The constructor fills the controls from the style's keys, and apply writes them
// back into the same keys. repPdfSetup joins the two: it shows the dialog and calls apply only
// after OK, so a cancel leaves both the keys and the chosen file untouched. For each margin the
// dialog remembers the text it first showed, which lets apply tell edited margins from untouched
// ones.
constexpr int16_t kPsTextOk = 3, kPsTextCancel = 4, kPsTextMargins = 1562, kPsText = 7493;
// Lines of kPsText.
constexpr int16_t kPsLineTitle = 0, kPsLineFile = 1, kPsLineSize = 2, kPsLineOrient = 3, kPsLinePortrait = 4,
                  kPsLineLandscape = 5, kPsLineProposed = 6;
constexpr char kPsFilter[] = "PDF (*.pdf)|*.pdf";

// The paper sizes offered, in this order.
constexpr QPageSize::PageSizeId kPsSizes[] = {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::Letter,
                                               QPageSize::Legal};

std::string marginKey(size_t i) { return "margin" + std::to_string(i); }

}  // namespace

PdfSetupDialog::PdfSetupDialog(QWidget* parent, const std::string& props, const QString& file) : QDialog(parent) {
    setObjectName(kPdfSetupObjectName);
    setWindowTitle(uiToWidget(txtGet(kPsText, kPsLineTitle)));
    FileText.setObjectName(QStringLiteral("FileText"));
    SizeCombo.setObjectName(QStringLiteral("SizeCombo"));
    OrientCombo.setObjectName(QStringLiteral("OrientCombo"));
    OkButt.setObjectName(QStringLiteral("OkButt"));
    CancelButt.setObjectName(QStringLiteral("CancelButt"));
    FileLab.Move(120, 180, 1500, 285);
    FileText.Move(1680, 150, 4320, 315);
    FileButt.Move(6060, 135, 420, 345);
    SizeLab.Move(120, 630, 1500, 285);
    SizeCombo.Move(1680, 600, 2400, 315);
    OrientLab.Move(120, 1080, 1500, 285);
    OrientCombo.Move(1680, 1050, 2400, 315);
    for (size_t i = 0; i < 4; ++i) {
        const int32_t top = 1530 + static_cast<int32_t>(i) * 390;
        MarLab[i].Move(120, top + 30, 1500, 285);
        MarText[i].Move(1680, top, 1200, 315);
        MarText[i].setObjectName(QStringLiteral("MarText%1").arg(i));
    }
    OkButt.Move(3720, 3240, 1320, 375);
    CancelButt.Move(5160, 3240, 1320, 375);
    // Laid out for this size: the window keeps it.
    setFixedSize(uiTwipsToPx(6660), uiTwipsToPx(3840));

    FileLab.SetCaption(txtGet(kPsText, kPsLineFile));
    FileButt.SetCaption("...");
    SizeLab.SetCaption(txtGet(kPsText, kPsLineSize));
    OrientLab.SetCaption(txtGet(kPsText, kPsLineOrient));
    OkButt.SetCaption(txtGet(kPsTextOk, 0));
    CancelButt.SetCaption(txtGet(kPsTextCancel, 0));
    FileText.setPlaceholderText(uiToWidget(txtGet(kPsText, kPsLineProposed)));
    FileText.setText(file);

    const int16_t size = static_cast<int16_t>(ParGetNum(props, kPrnSize));
    for (QPageSize::PageSizeId id : kPsSizes) {
        SizeCombo.AddItem(uiFromWidget(QPageSize::name(id)));
        // The printer code travels with the entry as item data, and apply stores it from there, so
        // the order of kPsSizes can change without touching stored keys.
        SizeCombo.SetItemData(SizeCombo.NewIndex(), prnCodeFromPageSize(id).value_or(0));
        // The code is optional; one without a value equals no number, so such a size is never
        // preselected.
        if (prnCodeFromPageSize(id) == size) SizeCombo.SetListIndex(SizeCombo.NewIndex());
    }
    // A missing key or a size not offered here selects the first entry, A4, and confirming then
    // stores that one.
    if (SizeCombo.ListIndex() < 0) SizeCombo.SetListIndex(0);
    OrientCombo.AddItem(txtGet(kPsText, kPsLinePortrait));
    OrientCombo.SetItemData(OrientCombo.NewIndex(), prnCodeFromOrientation(QPageLayout::Portrait));
    OrientCombo.AddItem(txtGet(kPsText, kPsLineLandscape));
    OrientCombo.SetItemData(OrientCombo.NewIndex(), prnCodeFromOrientation(QPageLayout::Landscape));
    // Any value other than the landscape code, a missing key included, shows as portrait. The
    // index 1 below relies on landscape being added second.
    const bool landscape = ParGetNum(props, kPrnOrient) == prnCodeFromOrientation(QPageLayout::Landscape);
    OrientCombo.SetListIndex(landscape ? 1 : 0);
    for (size_t i = 0; i < 4; ++i) {
        MarLab[i].SetCaption(txtGet(kPsTextMargins, static_cast<int16_t>(i + 1)) + " (" + glUnitName() + ")");
        marginTwips_[i] = ParGet(props, marginKey(i));
        // Stored in twips but shown in the user's unit, so the text may be rounded.
        MarText[i].SetText(glTwipsToText(ccVal(marginTwips_[i]), false));
        // Read back from the box rather than kept from the conversion, so that apply compares like
        // with like even if the box alters the text.
        marginShown_[i] = MarText[i].Text();
    }

    connect(&FileButt, &CommandButton::Click, this, [this] { chooseFile(); });
    connect(&OkButt, &CommandButton::Click, this, [this] { accept(); });
    connect(&CancelButt, &CommandButton::Click, this, [this] { reject(); });
    OkButt.setDefault(true);
}

void PdfSetupDialog::chooseFile() {
    // A file's name is the system's (UTF-8), whatever the database's
    // character set.
    const std::string chosen =
        suSaveFileDialog(kPsFilter, txtGet(kPsText, kPsLineTitle), FileText.text().toStdString(), false);
    // Both an empty answer and the word "cancel" leave the file as it was.
    if (chosen.empty() || chosen == "cancel") return;
    QString file = QString::fromStdString(chosen);
    // The ending is compared without regard to case: "list" becomes "list.pdf", while "LIST.PDF"
    // stays.
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) file += QStringLiteral(".pdf");
    FileText.setText(file);
}

void PdfSetupDialog::apply(std::string& props) const {
    // Without a selected entry there is no code to store, and the key keeps its value.
    if (SizeCombo.ListIndex() >= 0) ParSet(props, kPrnSize, std::to_string(SizeCombo.ItemData(SizeCombo.ListIndex())));
    if (OrientCombo.ListIndex() >= 0)
        ParSet(props, kPrnOrient, std::to_string(OrientCombo.ItemData(OrientCombo.ListIndex())));
    for (size_t i = 0; i < 4; ++i) {
        // A margin left as it was shown keeps its stored twips exactly; a
        // number that cannot be read leaves the margin as it was.
        const std::string shown = MarText[i].Text();
        // Converting the shown text back could shift a margin by a few twips at each OK, even when
        // nobody edited it.
        if (shown == marginShown_[i]) continue;
        const double units = ccVal(shown);
        // Negative margins are passed over; zero is accepted and stored.
        if (units < 0) continue;
        // Stored as whole twips: if a unit is 567 twips, 1.5 units make 850.5 and are stored as
        // 851.
        ParSet(props, marginKey(i), vbCStr(std::lround(glUnitsToTwips(units))));
    }
}

// Blanks alone count as no file, which leaves the name to be proposed at each printout.
QString PdfSetupDialog::file() const { return FileText.text().trimmed(); }

bool repPdfSetup(QWidget* parent, std::string& props) {
    // Starts from the file chosen last time, which is kept outside the dialog and outlives it.
    PdfSetupDialog dialog(parent, props, repPdfChosenFile());
    bool accepted = false;
    // The dialog's own signal tells OK from every other way of closing it, and must be connected
    // before the modal call, which returns only after the choice is made.
    QObject::connect(&dialog, &QDialog::accepted, &dialog, [&accepted] { accepted = true; });
    uiShowModal(dialog);
    if (!accepted) return false;
    dialog.apply(props);
    // Assigns through the returned reference, so the next opening of the dialog starts from this
    // file.
    repPdfChosenFile() = dialog.file();
    return true;
}
