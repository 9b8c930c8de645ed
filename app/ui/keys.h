// Keyboard codes as the model stores them (the original virtual-key codes:
// 8 backspace, 13 return, 27 escape, 37..40 arrows, 48..57 digits, 65..90
// letters, 112..123 F1..F12, ...) and a tracker of which keys are down.
#pragma once

#include <cstdint>

inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;  // Alt

// The virtual-key code of a Qt key (Qt::Key); 0 when it has none.
int uiVkFromQtKey(int qtKey);
// The Qt key of a virtual-key code; 0 when it has none.
int uiQtKeyFromVk(int vk);

// Starts tracking key presses and releases of the whole application (once;
// later calls do nothing). Needs the application object.
void uiKeyTrackerInstall();
// True while the key is held down.
bool uiKeyIsDown(int vk);
// True when the key was pressed since the last ask for that key (the ask
// clears the mark).
bool uiKeyWasPressed(int vk);
// Whether Shift (Ctrl) was held at the key's last press.
bool uiKeyPressHadShift(int vk);
bool uiKeyPressHadCtrl(int vk);
// Forgets every key (for tests and when the application loses the focus).
void uiKeyTrackerReset();
