// Services that the lower layers (core, persistence, records, formulas) call
// upward into the user interface. Each is a small interface declared here; the
// program registers the real implementation at start-up, tests register fakes
// that record calls and answer as scripted.
//
// Registration does not transfer ownership: the registered object must outlive
// its registration (register nullptr to remove it).
#pragma once

#include <QString>

#include <cstdint>
#include <string>

// Standard message-box style numbers (buttons + icon + default button).
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbAbortRetryIgnore = 2;
inline constexpr int vbYesNoCancel = 3;
inline constexpr int vbYesNo = 4;
inline constexpr int vbRetryCancel = 5;
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
inline constexpr int vbDefaultButton2 = 256;
inline constexpr int vbDefaultButton3 = 512;

// Standard answer codes.
inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbAbort = 3;
inline constexpr int vbRetry = 4;
inline constexpr int vbIgnore = 5;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// The message-box service. Texts are stored bytes in the database's code page.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Shows text with the given style and title (empty: the product title);
    // insist asks that a database's "no messages" setting not suppress it.
    // Returns the answer code of the button pressed.
    virtual int msgBox(const std::string& text, int buttons, const std::string& title,
                       bool insist) = 0;
    // The same for a text that the code page in use may not hold (it names
    // letters a value brought in); shown as it is where the service can, as
    // its stored form otherwise.
    virtual int msgBoxText(const QString& text, int buttons, const std::string& title, bool insist);
};

// Registers the message-box service (nullptr: none).
void setMessageBoxService(MessageBoxService* service);
MessageBoxService* messageBoxService();

// Shows a message through the registered service. With no service registered
// the text goes to standard error and the box's default answer is returned.
// From a thread other than the window's (a store hook on a worker): a
// message (an OK button alone) is shown by the window's thread at its next
// pass and answered OK at once; a question is answered by its default
// button at once (the asking thread must not wait for the window's) and
// goes to the log.
int suMsgBox(const std::string& text, int buttons = vbOKOnly, const std::string& title = {},
             bool insist = false);
// The same for a Unicode text (see MessageBoxService::msgBoxText).
int suMsgBoxText(const QString& text, int buttons = vbOKOnly, const std::string& title = {},
                 bool insist = false);

// Reports a step that failed inside the program (a fault of the program or
// of its data, never a user's mistake), in one way for every layer: the
// database log gets "<where> failed: <what>" as an "error" line for whoever
// reads the log, and the user gets one notification in plain words (text
// 9737) whose link opens the log; the same fault repeated within a burst
// (every event of a mouse move) is told once, the log keeps each. No
// message box is shown. Never throws. From another thread than the
// window's, handed to it.
void suReportFault(const std::string& where, const std::string& what);

// The input box: a prompt, a text field and OK / Cancel (and Browse when a
// file filter is given). Texts are stored bytes in the database's code page.
class InputBoxService {
public:
    virtual ~InputBoxService() = default;
    // Shows the box with defaultText in the field; a password box hides what
    // is typed, a multi-line box takes several lines (CR LF). Returns the
    // entered text and sets cancelled when the user cancelled.
    virtual std::string inputBox(const std::string& prompt, const std::string& defaultText,
                                 bool password, const std::string& browseFilter, bool multiLine,
                                 bool& cancelled) = 0;
    // The same one-line box for a text written to another database than
    // the open one (the database the new-database wizard makes): the texts
    // are bytes of that database's text store textPage (65001: UTF-8), and
    // the box refuses the letters it lacks. By default the box above.
    virtual std::string inputBoxFor(int textPage, const std::string& prompt, const std::string& defaultText,
                                    bool& cancelled) {
        (void)textPage;
        return inputBox(prompt, defaultText, false, {}, false, cancelled);
    }
};

// Registers the input-box service (nullptr: none).
void setInputBoxService(InputBoxService* service);
InputBoxService* inputBoxService();

// "1" after a cancelled dialog, "" after one that was confirmed.
extern std::string LastDialogCancel;

// Answers an action already knows for the next input boxes: while count is
// above 0, suInputBox returns text without asking and counts down.
struct PendingInputAnswerRec {
    int16_t count = 0;
    std::string text;
};
extern PendingInputAnswerRec PendingInputAnswer;

// A pending answer (PendingInputAnswer) is returned first, confirmed and
// counted down, without asking. Otherwise asks through the registered
// service: the entered text, or, when the box
// was cancelled, defaultText with LastDialogCancel set to "1" (it is "" after
// a confirmed box). With no service registered the box counts as confirmed
// with its default text (a session without windows keeps its defaults).
std::string suInputBox(const std::string& prompt, const std::string& defaultText,
                       bool password = false, const std::string& browseFilter = {},
                       bool multiLine = false);
// suInputBox for a text of the database whose text store is textPage
// (InputBoxService::inputBoxFor).
std::string suInputBoxFor(int textPage, const std::string& prompt, const std::string& defaultText);

// The database log's list (the network window's log list): one row per line,
// with the current time, the category and the text; rows whose category
// contains "error" are shown in red.
class DbLogSink {
public:
    virtual ~DbLogSink() = default;
    virtual void addLine(const std::string& text, const std::string& category) = 0;
};

// The main window's notification list.
class NotificationSink {
public:
    virtual ~NotificationSink() = default;
    // Appends a notification with the current time and shows the panel.
    // sourceKind: "log", "script", "netmsg"...; linkText and linkAction: the
    // notification's link. Unless noLog, the sink also writes the text to the
    // database log under "notify".
    virtual void notify(const std::string& text, const std::string& sourceKind,
                        const std::string& linkText, const std::string& linkAction,
                        bool noLog) = 0;
};

// Registers the database-log list and the notification list (nullptr: none;
// lines and notifications are then dropped, errors and warnings written to
// standard error).
void setDbLogSink(DbLogSink* sink);
DbLogSink* dbLogSink();
void setNotificationSink(NotificationSink* sink);
NotificationSink* notificationSink();

// The program's folders. Every path ends in "/".
class FolderService {
public:
    virtual ~FolderService() = default;
    // The folder of the program's files (language texts, data files).
    virtual QString programFolder() = 0;
    // The per-user data folder; created on the first call of a run when missing.
    virtual QString userDataFolder() = 0;
    // The temporary folder of the run; created on the first call, the same
    // folder for the whole run.
    virtual QString sessionTempFolder() = 0;
};

// Registers the folder service (nullptr: the built-in one, below).
void setFolderService(FolderService* service);
FolderService* folderService();

// The program's folders through the registered service. Without one: the
// folder of the executable; the application's writable data location; a new
// folder "txr_temp<n>" (n from 0 to 999999, owner-only access) in the
// system's temporary folder, made once per run. Each ends in "/"; a folder
// that cannot be made gives "".
QString suProgramFolder();
QString suUserDataFolder();
QString suSessionTempFolder();
