// The program's sound player: a stand-in that opens the sound module
// (soundplayer_qt.h) at the first sound to open and hands every call on to
// the module's player. The start only makes the stand-in, so no start loads
// Qt Multimedia. When the module or Qt Multimedia is missing, the reason is
// written to the log once and no sound opens (the "sound" action reports
// the file as unplayable), as in a program built without Qt Multimedia.
#pragma once

#include <memory>
#include <string>
#include <vector>

class SoundPlayer;

// The run's player (made on the first call, loading nothing), looking for
// the module at mwSoundModulePaths().
SoundPlayer* mwSoundPlayer();

// A player looking for the module at paths (absolute, in order); for tests.
std::unique_ptr<SoundPlayer> mwLoadingSoundPlayer(std::vector<std::string> paths);

// Where the module is looked for: the folders the store library is looked
// for in (beside the program, then the installation's private library
// folder), in that order.
std::vector<std::string> mwSoundModulePaths();
