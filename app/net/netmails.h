// What the network window's Mails tab needs of the mail sending: the mails
// whose sending failed, and resending or removing them. The mail sending
// registers the real routines; the defaults describe a program that never
// queues a mail (an empty list, so the tab's buttons stay disabled).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One failed mail as its row shows it: the key ("mail" and the queue id)
// and the six column texts (server, when it was queued, to, subject,
// attachment count, failure text).
struct NetMailRow {
    std::string key;
    std::vector<std::string> columns;
};

struct NetMailHooks {
    // The queued mails in queue order. Default: none.
    std::function<std::vector<NetMailRow>()> rows = [] { return std::vector<NetMailRow>{}; };
    // Sends the mails of the keys again (all: every queued mail, keys
    // unused). Default: nothing.
    std::function<void(bool all, const std::vector<std::string>& keys)> resend =
        [](bool, const std::vector<std::string>&) {};
    // Drops the mails of the keys from the queue. Default: nothing.
    std::function<void(const std::vector<std::string>& keys)> remove = [](const std::vector<std::string>&) {};
};
NetMailHooks& netMailHooks();
void netMailHooksReset();

// What the mail sending tells the Mails tab: the queued mails changed (a
// mail queued, a row's failure rewritten, a row dropped), and a resend
// started (busy true) or ended. The window registers them; the defaults
// do nothing.
struct NetMailEvents {
    std::function<void()> changed = [] {};
    std::function<void(bool busy)> busy = [](bool) {};
};
NetMailEvents& netMailEvents();
