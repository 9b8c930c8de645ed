// The import page: the source database of an import from another database
// of the program's own format, and one button per kind of object to bring
// into the open database. Button 0 chooses the source and starts an import
// (the id maps emptied, the open database's table sizes taken, recording of
// the steps started); buttons 1 to 8 each run one import step, and every
// press of them is recorded before its work so that an import can be
// replayed. The wizard window shows this widget as the import wizard's
// page (ieInstallImportPage).
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>

#include "ui/controls.h"
#include "ui/ctlarray.h"

class ImportPage : public QWidget {
    Q_OBJECT
public:
    explicit ImportPage(QWidget* parent = nullptr);

    // ---- Controls.
    Label ImportLab0{this};
    Label ImportLab1{this};
    // The source database's path, as the system keeps it (UTF-8 whatever
    // the open database's character set): sourcePath and setSourcePath.
    TextBox ImportDBText{this};
    ControlArray<CommandButton> ImportButt{this};
    CommandButton ImportSaveButt{this};
    // An import was started on this page: set by button 0 once a source
    // opened, cleared only by setUp.
    bool ImportStarted = false;

    // The page's set-up: no recorded steps, no source, ImportStarted
    // cleared, then the button states (ImportButt_Click(100)).
    void setUp();
    // Presses button index (100: only the common part and the states).
    void ImportButt_Click(int16_t index);
    // The same press made by the replay of an update package.
    void EmulateImportButtClick(int16_t index);
    // Saves the recorded steps as an update package: the update page of the
    // properties dialog takes its title and versions, the save dialog its
    // file; the source database is copied there and the copy's head gets
    // the package keys. Recording pauses meanwhile.
    void ImportSaveButt_Click();
    // The end of an import when the page closes: recording stops; when an
    // import was started, the ids of what it added are fixed, every query
    // is repaired, the main window shows its form, folder and user tool bar
    // again, and the source logins are forgotten.
    void txrImportOnClose();
    // The source's path shown in ImportDBText, UTF-8 ("" none).
    std::string sourcePath() const;
    void setSourcePath(const std::string& path);

private:
    void chooseSource();
    // Button 1: one form, then what was imported.
    void importOneForm();
    void importRecords();
    void importOtherObject();
    void applyButtonStates();
};

// The buttons that run a step (all nine); one that did not would stay
// disabled with a tooltip.
bool ieImportButtonWired(int16_t index);

// The page the program uses (one, made on first use). The wizard window
// shows it as the import wizard's frame (type 14); the replay of an update
// package presses its buttons without a window.
ImportPage& ieImportPage();
// Deletes the page (with the wizard window's unloading).
void ieUnloadImportPage();

// Registers the page as the import wizard's page (type 14: Finish, Cancel
// and the close box end the import), and sets the import routines of
// dialogTargets() and the formula editor's id maps.
void ieInstallImportPage();
