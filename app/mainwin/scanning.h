// Scanning a picture into an image element of a record.
//
// The image menu's "scan" command starts here: the user chooses a scanner
// source (the list is skipped for a single source or a remembered one),
// the scanner panel scanPic at the bottom left of the main window says
// which source is acquiring, and the window's 100 ms timer scanTimer looks
// for the arrived picture, stores it as a JPEG file in the run's temporary
// folder and puts it into the element of the record, which is saved. A
// click on the panel (or on the scanner control on it) asks whether to stop;
// hiding the panel ends the acquisition, so a picture arriving later is
// never stored. The scanner itself is scannerService() (ui/scanner.h): the
// acquisition runs on its worker thread and the timer only asks whether a
// picture waits.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <string>

#include "persist/model.h"

class HostForm;
class MainForm;

// The scan of the run (one at a time).
struct ScanStateRec {
    // -1 while a started acquisition is awaited.
    int16_t Waiting = 0;
    // The image element's control (SomeImage item) on Host.
    int ElementIndex = 0;
    HostForm* Host = nullptr;
    // Host's window, to see that it still exists when the picture arrives.
    QPointer<QWidget> HostWindow;
    // The record that receives the picture.
    int32_t RecordId = 0;
    // The chosen source: its index in the scanner's list and its name.
    int SourceIndex = 0;
    std::string SourceName;
    // 0 none, else the remembered source's index + 1; kept until the
    // program ends, never stored.
    int RememberedSource = 0;
    // Whether the remember question was asked in this run.
    bool Asked = false;
};
extern ScanStateRec ScanState;

// Starts a scan into the image element at elementIndex of host for record
// (the image menu's "scan" command, after its edit check): notes the
// target and runs mwScanAcquire.
void mwStartScan(int elementIndex, HostForm& host, const RecordRec& record);

// Chooses the source and starts the acquisition: the scanner reset and its
// sources counted; none: text 503/2 (exclamation, OK) and nothing more. The
// source is the remembered one, the only one, or the user's choice in the
// list dialog (entries "ffff" + index with icon "dbnext", current key
// "ffff-1", caption 503/3; a cancelled list ends the scan). The panel then
// shows "Acquire: " + the source's name and the acquisition starts.
void mwScanAcquire();

// The scanTimer tick: when a picture waits, a database is open, a scan is
// awaited and the panel is shown, the picture is saved as
// "scan" + whole seconds of the day + "_" + 0..29999 + ".jpg" in the run's
// temporary folder, the scanner reset, and the file put into the element of
// the record (when it still exists), which is saved; then, once per run and
// only while no source is remembered, the question 503/5 (Yes remembers
// the source); the panel is hidden.
void mwScanPoll();

// The panel or the scanner control clicked: text 503/4 (question, Yes and
// No); Yes hides the panel, which ends the acquisition.
void mwCancelScan();

// The name of the scan file without its extension: "scan" + seconds +
// "_" + randomPart, both in decimal.
std::string mwScanFileBase(int32_t secondsOfDay, int32_t randomPart);

// Connects the panel, the scanner control and scanTimer of the window.
void mwAttachScanning(MainForm& m);

// Registers the image element's scanner hooks (availability, the scan
// command) and the session's scanner release (the database closing ends a
// running scan and forgets its pictures).
void mwInstallScanning();
