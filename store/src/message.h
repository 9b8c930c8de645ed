// Message boxes of the library. The program installs a hook through
// ffSetMessageHook; without one, the text goes to standard error and the
// default button of the box is taken as the answer.
#pragma once

#include <cstdint>
#include <string>

#include "strovane.h"

namespace strovane {

// Standard message-box answer codes.
inline constexpr int32_t kAnswerOk = 1;
inline constexpr int32_t kAnswerCancel = 2;
inline constexpr int32_t kAnswerAbort = 3;
inline constexpr int32_t kAnswerRetry = 4;
inline constexpr int32_t kAnswerIgnore = 5;
inline constexpr int32_t kAnswerYes = 6;
inline constexpr int32_t kAnswerNo = 7;

// Shows a message through the installed hook (or standard error) and returns
// the answer code. Safe to call from any thread. A message with an OK button
// alone raised by a thread that holds the database lock is kept (answered
// OK) and told when that thread releases the lock: the program's box and
// its event loop never run while the lock keeps the others out. Questions
// are asked at once (their answer decides what the store does).
int32_t flMsgBox(const std::string& text, const std::string& title, int32_t style);

// Tells the calling thread's kept messages, in the order they were raised
// (flUnlockDb calls it once the lock is free).
void flDeliverHeldMessages();

// Shows a warning titled "Protection system" (damage found and left alone,
// a step refused to keep the file whole).
void flProtection(const std::string& text);

// Installs (or, with a null hook, removes) the program's message hook.
void setMessageHook(StrovaneMessageHook hook, void* ctx);

}  // namespace strovane
