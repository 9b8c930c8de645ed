// The program's message-box service: every suMsgBox of every layer ends
// here (after core's "MSGBOX" debug-log line). It replays a recorded answer
// of an update package, answers automatically when the open database asks
// for its messages to be suppressed (head option "nomessages"), shows the box
// through a presenter otherwise, and records the answer given.
#pragma once

#include <QString>

#include <string>

#include "core/services.h"

class DialogMessageBox final : public MessageBoxService {
public:
    // presenter shows the box (not owned; nullptr: the program's UiMessageBox).
    explicit DialogMessageBox(MessageBoxService* presenter = nullptr);
    // 1. a replayed "msgbox" answer is returned as it stands (ccVal, rounded
    //    half to even), nothing shown or recorded;
    // 2. suppressed = nomessages 1, or 2 without insist; never while no
    //    database is open. Suppressed: the refusing button of the box is
    //    answered (No where the box has one; Cancel for OK, OK/Cancel and
    //    Retry/Cancel; Abort for Abort/Retry/Ignore), "Message: <text>.
    //    Autoreply: <word>" goes to the database log as "msg_cancel", the log
    //    window comes up and the beep sounds;
    // 3. otherwise the presenter shows it (empty title: the product title);
    // 4. the answer is recorded (kind "msgbox").
    int msgBox(const std::string& text, int buttons, const std::string& title,
               bool insist) override;
    // The same; the presenter shows text as it is.
    int msgBoxText(const QString& text, int buttons, const std::string& title, bool insist) override;

private:
    // Both: text is the stored form (logged, recorded, answered when
    // suppressed); unicode, when given, is what the presenter shows.
    int show(const std::string& text, const QString* unicode, int buttons, const std::string& title,
             bool insist);
    MessageBoxService* presenter_;
};

// The answer and its log word a suppressed box of this style gets.
int dlgAutoAnswer(int buttons, std::string* word = nullptr);

// Registers the program's service (with the UiMessageBox presenter).
void dlgInstallMessageBox();

// Tells the user that the database now suppresses its messages (text 2806/0,
// style 64, product title) when "nomessages" is 1; shown through the
// presenter directly, never suppressed, replayed or recorded.
void suNoMessagesNotice();

// Brings up the database log window (dialogTargets().showLogWindow).
void suShowLogWindow();
