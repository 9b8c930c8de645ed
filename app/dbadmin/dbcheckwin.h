// The check window: one modal window for the whole Check of the database
// properties window. While the check runs it shows the stage and a
// progress bar (its Close button disabled, the close box ignored); at the
// end the summary of what was found and repaired, with one line per damaged
// element and per repair, and Close takes the focus.
#pragma once

#include <QDialog>
#include <QProgressBar>

#include <string>
#include <vector>

#include "core/joboutcome.h"
#include "ui/controls.h"

class DbCheckForm : public QDialog {
    Q_OBJECT
public:
    DbCheckForm();

    QLabel IconLab{this};  // the end's icon, beside the stage text once the run ended
    Label StageLab{this};
    QProgressBar Progress{this};
    Label SummaryLab{this};  // the summary, word-wrapped
    ListBox DetailList{this};  // damaged elements and repairs, one a line
    CommandButton CloseButt{this};

    // Shows the stage text and the percentage (0..100) and lets the window
    // paint.
    void SetStage(const std::string& text, int percent);
    // Ends the run: the summary and the detail lines shown, Close enabled
    // and focused.
    void Finish(const std::string& summary, const std::vector<std::string>& details);
    // Ends the run with a job's last words (core/joboutcome.h): their first
    // line in place of the stage text with the icon before it, the further
    // lines as the summary.
    void Finish(const JobMessage& end, const std::vector<std::string>& details);
    // The icon shown at the end (vbInformation, vbExclamation, vbCritical;
    // 0 while none).
    int EndIcon() const { return endIcon_; }
    bool Running() const { return running_; }
    // The window's title (the product's name follows) and the stage text
    // Finish shows, for another run than the check (the rescue).
    void SetCaptions(const std::string& title, const std::string& ended);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool running_ = true;
    std::string ended_;  // the stage text at the end; "" for the check's own
    int endIcon_ = 0;
};
