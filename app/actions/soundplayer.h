// The one sound slot of the "sound" action. A database plays at most one
// sound at a time, under one name (the alias "qer751" its media commands
// use); playing a new sound stops and closes the one before. The player is
// an interface: the main window registers the real one (Qt Multimedia, in
// a module of its own), tests a fake, and without one no sound can be
// opened. The sound module implements it too: every virtual stays pure and
// the destructor inline, so that the module needs nothing of the program.
#pragma once

#include <QString>

#include <string>

// The name of the slot in the media commands of "sound" "set".
inline constexpr const char* kSoundAlias = "qer751";

// A media command that "sound" "set" may send. Only these are supported;
// nothing ever records.
struct SoundCommand {
    enum class Kind { Pause, Resume, Stop, SeekToStart, Volume };
    Kind kind = Kind::Stop;
    int volume = 0;  // Volume: 0 (silent) .. 1000 (full)
    bool operator==(const SoundCommand&) const = default;
};

// Reads a media command, words separated by blanks, letter case ignored:
// "pause qer751", "resume qer751", "stop qer751", "seek qer751 to start",
// "setaudio qer751 volume to N" (N a whole number 0..1000). False for any
// other text, another alias or a volume out of range.
bool bbParseSoundCommand(const std::string& text, SoundCommand& command);

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Opens file in the slot with the extra words of the action (an open
    // sound was closed before); false when it cannot be played.
    virtual bool open(const QString& file, const std::string& options) = 0;
    // Starts the open sound; options are the action's extra words ("repeat"
    // plays it again and again).
    virtual void play(const std::string& options) = 0;
    // Stops the sound, and empties the slot.
    virtual void stop() = 0;
    virtual void close() = 0;
    // Carries out a supported media command on the open sound.
    virtual void apply(const SoundCommand& command) = 0;
};

// Registers the player (nullptr: none). Registration does not transfer
// ownership.
void setSoundPlayer(SoundPlayer* player);
SoundPlayer* soundPlayer();
