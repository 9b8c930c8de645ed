// Mouse and key arguments of the item views (tree view, list view) in the
// model's terms: buttons 1 left, 2 right, 4 middle; shift state 1 Shift,
// 2 Ctrl, 4 Alt; character codes as stored bytes; icons from image lists.
#pragma once

#include <QIcon>
#include <QKeyEvent>

#include <string_view>

class ImageList;

// The shift state of keyboard modifiers.
int uiShiftState(Qt::KeyboardModifiers modifiers);
// The button code of one mouse button (0 for others).
int uiMouseButton(Qt::MouseButton button);
// The button codes of the buttons held, added up.
int uiMouseButtons(Qt::MouseButtons buttons);
// The character code a key press types, as the stored byte: printable
// characters and the control characters Return 13, Backspace 8, Escape 27
// and Ctrl+letter 1..26; 0 when the key types nothing.
int uiKeyAscii(const QKeyEvent& event);
// The icon of an image-list key; a null icon without a list or key.
QIcon uiImageListIcon(const ImageList* images, std::string_view key);
