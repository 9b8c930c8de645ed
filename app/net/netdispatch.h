// The dispatcher: handles one notice of the store library on the
// user-interface thread (fetch, log, answer the waits, route by event code
// and by the text message's command, count the sender's messages).
#pragma once

#include <cstdint>
#include <span>
#include <string>

void netDispatch(int32_t seq, int32_t length);
// The part after fetching (tests feed events through it directly).
void netHandleEvent(int32_t code, int32_t value, const std::string& data);
// Routing of a text message (code 300) from value.
void netRouteMessage(int32_t value, const std::string& data);

// The commands a client sends its server, each with the most bytes its
// message (command included) honestly holds: record changes and database
// actions carry a record or lists of ids, every other command a few fields.
struct NetClientCommand {
    const char* command;
    int32_t most;
};
std::span<const NetClientCommand> netClientCommands();
// Tells the store library those commands and limits before sharing, so that
// a client's message of another command, or a longer one, closes its
// connection before the library reads it whole.
void netSetClientMessageLimits();

// Handlers of the commands later subsystems own (remote actions, change
// notices, action notices); the defaults do nothing.
struct NetCommandHooks {
    void (*doDbAction)(int32_t clientId, const std::string& actionText, int32_t request) = nullptr;
    void (*onChange)(int32_t source, const std::string& rest) = nullptr;
    void (*onDone)(const std::string& rest) = nullptr;
};
NetCommandHooks& netCommandHooks();
