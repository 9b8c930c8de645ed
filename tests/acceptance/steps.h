// Scripted user steps shared by the acceptance checks: a mouse click on a
// widget, and the answers a path queues for the windows it expects (a file
// dialog's name typed, a message box's button pressed, a folder or a list
// entry chosen), each as a user does it.
#pragma once

#include <QPoint>
#include <QProcess>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

#include "responder.h"

class FindForm;
class ImForm;
class ImportPage;
class MainForm;

namespace acc {

// One more run of the acceptance program on a database file opened where it
// lies (--in-place: the run's home is the file's folder), running one
// check; its output (stdout and stderr) is collected while the caller
// waits. The run is killed when the object goes while it still runs.
class ProgramRun {
public:
    ProgramRun(const QString& db, const char* check);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool ended() const { return process_.state() == QProcess::NotRunning; }
    bool said(const char* text) const { return out_.find(text) != std::string::npos; }
    // Ends the run at once, as `kill -9` does: no close, no handler runs.
    void killHard();
    QProcess& process() { return process_; }
    const std::string& out() const { return out_; }

private:
    QProcess process_;
    std::string out_;
};

// A left click on the widget once it is enabled (waited for with a deadline
// scaled to the machine; a control that stays greyed fails the check at the
// caller's line), then a wait until the program has finished reacting (idle).
void click(QWidget& w, const std::source_location& at = std::source_location::current());
// A left click on a control the check expects greyed (to see that it does
// nothing), without waiting for it to be enabled, then the idle wait.
void clickGreyed(QWidget& w);

// Writes bytes to a file of that name in the run's home folder and gives
// its path.
QString writeHomeFile(const QString& name, const std::string& bytes);
// Makes an SQLite file at path with the statements (each must succeed).
void makeSqliteFile(const QString& path, const std::vector<QString>& statements);

// Queues the answer of a file dialog (open or save, by its object name):
// the name typed into its name box, then the dialog accepted. nameFilter
// picks the type list entry ending in it first ("(*.db)"), when given; a
// screenshot named shotName is taken before the answer, when given. With
// proposedEnd given, the name the dialog proposes must end in it (a save
// dialog's proposal, checked before it is typed over).
void typeFileName(PathResponder& path, const QString& file, const std::string& shotName = {},
                  const char* dialog = nullptr, const QString& nameFilter = {}, const QString& proposedEnd = {});

// Queues the answer of a message box: the button of that caption ("&"
// ignored) pressed.
void pressButton(PathResponder& path, const QString& caption, const std::string& shotName = {});
// Queues the reading of a message box: its text into text, a screenshot
// named shotName when given, then OK.
void readMessage(PathResponder& path, std::string& text, const std::string& shotName = {});

// Queues the import page as File > Import > "From another database..."
// shows it: its Choose button pressed (a typeFileName step answers the
// file dialog), then work on the page, then Finish.
void onImportPage(PathResponder& path, const std::function<void(ImportPage&)>& work);

// Queues the answer of the folder chooser: the first folder whose caption
// starts with name chosen, then OK.
void pickFolder(PathResponder& path, const std::string& name, const std::string& shotName = {});

// The next list window (SelectFieldForm) answered with its entry shown as
// text selected, then OK.
void pickText(PathResponder& path, const std::string& text);

// Queues the answer of a list chooser: the entry of that key selected, then
// OK.
void pickKey(PathResponder& path, const std::string& key, const std::string& shotName = {});
// Queues the answer of the field chooser: the field of that element id.
void pickElement(PathResponder& path, int32_t element);

// A user's double-click on row n (from 1) of the outside-database window's
// field map (a pickElement step answers the chooser it opens), then the
// idle wait; with pauseMs, only that pause (quick double-clicks one after
// the other, as a hurried user makes them).
void doubleClickRow(ImForm& w, int row, int pauseMs = 0);

// Chooses File > Import's item that parses a text file (the menus prepared
// as they open), once it is offered, then lets its windows run. False when
// it stays hidden or greyed.
bool chooseTextParserItem(const std::source_location& at = std::source_location::current());
// Queues a run of a stored parser as the text-file item starts it: the first
// parser of the chooser taken, then the file's name typed.
void queueFirstParserRun(PathResponder& path, const QString& file, const std::string& chooseShot = {},
                         const std::string& fileShot = {});

// Puts a button with the caption running the action line at the end of the
// database's first tool bar and draws the bar. Returns the button's centre
// in the bar's strip, or a null point when the bar does not show it.
QPoint addToolbarButton(const std::string& caption, const std::string& line);
// Moves the mouse over the tool bar's button at centre (as addToolbarButton
// gave it) and clicks it, then waits until the program has finished
// reacting.
void clickToolbarButton(QPoint centre);

// File > Close the database, then its entry among the recent files, as a
// user opens it again. True when the close left no database open and the
// recent entry opened it again.
bool reopenDatabase();

// The records a folder lists, as read again from the store.
std::vector<int32_t> recordsOf(int32_t folderId);

// The ids of the record elements the open database's store holds (the
// top-level elements of the three record types), read from the store in id
// order; empty when the store library is not loaded.
std::vector<int32_t> storedRecordElements();

// The text pasted over a box's text, as a user pastes (Ctrl+A, Ctrl+V).
void pasteOver(QWidget& box, const QString& text);

// Chooses File > New database wizard (the menu prepared as it opens) and lets
// its windows run; false when the entry is missing or greyed.
bool chooseNewDbWizard();

// Appends count copies of the folder's first record to folder folderId, in
// one batch of the store (a large folder in a second). The program's caches
// are left stale: reopen the database or the folder after.
bool growFolderCopies(int32_t folderId, int32_t count);

// The demo's Clients folder as the import checks read it: its id, its
// record count when selected, and its Name and Contact person fields.
struct ClientsFolder {
    int32_t id = 0;
    int32_t before = 0;
    int32_t name = 0;
    int32_t contact = 0;
};
// Selects Clients in the tree and waits until its records are shown; false
// when it is not shown or its form lacks either field.
bool selectClients(ClientsFolder& out);
// Runs check(first) on what is shown, then reopens the database, shows
// Clients again with count records and runs check("after reopening").
void checkAcrossReopening(const ClientsFolder& clients, int32_t count, const char* first,
                          const std::function<void(const char* when)>& check);

// One rule of a parser: the field, and the texts before and after its value.
struct ParserRule {
    int32_t field;
    std::string before, after;
};
using ParserKeys = std::vector<std::pair<std::string, std::string>>;
// The keys of a parser that makes one new client a line of a file asked for
// at each run.
ParserKeys clientALineKeys();

// Adds a parser to the Clients form as the editor stores one: its name, its
// source type (0 mail, 1 web page, 2 text file, 3 document), its rules and
// its other keys. Its id, or 0 when it could not be stored.
int32_t addClientsParser(const std::string& name, int type, const std::vector<ParserRule>& rules,
                         const ParserKeys& keys);

// Adds the parser "One client a line" to the Clients form: a text source
// asked for at each run, one new client a line, its Name the text after
// "Name: ". False when the parser could not be stored.
bool addOneClientALineParser();

// Folder > Find..., the text typed into the find window's text box and the
// search started, as a user does it, then the idle wait. The find window,
// or nullptr when the menu item is missing or no window shows.
FindForm* searchFromFindWindow(const QString& what);

// The find window's Replace box ticked and the replacement typed.
void tickReplace(FindForm& f, const QString& with);

// The (name, contact person) of every record the main window's list shows,
// the two fields given by their element ids.
using ClientRows = std::vector<std::pair<std::string, std::string>>;
ClientRows shownClients(MainForm& m, int32_t name, int32_t contact);
// Whether rows hold the pair.
bool holdsClient(const ClientRows& rows, const std::string& name, const std::string& contact);
// Reopens the database and shows Clients (a fatal failure when either
// fails), then fails once for each (name, contact person) pair of want the
// list does not show; the two fields given by their element ids.
void expectClientsAfterReopening(int32_t name, int32_t contact, const ClientRows& want);

// Runs the first stored parser over file as File > Import's text-file item
// starts it and waits until the program has finished: a fatal failure when
// the item is not offered, a failure when the run met a window it did not
// expect. Call it inside ASSERT_NO_FATAL_FAILURE.
void runFirstParser(const QString& file, const std::string& chooseShot = {}, const std::string& fileShot = {});

// The element id of the main window's list column headed by title, 0 when
// none.
int32_t columnElement(const std::string& title);

// The element id of the field named field of the form named form; 0 when
// there is none.
int32_t formFieldId(const std::string& form, const std::string& field);

// Makes the demo's "User 1" current with its group holding access (kAccessRead,
// kAccessChange, ...) on every folder, as an administrator sets it under
// Users and groups; true when the folder shown then grants exactly that.
bool becomeUser1With(int16_t access);

// A copy of the open database at path, opened in its place and converted to
// Unicode text as a user converts it (Yes to the question): false when the
// copy, the opening or the conversion failed.
bool openUnicodeCopy(const QString& path);

}  // namespace acc
