// The texts a window stores, refused when the open database cannot hold
// their letters.
//
// Every name or text a user types, pastes or chooses into a window and the
// database then stores (folder, form, element, query, template, parser,
// user names, captions, conditions...) is checked here before anything is
// stored: a box holding a letter the database's character set lacks is
// refused with the one message of core/storedtext.h, naming the letters;
// the box gets the focus back and keeps what was typed, so that it can be
// corrected, and the caller stores nothing. In a database of Unicode text
// every letter fits and nothing is refused.
//
// A window checks its boxes when its OK (Next, Finish, Apply) is pressed:
// uiRefuseUnfitIn. A panel that stores while the user types checks them
// before each store: uiRefuseUnfitTyped, which tells the same letters once.
// A box whose text is no stored text (a file name, which the system keeps as
// UTF-8 whatever the database) is left out with uiMarkNotStored.
#pragma once

#include <QString>

#include <optional>
#include <string>

class QWidget;

// Leaves box out of the checks below (a file or folder name, a search that
// is not stored).
void uiMarkNotStored(QWidget& box);
bool uiIsNotStored(const QWidget& box);
// The text of a text box (one-line, multi-line, rich text or an editable
// combo's edit): what the user sees in it; "" for other widgets.
QString uiBoxText(const QWidget& box);
// The first box inside area (area itself included) that the user may type
// into (shown, enabled, not read-only, not left out) and whose text holds a
// letter the open database lacks; nullptr when none.
QWidget* uiUnfitBox(QWidget& area);
// At a window's OK: refuses the first such box (told, the box focused with
// its text as typed) and returns true; false when every box fits.
bool uiRefuseUnfitIn(QWidget& area);
// Before a store made while typing: true when a box holds letters the
// database lacks (nothing may be stored). The refusal is told once for the
// same letters of the same box, not at every key.
bool uiRefuseUnfitTyped(QWidget& area);
// A box's text for the database: its stored bytes (CR LF between lines),
// or nothing with the refusal told and the box focused, its text kept.
std::optional<std::string> uiStoredText(QWidget& box);
