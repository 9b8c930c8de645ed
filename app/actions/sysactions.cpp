// The message, sound and program actions.
#include "sysactions.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <cctype>
#include <sstream>
#include <vector>

#include "actionhooks.h"
#include "consent.h"
#include "core/codec.h"
#include "core/services.h"
#include "dbactions.h"
#include "dispatcher.h"
#include "persist/dbclose.h"
#include "persist/dbsession.h"
#include "persist/filecheck.h"
#include "soundplayer.h"
#include "variables.h"

namespace {

// Serves three script actions: a message box, sound playback, and starting a program or opening a
// document. The message box returns its answer as the call's result, while the other two log their
// failures as script errors. Sound uses a single player slot filled from outside, and
// SoundAliasOpen records whether a sound is open in it, so a new sound first closes the one
// before. Text commands for that sound are parsed into a SoundCommand before the player sees them.
SoundPlayer* CurrentSoundPlayer = nullptr;

std::string asciiLower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Stops and closes the sound in the slot, when one is open.
void closeOpenSound() {
    // The flag is cleared even when no player is set, so further calls do nothing until playSound
    // opens a sound again.
    if (!SoundAliasOpen) return;
    if (SoundPlayer* p = soundPlayer()) {
        p->stop();
        p->close();
    }
    SoundAliasOpen = false;
}

void playSound(const ActionCall& call) {
    // Runs before the file is checked, so asking for a missing file still ends the current sound.
    closeOpenSound();
    const std::string file = bbExpanded(call, 0);
    const std::string options = bbExpanded(call, 2);
    if (!neFileExists(codecToQString(file))) {
        bbLogScriptError("'" + file + "' - file not found.");
        return;
    }
    SoundPlayer* p = soundPlayer();
    if (p && p->open(codecToQString(file), options)) {
        p->play(options);
        SoundAliasOpen = true;
        return;
    }
    // The flag is false here and closeOpenSound would skip the player, so a failed open is closed
    // directly.
    if (p) p->close();
    bbLogScriptError("'" + file + "' file can not be played.");
}

void soundAction(ActionCall& call) {
    const std::string code = bbModeWord(asciiLower(call.p[1]));
    if (code.empty() || code == "asy") {
        playSound(call);
    } else if (code == "sto") {
        closeOpenSound();
    } else if (code == "set") {
        const std::string text = bbExpanded(call, 2);
        if (text.find_first_not_of(' ') == std::string::npos) return;
        SoundCommand command;
        if (!bbParseSoundCommand(text, command)) {
            bbLogScriptError("Sound command not supported: " + text);
            return;
        }
        // A valid command is dropped without a log entry when no sound is open.
        if (SoundPlayer* p = soundPlayer(); p && SoundAliasOpen) p->apply(command);
    }
}

void showAction(ActionCall& call) {
    actionHooks().flushFieldChanges();
    const int style = bbShowStyle(call.p[2]);
    const int answer = suMsgBox(bbExpanded(call, 0), style, call.p[1], true);
    call.result = bbShowAnswerText(answer);
}

void executeAction(ActionCall& call) {
    const std::string target = bbExpanded(call, 0);
    const std::string arguments = bbExpanded(call, 1);
    if (target.find_first_not_of(' ') == std::string::npos) return;
    // Starting programs and opening documents needs the user's leave for
    // this database; the question names what would start.
    if (!bbAskConsent(kGateExecute, target, 1)) return;
    if (!bbExecuteProgram(target, arguments)) bbLogScriptError("'" + target + "' could not be started or opened.");
}

}  // namespace

// Words are split at white space after lower-casing, so case and extra blanks do not matter.
// command is written only when the result is true.
bool bbParseSoundCommand(const std::string& text, SoundCommand& command) {
    std::istringstream in(asciiLower(text));
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    if (w.size() < 2 || w[1] != kSoundAlias) return false;
    using K = SoundCommand::Kind;
    if (w.size() == 2 && (w[0] == "pause" || w[0] == "resume" || w[0] == "stop")) {
        command = {w[0] == "pause" ? K::Pause : w[0] == "resume" ? K::Resume : K::Stop, 0};
        return true;
    }
    if (w.size() == 4 && w[0] == "seek" && w[2] == "to" && w[3] == "start") {
        command = {K::SeekToStart, 0};
        return true;
    }
    // At most four digits reach std::stoi, so it cannot overflow: "0500" gives 500, "1001" is
    // refused by the limit below, and "-5" or "10000" already fail here.
    if (w.size() == 5 && w[0] == "setaudio" && w[2] == "volume" && w[3] == "to" && !w[4].empty() &&
        w[4].size() <= 4 && w[4].find_first_not_of("0123456789") == std::string::npos) {
        const int volume = std::stoi(w[4]);
        if (volume > 1000) return false;
        command = {K::Volume, volume};
        return true;
    }
    return false;
}

// The pointer is borrowed and not deleted here, so the player must stay alive while it is in the
// slot. Null empties the slot.
void setSoundPlayer(SoundPlayer* player) { CurrentSoundPlayer = player; }
SoundPlayer* soundPlayer() { return CurrentSoundPlayer; }

int bbShowStyle(const std::string& code) {
    const std::string c = bbModeWord(code);
    struct Entry {
        const char* code;
        int style;
    };
    static constexpr Entry kStyles[] = {{"", 64},    {"ok ", 64}, {"okc", 33}, {"occ", 17}, {"ync", 35},
                                        {"ycc", 19}, {"cri", 16}, {"exc", 48}, {"ari", 34}, {"arc", 18}};
    for (const Entry& e : kStyles)
        if (c == e.code) return e.style;
    // An unlisted code gets 0, not the 64 of an empty code.
    return 0;
}

std::string bbShowAnswerText(int answer) {
    switch (answer) {
    case vbOK: return "ok";
    case vbYes: return "yes";
    case vbNo: return "no";
    case vbCancel: return "cancel";
    case vbIgnore: return "ignore";
    case vbAbort: return "abort";
    case vbRetry: return "retry";
    default: return "0";
    }
}

bool bbExecuteProgram(const std::string& target, const std::string& arguments) {
    const QString path = codecToQString(target);
    QString program;
    const QFileInfo info(path);
    // isFile keeps out folders, which can also count as executable. Only a bare name is looked up
    // on the PATH; a non-program target with a slash or backslash goes straight to openDocument.
    if (info.isFile() && info.isExecutable())
        program = info.absoluteFilePath();
    else if (!path.contains('/') && !path.contains('\\'))
        program = QStandardPaths::findExecutable(path);
    // True means the detached program started, not that it succeeded. Double quotes group words,
    // so -n "a b" passes two arguments.
    if (!program.isEmpty())
        return QProcess::startDetached(program, QProcess::splitCommand(codecToQString(arguments)));
    return actionHooks().openDocument(info.exists() ? info.absoluteFilePath() : path);
}

void bbInstallSystemActions() {
    bbRegisterAction("show", showAction);
    bbRegisterAction("sound", soundAction);
    bbRegisterAction("execute", executeAction);
    // The player is looked up when the hook runs, so one set after installation is still reached.
    dbSessionHooks().closeSound = [] {
        if (SoundPlayer* p = soundPlayer()) {
            p->stop();
            p->close();
        }
    };
    bbInstallDatabaseActions();
}
