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
// the answer code. Safe to call from any thread.
int32_t flMsgBox(const std::string& text, const std::string& title, int32_t style);

// Shows a warning titled "Protection system" (damage found and left alone,
// a step refused to keep the file whole).
void flProtection(const std::string& text);

// Installs (or, with a null hook, removes) the program's message hook.
void setMessageHook(StrovaneMessageHook hook, void* ctx);

}  // namespace strovane
