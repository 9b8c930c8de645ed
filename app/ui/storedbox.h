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
// UTF-8 whatever the database) is left out with uiMarkNotStored. A box
// whose text goes to another database than the open one (the one the
// new-database wizard makes) is checked by that database's character set
// (uiSetTargetPage, ui/uitext.h).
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
// letter the database it is written to lacks (uiTargetPage); nullptr when
// none.
QWidget* uiUnfitBox(QWidget& area);
// At a window's OK: refuses the first such box (told, the box focused with
// its text as typed) and returns true; false when every box fits.
bool uiRefuseUnfitIn(QWidget& area);
// Before a store made while typing: true when a box holds letters the
// database lacks (nothing may be stored). The refusal is told once while
// the box stays unfit, not at every key: again only when a letter not told
// yet is typed, or after the box fitted or was filled anew by code.
bool uiRefuseUnfitTyped(QWidget& area);
// Forgets what was told for box (its text is set by code: a refusal of a
// text typed into it later is told again).
void uiForgetTold(QWidget& box);
// A box's text for the database it is written to (uiTargetPage): its
// bytes there (CR LF between lines),
// or nothing with the refusal told and the box focused, its text kept.
std::optional<std::string> uiStoredText(QWidget& box);
