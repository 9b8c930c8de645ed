// What the action engine needs of the windows above it. A host window (the
// main window, a record window, the designer) implements ActionHost; the
// window steps that handlers ask for, and the answers only a window can
// give, are replaceable routines in ActionHooks. The defaults are headless:
// they do what the engine alone can do, so every handler runs (and is
// tested) without windows. The owning libraries register the real routines
// at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QDateTime>
#include <QString>

#include "core/varframe.h"
#include "persist/model.h"

class RecordHost;

// A window that shows a record of a form and runs actions for it.
class ActionHost {
public:
    virtual ~ActionHost() = default;
    // The window's name: "MainForm", "RecordForm", "DesignerForm".
    virtual std::string windowName() const = 0;
    // The window's handle, compared to tell windows apart.
    virtual int64_t windowHandle() const = 0;
    // The page of the form shown now (from 0).
    virtual int32_t formFormPart() const { return 0; }
    // Sets the page shown (frSetSheet does the rest). Default: nothing.
    virtual void setFormFormPart(int32_t page) { (void)page; }
    // A record window: asks its close timer to press OK ("ok") or Cancel
    // ("cancel") once no action runs. Default: nothing.
    virtual void setCloseMeByScript(const std::string& how) { (void)how; }
    // A record window: confirms the record as its OK button does and closes.
    // Default: nothing.
    virtual void closeOk() {}
    // Moves to the first (0), previous (1), next (2) or last (3) record of
    // the window's list. Default: nothing.
    virtual void frNavRecords(int32_t step) { (void)step; }
    // The records layer's view of the window (null when it shows no form).
    virtual RecordHost* recordHost() { return nullptr; }
};

// The services the engine asks of the program around it, used by many
// handlers: the current record and host windows, the record sets read from
// the windows' grids, the network client's questions, the step debugger,
// the clipboard, the clock, the command line, the beep, the desktop's
// document opener and file dialog. Every slot holds a routine from the
// start: its default is right for a program without the library that
// replaces it (tests, tools), so a caller never tests for an empty slot.
// Action handlers that need a window of a higher library are registered by
// that library (bbRegisterAction), not reached through a slot here.
struct ActionHooks {
    // ---- scripts and the debugger ----
    // Runs a script text from its first line in the given frame (nothing
    // when the text holds fewer than three Chr(5)-separated fields).
    // Default: the engine's own run (bbRunScriptTextNow).
    std::function<void(const std::string& script, RecordRec& record, ActionHost* host, VarFrame& vars)>
        runScriptText;
    // A readable description of an action line (code form when codeForm).
    // Default: the plain describer bbPlainDescribeActionLine (key and
    // parameters); the engine's start (bbInstallScripts) puts the
    // catalog's describer in.
    std::function<std::string(const std::string& line, bool codeForm)> describeActionLine;
    // Shows the step debugger over DebugVarFrame and returns its answer
    // (1 run, 2 step, 3 skip, 4 skip without result, 5 stop). Default: 1.
    std::function<int16_t()> debuggerAnswer = [] { return int16_t{1}; };
    // The running script's current line index (from 0). Default: 0.
    std::function<int32_t()> currentScriptLine = [] { return int32_t{0}; };

    // Whether the current user may read record id. Default:
    // neIsRecordReadable.
    std::function<bool(int32_t id)> recordReadable;

    // ---- the main window ----
    // The record shown in the main window (RecordNow). Default: none (id -1).
    std::function<RecordRec()> recordNow = [] {
        RecordRec r;
        r.id = -1;
        return r;
    };
    // The handles of the main window and of the current host window (the
    // main window, or a record window while shown modally). Default: 0, 0.
    std::function<int64_t()> mainWindowHandle = [] { return int64_t{0}; };
    std::function<int64_t()> currentHostHandle = [] { return int64_t{0}; };
    // The main window as host of actions it runs (page links, messages,
    // start-up and closing scripts). Default: none.
    std::function<ActionHost*()> mainHost = [] { return static_cast<ActionHost*>(nullptr); };
    // The action host of a window the records layer names. Default: none.
    std::function<ActionHost*(RecordHost* host)> hostOf = [](RecordHost*) {
        return static_cast<ActionHost*>(nullptr);
    };
    // The whole command line without quotes. Default: "".
    std::function<std::string()> commandLine = [] { return std::string(); };
    // The clipboard's text, and replacing it by a text. Default: the
    // desktop's clipboard when a QGuiApplication runs, else a text kept in
    // memory for the run.
    std::function<std::string()> clipboardText;
    std::function<void(const std::string& text)> setClipboardText;
    // Sounds the system beep. Default: nothing.
    std::function<void()> beep = [] {};

    // ---- network sharing ----
    // As a client: registers a reply wait (waitCode, replyCommand, any
    // client, timeoutMs), sends request with text to the server and waits,
    // keeping the message loop running. True with the reply text when the
    // reply arrived; false on time-out or failure. Default: false.
    std::function<bool(int32_t waitCode, const std::string& replyCommand, const std::string& request,
                       const std::string& text, int32_t timeoutMs, std::string& reply)>
        askServer = [](int32_t, const std::string&, const std::string&, const std::string&, int32_t,
                       std::string&) { return false; };
    // As a network client: sends the change request text to the server and
    // waits for its answer (up to 60 s): -1 allowed; 0 refused (the network
    // layer logs why); 1 the server is gone or did not answer, which the
    // network layer has told the user. Default: 0 (a program without the
    // network library is never a client).
    std::function<int16_t(const std::string& text)> askRecordChange = [](const std::string&) {
        return int16_t{0};
    };

    // ---- record sets read from the windows' grids ----
    // The selected record ids of the record grid that last had the focus,
    // in selection order, group rows left out. Default: none.
    std::function<std::vector<int32_t>()> focusedGridSelection = [] { return std::vector<int32_t>{}; };
    // The record ids of a query result list's rows in row order (list 0:
    // the results pane's ReportList, 1: result mode's MReportList).
    // Default: none.
    std::function<std::vector<int32_t>(int16_t list)> resultListIds = [](int16_t) {
        return std::vector<int32_t>{};
    };
    // The record ids selected in the multi-relational grid of element
    // elementId on host (null: the current host window). Default: none.
    std::function<std::vector<int32_t>(ActionHost* host, int32_t elementId)> relGridSelection =
        [](ActionHost*, int32_t) { return std::vector<int32_t>{}; };

    // ---- the desktop and the shown forms ----
    // Applies the pending field changes of the shown forms (frUpdFlush)
    // before a message box of "show". Default: nothing (no forms shown).
    std::function<void()> flushFieldChanges = [] {};
    // Opens a document or address with the desktop's handler (never a
    // shell); false when it could not. Default: false.
    std::function<bool(const QString& target)> openDocument = [](const QString&) { return false; };
    // The save dialog of "backup": filter, title, initial name; the chosen
    // path or "cancel" (existing files are confirmed by the dialog).
    // Default: "cancel".
    std::function<std::string(const std::string& filter, const std::string& title, const std::string& initialName)>
        saveFileDialog = [](const std::string&, const std::string&, const std::string&) {
            return std::string("cancel");
        };
    // The current local date and time (the names of backup copies).
    // Default: QDateTime::currentDateTime.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
};

// The hooks in use (defaults until replaced).
ActionHooks& actionHooks();
// Restores every hook to its default.
void actionHooksReset();
