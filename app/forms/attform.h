// The attachment manager: the modal window that lists the files attached to
// one record (a plain list or a table with origin folder, size and time),
// shows their total size and opens, saves elsewhere or deletes the
// selected ones. It works on a copy of the record's attachment list in
// AttFileSS; the caller (elAttachmentManager) writes it back after the
// window has closed. Deleted attachments' stored files go at once.
#pragma once

#include <QDialog>
#include <QRadioButton>

#include <cstdint>
#include <string>

#include "ui/controls.h"
#include "ui/listview.h"

// Object name of the window (tests script it by this name).
inline constexpr char kAttFormObjectName[] = "AttForm";

// Widths (twips) of the table mode's four columns.
inline constexpr int kAttColumnWidths[4] = {1900, 1600, 900, 1700};

class AttForm : public QDialog {
    Q_OBJECT
public:
    explicit AttForm(QWidget* parent = nullptr);

    // Set by the caller before SetAttForm: the attachment list (field -10's
    // parameter text; deletions change it in place), the record's id (passed
    // on when a file is opened) and whether the user may delete.
    std::string AttFileSS;
    int32_t AttRecID = 0;
    bool AttCanEdit = false;

    // (Re)fills the list from AttFileSS: item "file" + i per attachment
    // with its file name and the "ext:" icon of its extension, in table
    // mode also its folder, size in Kb and stored time; shows the delete
    // button exactly when AttCanEdit, and the total size (text 1116 line 3,
    // the Kb, " Kb"). The total is summed in 64 bits.
    void SetAttForm();

    // The attachment numbers of the selected items, first item to last.
    std::vector<int16_t> SelectedAttachments() const;

    ListViewCtl AttList{this};
    QRadioButton ViewOpt1{this};  // plain list (selected when the window opens)
    QRadioButton ViewOpt2{this};  // table
    CommandButton OpenButt{this};
    CommandButton SaveButt{this};
    CommandButton DelButt{this};
    CommandButton CancelButt{this};
    Label TotalLab{this};

    // The handlers, also reached through the controls.
    void ViewOpt1_Click();
    void ViewOpt2_Click();
    // Copies every selected attachment into the run's temporary folder
    // under the name it was added with (a taken name gets a number) and
    // opens each copy. Works whatever AttCanEdit.
    void OpenButt_Click();
    // Asks for a target (only its folder is used) and writes every selected
    // attachment there under the name it was added with; a taken name gets
    // a number, so nothing is overwritten. Nothing without a selection or
    // when the dialog is cancelled.
    void SaveButt_Click();
    // With AttCanEdit and a selection, asks text 1111 line 1 (Yes/No) and
    // deletes the selected attachments from the last to the first, then
    // fills the list again.
    void DelButt_Click();
    void CancelButt_Click();

private:
    // Open, Save… and Delete on only while a file is selected (greyed with
    // the list dialogs' "choose a row" tooltip otherwise).
    void updateFileButtons();
};

// The one manager window of the run, made on first use.
AttForm& attForm();
// Discards it (database closed, tests).
void attFormUnload();
