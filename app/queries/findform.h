// The find window: searches the field values of the records of a folder
// (and its subfolders) for terms joined by AND and OR, lists every record
// with hits and the hits in context, opens a listed record, copies the list
// into the main window's query-results pane and replaces the first matching
// term in the listed or selected records. Created once, hidden when closed
// and reused by every later opening (the launcher suOpenFind through the
// dialogTargets() showFind target).
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

#include "grids/gridview.h"
#include "queries/findsearch.h"
#include "ui/buttonplus.h"
#include "ui/controls.h"
#include "ui/picbox.h"

struct FindRequest;

// The replace texts: line 0 the question, 1 a replaced record's hit text,
// then the refusal when the user may change none of the records and the
// note on those left as they are.
inline constexpr int16_t kReplaceTexts = 453;
inline constexpr int16_t kReplaceRefusedLine = 2;
inline constexpr int16_t kReplaceReadOnlyLine = 3;
// The end of a replace: "Records changed: [*]."
inline constexpr int16_t kReplaceDoneText = 8172;

class FindForm : public QDialog {
    Q_OBJECT
public:
    FindForm();
    ~FindForm() override;

    // Sets the window up for a request (the launcher's steps) and shows it.
    void Open(const FindRequest& request);
    // Lays the window out for find or replace mode (ReplaceCheck).
    void SetElements();
    // The resize layout of every control from the client size.
    void ResizeLayout();

    // Start (or, while a search runs, Stop).
    void StartClick();
    // Replace in every listed record ("all") or the selected ones ("sel").
    void ReplaceChosen(const std::string& key);
    // Copies the listed records into the main window's query-results pane.
    void ReportClick();
    // Double-click on the result grid: opens the current row's record.
    void OpenCurrentRecord();
    // Refills FieldsCombo for the entry of FormsCombo.
    void FillFields();
    // Whether a search is running.
    bool Searching() const { return searching_; }

    // The next activation lays the result grid out (sheet 1002).
    int16_t NotActivated = 0;

    // Controls.
    TextBox WhatText{this};
    TextBox ReplaceText{this};
    std::array<Label*, 2> FindLab{};
    ButtonPlus AndOrButt{this};
    ButtonPlus ReplaceButt{this};
    PicBox FindFrame1{this};
    PicBox FindFrame2{this};
    Label FolderLab{&FindFrame1};
    CommandButton FolderButt{&FindFrame1};   // Tag: the folder id
    CommandButton FolderButt2{&FindFrame1};
    CheckBox SubDirCheck{&FindFrame1};
    Label FindLab2{&FindFrame1};
    ComboBox FormsCombo{&FindFrame1};
    Label FindLab4{&FindFrame1};
    ComboBox FieldsCombo{&FindFrame1};
    CheckBox WholeCheck{&FindFrame2};
    CheckBox CaseCheck{&FindFrame2};
    CheckBox ReplaceCheck{&FindFrame2};
    Label FindILab{this};
    Label FindNLab{this};
    Grid FindGrid{this};
    CommandButton StartButt{this};
    CommandButton CancelButt{this};
    CommandButton HelpButt{this};
    CommandButton ReportButt{this};

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void takeSettings();
    void runSearch();
    void firstActivation();
    void gridKeyDown(int& keyCode, int shift);
    void gridMouseUp(int button);
    void editResultsSheet();
    void insertConnector(const std::string& key);
    void chooseFolder();
    void mainFolder();
    void setFolder(int32_t folderId);
    void prepareGridRows();
    void fitRowHeight(int32_t recordId, const std::string& hitText);
    void setCounter(const std::string& text);

    FindSettings settings_;   // the last search's
    bool searching_ = false;
};

// The window of the run (created on first use).
FindForm& qrFindForm();
// Whether the window exists and is shown.
bool qrFindFormShown();
// Sets the window up for the request and shows it (the showFind target).
void qrShowFind(const FindRequest& request);
// Hides the window (ending a running search) and unloads it (the
// "FindForm" unloader).
void qrUnloadFindForm();
