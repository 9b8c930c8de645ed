// Change notices (DBCH) between the instances of a shared database: a
// client sends them with netSendChange (the lock request waiting for the
// server's DRES answer); the server checks each against the sending
// client's user, applies it and relays it to the other logged-in clients;
// a client applies what the server relays. Kinds: "stat" (a static
// variable), "new_pass", "msg" (an addressed message, block and unblock;
// the server adds the sending user's login when it relays one),
// "file_changed", "rec_change_begin" (record locks), "rec_changed",
// "rec_free" and "root_changed".
#pragma once

#include <cstdint>
#include <string>

// Limits of what a client may send.
inline constexpr size_t kNetMaxIdsPerRequest = 10000;
inline constexpr size_t kNetMaxStatName = 255;
inline constexpr size_t kNetMaxStatValue = 64 * 1024;
// Limits of the static variables a client's "stat" notices may reach: their
// count and the total size of their names and values.
inline constexpr size_t kNetMaxStaticVars = 1000;
inline constexpr size_t kNetMaxStaticBytes = 1u << 20;
// How long a client waits for the server's lock answer (ms).
inline constexpr int32_t kNetChangeWaitMs = 60000;

// As a client: sends a DBCH notice. Without wait: true when handed to the
// server. With wait: true when the server granted it (a refusal is logged
// with text 577/0, no answer shows "Can not take records - timeout").
// Nothing while the main window prepares its working state.
bool netSendChange(const std::string& data, bool wait, bool delayedPanel);

// Applies a DBCH notice: on the server from client source (its user's
// rights checked), on a client from the server.
void netOnChange(int32_t source, const std::string& data);

// A received network message as the notification shows it: "Message from
// " the sender's login ":" and the text; the text alone when the sender is
// not known.
std::string netMessageShown(const std::string& text, const std::string& sender);

// The login of the user that sends as source: on the server the client's
// user, on a client the server's user ("" when unknown).
std::string netSenderLogin(int32_t source);
