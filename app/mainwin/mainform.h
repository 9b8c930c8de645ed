// The main window. This holds what start-up touches: the File menu's recent
// files and quit items, the character-set and language menus, the debug
// console, the caption, and the closing of the program; the rest of the
// window is built on it.
#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

#include "ui/controls.h"
#include "ui/imagelist.h"

class QPlainTextEdit;

// What closing the program needs of the start-up above the main window.
struct MainWinHooks {
    // Writes the options file. Default: nothing.
    std::function<void()> saveOptions;
    // Ends the run. Default: marks the run as ended (mwQuitRequested) and
    // quits the event loop.
    std::function<void()> quit;
};
MainWinHooks& mainWinHooks();
void mainWinHooksReset();

class MainForm : public QMainWindow {
    Q_OBJECT
public:
    MainForm();
    ~MainForm() override;

    QMenu* mnuFile;
    QMenu* mnuCharSet;
    QMenu* mnuLang;
    MenuArray mnuRecent;   // 0..3: the first four recent files
    QAction* mnuLine1;     // separator above the recent files
    QAction* mnuLine2;     // separator below them (shown with mnuRecent(0))
    MenuArray mnuQuit;     // 0, 1: closing items; 2: separator; 3: Exit
    MenuArray mnuCharSet2; // one item per character set, its number in data()
    MenuArray mnuLang2;    // one item per language, its code in data()
    QPlainTextEdit* DebugConsole;
    // The menu image list (uiMenuImages while the window lives): icons by
    // their code.
    ImageList MenuIm;

    // Copies the window's place, size and state (twips) into the options.
    void SetFormSizeToINI();
    // Ends the run: size into the options, the database closed (a refused
    // close stops here), the options written, other windows closed, the
    // run's temporary folder removed, the event loop quit.
    void CloseSoftware();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool closing_ = false;
};

// The main window of the run, made (hidden) on first use.
MainForm& mwMainForm();
// True once the main window exists.
bool mwMainFormLoaded();
// True once the run was ended (also before the event loop started).
bool mwQuitRequested();
// Destroys the main window (tests).
void mwUnloadMainForm();

// Builds the window's menus and captions (texts of the current language).
void mwBuildMainWindow();
// Caption and menus for no open database.
void mwSetNoDatabaseState();
// Caption for the open database: its file name and the application title.
void mwPrepareWorkMode(bool flag);
// Shows or hides the debug console; minimises it to its title line.
void mwShowDebugConsole(bool show);
void mwMinimiseDebugConsole(bool minimise);
