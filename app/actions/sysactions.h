// The actions that talk to the user and to the operating system: a message
// box whose answer is the result ("show"), the one sound slot ("sound"),
// ending the program ("exit"), starting a program or opening a document
// ("execute") and the help ("help"). The window steps are ActionHooks; the
// sound goes through the registered SoundPlayer.
#pragma once

#include <string>

// Registers "show", "sound", "exit", "execute" and "help", the database
// and designer actions (dbactions.h), and the closing of the sound slot
// when a database closes (dbSessionHooks().closeSound). Called by
// bbInstallActions; again is harmless.
void bbInstallSystemActions();

// The message-box style of a "show" code (its first three characters):
// "" and "ok " 64, "okc" 33, "occ" 17, "ync" 35, "ycc" 19, "cri" 16,
// "exc" 48, "ari" 34, "arc" 18, any other 0 (a plain OK box).
int bbShowStyle(const std::string& code);
// The result text of a message-box answer: "ok", "yes", "no", "cancel",
// "ignore", "abort", "retry"; "0" for any other answer.
std::string bbShowAnswerText(int answer);

// Starts program (an executable file, or a name found on the search path)
// with the arguments of the text arguments split as a command line splits
// them (quotes group, nothing else is special: no shell runs), detached, in
// the current folder. Anything else is handed to the desktop as a document
// or address (ActionHooks::openDocument). False when nothing started.
bool bbExecuteProgram(const std::string& target, const std::string& arguments);
