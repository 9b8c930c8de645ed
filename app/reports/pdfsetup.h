// The PDF output's settings, shown by "Printer..." when no printer is
// installed: the file the printouts go to, the paper size, the orientation
// and the four margins of a report style.
#pragma once

#include <QDialog>

#include <array>
#include <string>

#include "ui/controls.h"

// Object name of the dialog (tests find it by this name).
inline constexpr char kPdfSetupObjectName[] = "kzmPdfSetup";

class PdfSetupDialog : public QDialog {
public:
    // Filled from the style's keys (prn_size, prn_orient, margin0..3) and the
    // chosen file (empty: proposed at each printout).
    PdfSetupDialog(QWidget* parent, const std::string& props, const QString& file);

    // The keys written back into props; the file chosen.
    void apply(std::string& props) const;
    QString file() const;

    Label FileLab{this}, SizeLab{this}, OrientLab{this};
    TextBox FileText{this};
    CommandButton FileButt{this};
    ComboBox SizeCombo{this}, OrientCombo{this};
    std::array<Label, 4> MarLab{Label{this}, Label{this}, Label{this}, Label{this}};
    std::array<TextBox, 4> MarText{TextBox{this}, TextBox{this}, TextBox{this}, TextBox{this}};
    CommandButton OkButt{this}, CancelButt{this};

private:
    void chooseFile();
    std::array<std::string, 4> marginTwips_, marginShown_;
};

// Shows the dialog modally on the style's keys; confirmed, the keys and the
// chosen file (repPdfChosenFile) are kept and true is returned.
bool repPdfSetup(QWidget* parent, std::string& props);
