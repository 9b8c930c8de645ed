// The dispatcher: handles one notice of the store library on the
// user-interface thread (fetch, log, answer the waits, route by event code
// and by the text message's command, count the sender's messages).
#pragma once

#include <cstdint>
#include <string>

void netDispatch(int32_t seq, int32_t length);
// The part after fetching (tests feed events through it directly).
void netHandleEvent(int32_t code, int32_t value, const std::string& data);
// Routing of a text message (code 300) from value.
void netRouteMessage(int32_t value, const std::string& data);

// Handlers of the commands later subsystems own (remote actions, change
// notices, action notices); the defaults do nothing.
struct NetCommandHooks {
    void (*doDbAction)(int32_t clientId, const std::string& actionText, int32_t request) = nullptr;
    void (*onChange)(int32_t source, const std::string& rest) = nullptr;
    void (*onDone)(const std::string& rest) = nullptr;
};
NetCommandHooks& netCommandHooks();
