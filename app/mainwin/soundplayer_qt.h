// The sound player of the "sound" action on Qt Multimedia (its GStreamer
// back end plays the files). Built only when the program is built with Qt
// Multimedia; without it there is no player and no sound opens.
#pragma once

class SoundPlayer;

// The run's player (made on first use), or nullptr when the program was
// built without Qt Multimedia.
SoundPlayer* mwQtSoundPlayer();
