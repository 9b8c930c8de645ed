// Services that the lower layers (core, persistence, records, formulas) call
// upward into the user interface. Each is a small interface declared here; the
// program registers the real implementation at start-up, tests register fakes
// that record calls and answer as scripted.
//
// Registration does not transfer ownership: the registered object must outlive
// its registration (register nullptr to remove it).
#pragma once

#include <string>

// Standard message-box style numbers (buttons + icon + default button).
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbAbortRetryIgnore = 2;
inline constexpr int vbYesNoCancel = 3;
inline constexpr int vbYesNo = 4;
inline constexpr int vbRetryCancel = 5;
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
inline constexpr int vbDefaultButton2 = 256;
inline constexpr int vbDefaultButton3 = 512;

// Standard answer codes.
inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbAbort = 3;
inline constexpr int vbRetry = 4;
inline constexpr int vbIgnore = 5;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// The message-box service. Texts are stored bytes in the database's code page.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Shows text with the given style and title (empty: the product title);
    // insist asks that a database's "no messages" setting not suppress it.
    // Returns the answer code of the button pressed.
    virtual int msgBox(const std::string& text, int buttons, const std::string& title,
                       bool insist) = 0;
};

// Registers the message-box service (nullptr: none).
void setMessageBoxService(MessageBoxService* service);
MessageBoxService* messageBoxService();

// Shows a message through the registered service. With no service registered
// the text goes to standard error and the box's default answer is returned.
int suMsgBox(const std::string& text, int buttons = vbOKOnly, const std::string& title = {},
             bool insist = false);
