// The notification list of the run and the main window's notification
// panel: queueing a notification, showing the panel on the first unseen
// one, drawing the panel and the status label that counts the unseen, and
// what the panel's four labels and the status label do when clicked. The
// list lives for the whole run; opening or closing a database leaves it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One notification: its text, the time it was queued (the platform's time
// text), whether the user has seen it (-1 seen, 0 not), who raised it
// ("log", "script", "netmsg", "help"), the caption of its link label (""
// for none) and the parameter the link passes on.
struct NotifyEntry {
    std::string Text;
    std::string Time;
    int16_t Seen = 0;
    std::string Kind;
    std::string LinkCaption;
    std::string LinkParam;
};

// The run's list: slots 0 .. entries.size() - 1 (11 at start), the first
// count of them queued, and the index of the entry the panel shows.
struct NotifyListRec {
    std::vector<NotifyEntry> entries = std::vector<NotifyEntry>(11);
    int32_t count = 0;
    int32_t current = 0;
};
extern NotifyListRec NotifyList;

// Queues a notification and shows the panel. At most 500 are kept: before
// storing, the oldest goes when that many are queued. Then, when count + 5
// reaches the last slot index the list grows (keeping its entries) so that
// its last index becomes count + 100. While the panel is hidden the new
// entry becomes the current one; while it shows, the shown entry stays.
// Unless quiet, the text is also written to the database log under
// "notify" (which raises no further notification).
void frNotify(const std::string& text, const std::string& kind, const std::string& linkCaption,
              const std::string& linkParam, bool quiet);

// Shows the panel in front of the other panes: on the current entry, or,
// when that one has been seen, on the lowest-indexed unseen entry (the
// current one stays when none is unseen); then draws it.
void frShowNotifyPanel();

// Draws the panel (its title strip, the time and text of the current
// entry, which labels show) and the status label's count and style (a link
// look, bold and underlined with the hand pointer, while unseen entries
// wait behind a hidden panel). Changes nothing in the list. Without the
// main window's panel controls (mainSurface()) it does nothing.
void frDrawNotifyPanel();

// The panel's labels, by index: 0 the link of the current entry ("log"
// opens the database log window, "help" the help topic of its parameter,
// "script" runs the database's notify_script with the variables text,
// btext and pars; other kinds nothing; the entry stays unseen); 1 hide
// all (every entry seen, the panel hidden); 2 hide (the current entry
// seen, the panel hidden); 3 show next (the current entry seen, the
// lowest-indexed unseen entry made current and the panel drawn; nothing
// more when none is left). 1 and 2 end by drawing the panel.
void frNotifyLabClick(int index);

// The status label's click: while it has the link look (its font is bold)
// the panel opens (frShowNotifyPanel); otherwise nothing.
void frNotifyStatusClick();

// The number of queued entries not yet seen.
int32_t frUnseenNotifications();

// Registers the list as the core's notification sink (setNotificationSink).
void frInstallNotifications();
// Takes the sink back out and empties the list to its start state (tests).
void frResetNotifications();
