// The sound module: the sound player of the "sound" action on Qt Multimedia
// (its GStreamer back end plays the files), built as a library of its own,
// libkzm_sound.so (soundplayer_module/). The program does not link it: Qt
// Multimedia and what it links (the sound server's client, the codecs) would
// be loaded at every start. The program's player (soundplayer_loader.h) opens
// the module at the first sound and calls its one C routine below. Without
// Qt Multimedia the module is not built and no sound opens.
//
// Across the boundary only the SoundPlayer interface is used: its virtuals
// are all pure and its destructor inline, so each side emits what it needs,
// and the module's player stays the module's (never deleted by the program).
#pragma once

class SoundPlayer;

// The module's file name, beside the program or in its private library
// folder.
inline constexpr const char* kSoundModuleFileName = "libkzm_sound.so";
// The name of the routine below, as the program binds it.
inline constexpr const char* kSoundModuleEntry = "kzmSoundPlayer";

// The module's player (made on the first call, living for the run); defined
// in the module only, the module's one exported routine.
extern "C" __attribute__((visibility("default"))) SoundPlayer* kzmSoundPlayer();
