// The folder and record chooser: a dialog in which the user picks a
// folder, or one or several records, for another part of the program. A
// caller makes a fresh window per use, sets its width, caption and
// OnlyRecordFolder, calls Init, shows it modally and, after it hid itself,
// reads SelectedRecord (records), RootList.Tag (folder) and CancelButt.Tag
// ("1" cancelled). choInstallRootChooser registers that sequence as the
// launchers' rootChooser.
//
// Folder mode: the folder tree fills the window; OK answers the selected
// folder. Record mode: the tree (which the settings may hide) beside the
// record grid; OK answers the grid's current record or, in multiple choice,
// the selected records. The input-record settings (a ParSS of inputrec_*
// keys) add a comment line, a quick search through a stored query, a
// new-record button, a row filter, a fixed sheet and a custom size.
//
// The row filter of the record grid is one global pair (rowfill.h): Init
// takes it over and the window gives the one it replaced back when it
// hides or goes away, so an outer chooser keeps its own filter after an
// inner one closed.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

#include "core/varframe.h"
#include "forms/chooserlayout.h"
#include "grids/gridview.h"
#include "records/ruleeval.h"
#include "ui/controls.h"
#include "ui/treeview.h"

// The calling script's local variables for the rule set and the comment of
// the next chooser (the input-record action fills it and empties it after).
extern VarFrame InputRecVarFrame;
// The chooser's outer size in twips after its last layout (the properties
// dialog copies it into the custom size).
extern int32_t ChooserLastWidth;
extern int32_t ChooserLastHeight;

class SelectRootForm : public QDialog {
    Q_OBJECT
public:
    SelectRootForm();
    ~SelectRootForm() override;

    TreeViewCtl RootList{this};   // Tag: the chosen folder id
    Grid RecordList{this};
    Label CommentLab{this};
    Label QueryLab{this};
    TextBox QueryText{this};
    CommandButton NewRecButt{this};
    CommandButton NewRootButt{this};
    CommandButton OkButt{this};
    CommandButton CancelButt{this};  // Tag: "1" cancelled
    Label Comments{this};            // hidden; Tag a caption for Init

    // The answer in record mode: one id, or the chosen ids joined by CR LF.
    std::string SelectedRecord;
    // Entry of ChooserContexts this window works for (0..16).
    int32_t sRFSelectedRecordI = 0;
    // Folder mode answers only folders whose root_content_type is 0.
    bool OnlyRecordFolder = false;

    // Prepares the window for one showing: mode, answers, tree (top folder,
    // its children and grandchildren, the path to the default folder, which
    // is clicked), grid sheet, row filter, comment, buttons, quick search,
    // caption, variable node, custom size, the records of recordsText (ids
    // separated by blanks) in place of the folder's, and the layout.
    void Init(int32_t defRootId, int32_t defRecId, bool isRecordInput, bool multiSelect, int32_t formFilterId,
              bool showNewRecord, const std::string& inputSettings, const std::string& recordsText);
    // The variable node's text from VarFolderText: "By Variable: " and the
    // variable reference of what follows "vari", else "By Variable...".
    void SetVarRootCaption();

    // ---- The window's actions, also reached from its events.
    // Selects node and, in record mode, shows its folder's records.
    void FolderClick(const TreeNode& node);
    // OK: checks the choice, writes the answer and hides the window; a
    // refused choice shows why and keeps the window open.
    void Ok();
    // Cancel: CancelButt.Tag "1", hidden.
    void Cancel();
    // Runs the quick search's stored query with the typed text (nothing for
    // a blank box).
    void QuickSearch();
    // Adds a record of the filter form to the current folder and shows it.
    void NewRecord();
    // Asks for a folder name under the selected folder and adds its node.
    void NewFolder();
    // The subfolders of folderId as nodes under its node (short form, text
    // "name (count)"); nodes that cannot be added are skipped.
    void AddChildNodes(int32_t folderId);
    // AddChildNodes for every subfolder of folderId.
    void AddGrandchildNodes(int32_t folderId);
    // Places the controls for the client size and the mode (nothing while
    // minimised); refills the grid's visible rows and scrolls it to the top
    // in record mode; records the outer size.
    void LayOut();

    // ---- State for the callers and the tests.
    bool RecordMode() const { return recordMode_; }
    bool TreeHidden() const { return treeHidden_; }
    bool QueryShown() const { return queryShown_; }
    bool CommentShown() const { return commentShown_; }
    int32_t CurrentFolder() const { return currentFolder_; }
    int32_t TopFolder() const { return topFolder_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setRecordSheet(const std::string& sheet);
    void loadAllRecords(const FolderRec& folder);
    void openPathTo(int32_t folderId);
    int32_t defaultFolder(int32_t defRootId) const;
    void variableEdit();
    void treeKeyPress(int& keyAscii);
    void treeDblClick();
    void gridDblClick();
    void gridKeyPress(int& keyAscii);
    void focusFirst();
    void restoreRowFilter();
    ChooserPlaces places() const;
    void apply(const ChooserPlaces& places);

    bool recordMode_ = false;
    int32_t formFilter_ = -1;
    bool multi_ = false;
    std::string settings_;
    std::string sheetOverride_;
    bool treeHidden_ = false;
    bool queryShown_ = false;
    bool commentShown_ = false;
    int32_t topFolder_ = 3;
    int32_t currentFolder_ = 0;
    int gridX_ = 0, gridY_ = 0;
    int treeX_ = 0, treeY_ = 0;
    // The row filter Init replaced, given back once when the window hides.
    bool filterTaken_ = false;
    int32_t savedFilterHandle_ = 0;
    CompiledRuleSet savedFilterRules_;
};

// Registers the window as dialogTargets().rootChooser: a fresh window per
// request, shown modally and unloaded, its answers read back.
void choInstallRootChooser();
