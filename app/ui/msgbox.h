// The message-box presenter: shows the messages of every layer as a modal
// Qt message box and answers with the standard codes 1 to 7.
//
// The style number combines a button set (0 OK; 1 OK, Cancel; 2 Abort, Retry,
// Ignore; 3 Yes, No, Cancel; 4 Yes, No; 5 Retry, Cancel; any other set: OK),
// an icon (16 critical, 32 question, 48 exclamation, 64 information) and the
// default button (256 the second, 512 the third; one beyond the set gives the
// first).
#pragma once

#include <QFontMetrics>
#include <QString>

#include <string>
#include <vector>

#include "core/services.h"

// The buttons, default and icon a style number asks for.
struct MsgBoxPlan {
    std::vector<int> answers;  // answer code of each button, left to right
    int defaultAnswer = vbOK;  // the button that Return presses
    int escapeAnswer = 0;      // the answer of Escape or closing; 0 none
    int icon = 0;              // 0, vbCritical, vbQuestion, vbExclamation, vbInformation
};
MsgBoxPlan uiMsgBoxPlan(int style);

// Object name of the presenter's message boxes (for responders in tests).
inline constexpr char kMsgBoxObjectName[] = "kzmMessageBox";

class UiMessageBox final : public MessageBoxService {
public:
    // Shows the box modally through uiShowModal. Texts are stored bytes (CR LF
    // between lines); an empty title gives the application's name. A box
    // closed without a button answers its escape answer, or its default one.
    int msgBox(const std::string& text, int buttons, const std::string& title,
               bool insist) override;
    int msgBoxText(const QString& text, int buttons, const std::string& title, bool insist) override;
};

// The width a message box keeps so that the window frame shows its title
// whole: the title's width in the title font (a fifth more, as frames draw
// it wider) and room for the frame's icon and buttons, at most the screen's
// width less a margin (screenWidth 0: no limit).
int uiMsgBoxTitleWidth(const QString& title, const QFontMetrics& metrics, int screenWidth);

// Registers a process-wide presenter as the message-box service.
void uiInstallMessageBox();
