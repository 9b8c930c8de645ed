// What the opening of a shared database and the reconnect page need to know
// of a share password the server refused, and what they do about it. The
// network layer notes the refusal and fills the keeping hook (app/net), the
// wizards the place where the password is typed; the defaults do nothing
// (no network).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct SharePassHooks {
    // Keeps the share password typed for a server ("host" as typed, the
    // port value; empty forgets it). Default: nothing kept (false).
    std::function<bool(const std::string& host, int32_t port, const std::string& password)> keep;
    // Opens the place where the share password of the server is typed (the
    // connect wizard with the server filled in), given the login and the
    // password of the refused opening ("" when it gave none, as an opening
    // from the recent files). Default: nothing.
    std::function<void(const std::string& host, int32_t port, const std::string& login,
                       const std::string& password)>
        ask;
};
SharePassHooks& sharePassHooks();
void sharePassHooksReset();

// Whether the last connection attempt was refused because the server did
// not take the share password (retrying with it is refused again); the
// network layer notes it with each attempt. False at start.
bool neSharePasswordRefused();
void neNoteSharePasswordRefused(bool refused);
