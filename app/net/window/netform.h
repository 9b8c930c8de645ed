// The network window "NetForm": the program's log console and network
// monitor. Its tabs show the log list (netlog.h: every database-log line and
// network event of the run, newest on top, errors in red), the clients of a
// shared database, the mails whose sending failed, and the database's
// activity log.
//
// One window per run, made on first use and shown modeless over the main
// window (nwShowNetForm). Its Cancel button and the user's close only hide
// it; the program's unload (nwUnloadNetForm) destroys it. The log rows live
// in the log list, not in the window, so a window made again shows them all.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

#include "grids/gridview.h"
#include "ui/controls.h"
#include "ui/imagelist.h"
#include "ui/listview.h"
#include "ui/tabstrip.h"
#include "ui/textboxm.h"

class QCloseEvent;

// Object name of the window (tests and the unload list find it by it).
inline constexpr char kNetFormName[] = "NetForm";
// The log grid's columns.
inline constexpr int kNetColTime = 1;
inline constexpr int kNetColType = 2;
inline constexpr int kNetColDesc = 3;

class NetForm : public QDialog {
    Q_OBJECT
public:
    NetForm(QWidget* parent = nullptr);
    ~NetForm() override;

    // Adds one log row (netLogAdd): trimmed, the category lower-cased, line
    // breaks at both ends removed; an empty description adds nothing. The
    // new row is on top, selected and in view.
    void AddLine(const std::string& desc, const std::string& typeSS);
    // Rebuilds the clients list from the server's client table (skipListSet
    // true leaves it as it is).
    void UpdateClientsList(bool skipListSet);
    // The port line above the clients: the share's port and TCP port
    // (empty while not sharing).
    void ShowSharePort();
    // Shows the last-message time and count of one client in its row.
    void UpdateClientRow(int32_t clientId, const std::string& time, int32_t count);
    // The activity-log box shows the database's "alog" text.
    void aLogTextRefresh();
    // Fills the failed-mail list from the mail hooks and enables its buttons
    // exactly when it holds a row.
    void UpdateMails();
    void UpdateMailButts();
    // Shows the please-wait panel while a resend runs.
    void ShowMailsBusy(bool busy);
    // The selected log rows as the clipboard receives them: for each
    // selected block in the grid's order, rows first to last, ">" time " "
    // type " " description CR LF.
    std::string SelectionText() const;
    // Copies SelectionText to the clipboard as plain text and beeps.
    void CopySelection();
    // Shows the log rows again (after rows were added to the log list): the
    // newest on top, selected and in view. A hidden window only counts them
    // and writes them when it is shown.
    void ShowLogRows();

    // ---- Controls, with the names the rest of the program uses.
    TabStrip TabStrip1{this};
    QWidget LogFrame{this};
    QWidget ClientsFrame{this};
    QWidget MailsFrame{this};
    QWidget ALogFrame{this};
    Grid logList{&LogFrame};
    CommandButton CopyButt{&LogFrame};
    // Above the clients: the port of the share and the TCP port it gives.
    Label CPortLab{&ClientsFrame};
    ListViewCtl CList{&ClientsFrame};
    ListViewCtl MailsList{&MailsFrame};
    CommandButton ResendButt{&MailsFrame};
    CommandButton ResendAllButt{&MailsFrame};
    CommandButton RemoveButt{&MailsFrame};
    QWidget PWFrame{&MailsFrame};
    Label PWLab{&PWFrame};
    TextBoxM ALogText{&ALogFrame};
    CommandButton ALogButt{&ALogFrame};
    CommandButton HelpButt{this};
    CommandButton CancelButt{this};
    ImageList NetImages;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Builds the tabs from the network mode of now.
    void SetTabs();
    void TabClick();
    void ALogButtClick();
    void ResendClick(bool all);
    void RemoveClick();
    // Writes the cells of the log rows of row numbers first..last from the
    // log list (row k shows the k-th newest row).
    void fillRows(int32_t first, int32_t last);
    void fillVisibleRows();
    std::vector<std::string> selectedMailKeys() const;

    friend void nwUnloadNetForm();
    bool unloading_ = false;  // the program's unload is closing the window
};

// The window when it has been made; nullptr before and after its unload.
NetForm* nwNetFormIfMade();
// Makes the window when needed and shows it modeless over the main window;
// a window shown already comes to the front.
void nwShowNetForm();
// Hides the window when it exists.
void nwHideNetForm();
// Destroys the window (the program's unload); the log list keeps its rows.
void nwUnloadNetForm();

// Registers the window: the log list as the database-log sink, the
// dialog targets' showLogWindow, the network hooks' clients-list and
// activity-log refreshes, the dispatcher's client row, the hiding of the
// window when sharing ends. The program calls it once at start-up (and
// registers nwUnloadNetForm as the "NetForm" row of its unload list).
void nwInstallNetForm();
