// Access keys for the items of every menu of the program: the texts come
// from the language files without one, so each menu, as it opens, gives
// every item that has none the first letter not yet taken in that menu
// (the first letters of words first). Keys written in the texts are kept.
// MenuArray::Caption reads an item's text without the key it was given.
#pragma once

#include <QString>

#include <vector>

class QAction;
class QMenu;
class QWidget;

// The position of the access key in a caption ("&&" is a plain "&"), -1
// when it has none.
qsizetype uiAccessKeyAt(const QString& caption);

// The captions with an access key given to each caption that has none (or
// whose written key an earlier caption has: its mark is taken off):
// the first letter or digit (before a tab, which starts the shortcut text)
// that no other caption's key uses, preferring the first letter of a word.
// A caption with no free letter stays as it is.
std::vector<QString> uiWithAccessKeys(const std::vector<QString>& captions);

// Gives the visible items of a menu or a menu bar their keys (as
// uiWithAccessKeys).
void uiGiveAccessKeys(QWidget& menu);

// The text of an item without the key uiGiveAccessKeys gave it (the text
// itself when it gave none or the text changed since).
QString uiTextWithoutGivenKey(const QAction& item);

// Installs, once, the application's filter that runs uiGiveAccessKeys on
// every menu as it is shown, and on every menu bar as it shows and as its
// menus' titles change.
void uiMenuAccessKeysInstall();
// Installs, once, the application's filter that stops an Alt chord no
// access key or shortcut took (Alt with a letter, digit or sign, neither
// Ctrl nor Meta held) before it reaches a control, which would type it:
// such a chord types nothing anywhere.
void uiAltChordGuardInstall();
