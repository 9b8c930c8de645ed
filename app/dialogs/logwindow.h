// The database log as the user reads it. The run keeps the log's lines in
// memory as the core's database-log list (DbLogSink, core/services.h): each
// line with the time it was written, its category and its text, oldest
// first. The log window lists them read-only, newest last, follows new lines
// while it is open, and closes with its Close button or Escape. It is the
// window that suShowLogWindow opens: the notification panel's "Log" link and
// File > Database log... reach it that way.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <QTreeWidget>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

// One line of the database log: when it was written, its category as given
// (the window shows it in lower case) and its text (stored bytes).
struct DbLogLine {
    QTime time;
    std::string category;
    std::string text;
};

// The run keeps at most this many lines; the oldest go first.
inline constexpr size_t kDbLogKeepLines = 5000;
// The window's texts: caption, the three column headings, the Close
// button and the note of an empty log.
inline constexpr int16_t kLogWindowText = 6453;
// Object name of the window (tests find it by this name).
inline constexpr char kLogWindowObjectName[] = "LogWindow";

// The lines kept so far, oldest first.
const std::deque<DbLogLine>& suDbLogLines();
// Keeps one line stamped with the current time (dropping the oldest beyond
// kDbLogKeepLines) and adds its row to the window when that is open.
void suDbLogAdd(const std::string& text, const std::string& category);
// Forgets every line (tests).
void suDbLogClear();

class LogWindow : public QDialog {
    Q_OBJECT
public:
    explicit LogWindow(QWidget* parent = nullptr);

    // Lists every kept line again, newest last, and scrolls to it.
    void Refill();
    // Adds the row of one line at the end and scrolls to it; drops the first
    // row while the list holds more rows than lines are kept.
    void AddRow(const DbLogLine& line);

    // Columns: time, kind (the category in lower case), text. Rows of a
    // category containing "error" are red.
    QTreeWidget List{this};
    QLabel EmptyLab{this};
    QPushButton CloseButt{this};

private:
    void showEmptyNote();
    // The row of one line (not yet in the list).
    static QTreeWidgetItem* makeRow(const DbLogLine& line);
};

// The log window when it has been made (it is kept, hidden, once closed);
// nullptr before.
LogWindow* suLogWindowIfMade();

// Shows the log window modeless over the program's main window (made on
// first use, refilled each time it opens); when it is shown already it only
// comes to the front and takes the focus.
void suOpenLogWindow();

// Registers the kept lines as the core's database-log list and
// suOpenLogWindow as the dialog targets' showLogWindow. The program calls
// it once at start-up.
void suInstallLogWindow();
// Takes the list back out of the core (tests).
void suUninstallLogWindow();
