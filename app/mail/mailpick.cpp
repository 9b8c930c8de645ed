// The folder, contacts and distribution-list pickers (see mailpick.h).
#include "mail/mailpick.h"

#include <exception>
#include <set>
#include <vector>

#include "core/services.h"
#include "core/textroutines.h"
#include "core/textable.h"
#include "dialogs/listdlg.h"
#include "dialogs/selectfield.h"
#include "mail/mailsend.h"
#include "mail/mailstore.h"
#include "mail/vcard.h"

// Lets the user pick folders, contacts and distribution lists of the mail store in the common list
// dialog, and expands a distribution list into addresses joined by ";". Each public function
// connects to the store first and gives an empty text when that fails; exceptions from the work
// after it are shown in a message box and also give an empty text. The dialog works with keys made
// of "ffff" and an id or number, which the callers map back to a folder or a name. The expansion
// is a recursion between mpExpand and mpListMembers over one set of cards.
bool OutlookContactsCancel = false;

namespace {

constexpr char kMpCrLf[] = "\r\n";

// A cancel is marked on the dialog's form and not in the returned key, so this is asked right
// after suSelectFromList.
bool mpCancelled() { return suSelectFieldForm().CancelButt.Tag == "1"; }

// The three choice arrays of one list dialog.
struct Choices {
    // Parallel arrays: one index means the same row in all three, so rows are added through add
    // only.
    std::vector<std::string> keys, texts, icons;
    void add(const std::string& key, const std::string& text, const std::string& icon) {
        keys.push_back(key);
        texts.push_back(text);
        icons.push_back(icon);
    }
    int32_t count() const { return static_cast<int32_t>(keys.size()); }
};

// The members of the list card, expanded; seen holds the names of the
// lists met so far in this expansion.
std::string mpListMembers(const std::vector<VCard>& cards, const std::string& name, std::set<std::string>& seen);

// Gives the addresses of the list called name, or an empty text after telling the user why there
// are none. Since seen is shared by the whole expansion, a list reached by two ways also counts
// once: if A holds B and C, and C holds B, then B's addresses come in only through A.
std::string mpExpand(const std::vector<VCard>& cards, const std::string& name, std::set<std::string>& seen) {
    // A list met before adds nothing again: a list holding itself ends.
    if (!seen.insert(name).second) return {};
    const VCard* found = nullptr;
    for (const VCard& card : cards)
        if (card.fn == name) {
            found = &card;
            break;
        }
    // An unknown name does not stop the expansion; the caller skips the empty text and goes on
    // with the next member.
    if (!found) {
        suMsgBox(glMsgArg(txtGet(1768, 1), name), vbExclamation);
        return {};
    }
    if (!found->group) {
        suMsgBox("\"" + name + "\" is not a distribution list.", vbExclamation);
        return {};
    }
    return mpListMembers(cards, name, seen);
}

// Precondition: cards holds a card called name. mpExpand has made sure of it with the same
// first-match search, which is why list is used without a null test.
std::string mpListMembers(const std::vector<VCard>& cards, const std::string& name, std::set<std::string>& seen) {
    const VCard* list = nullptr;
    for (const VCard& card : cards)
        if (card.fn == name) {
            list = &card;
            break;
        }
    std::string out;
    for (const std::string& member : list->members) {
        std::string address, memberName;
        // The prefix is 7 characters long, so "mailto:a@x" gives "a@x". Only the all-lower and
        // all-upper spellings are recognised.
        if (member.compare(0, 7, "mailto:") == 0 || member.compare(0, 7, "MAILTO:") == 0) {
            address = member.substr(7);
        } else if (const VCard* card = mlFindCardByUid(cards, member)) {
            // The name is kept as well, because a nested list, or a contact without an address, is
            // looked up by it below.
            memberName = card->fn;
            // A contact stands for its address.
            if (!card->group && !card->emails.empty()) address = card->emails.front();
        } else {
            // Neither an address nor a known uid: the member text itself is tried as a card name.
            memberName = member;
        }
        std::string part;
        // The "@" decides: a text with one is taken as a finished address, and anything else is
        // expanded as a list name.
        if (address.find('@') != std::string::npos)
            part = address;
        else
            part = mpExpand(cards, address.empty() ? memberName : address, seen);
        if (part.empty()) continue;
        // The separator is written only between parts that are not empty, so "a@x", "" and "b@x"
        // give "a@x;b@x".
        if (!out.empty()) out += ';';
        out += part;
    }
    return out;
}

}  // namespace

std::string OutlookInputFolder(const std::string& defaultFolder, const std::string& mask) {
    std::string entryId;
    // A folder reference is the path, CR LF, then the id: "Inbox\r\n12" gives "12". Without CR LF
    // the id stays empty and the dialog gets no folder to preselect.
    if (const size_t cr = defaultFolder.find(kMpCrLf); cr != std::string::npos) entryId = defaultFolder.substr(cr + 2);
    if (!mailConnectToOutlook()) return {};
    try {
        Choices choices;
        for (const MailFolder& folder : mlStoreFolders())
            if (mask.empty() || folder.path.find(mask) != std::string::npos)
                choices.add("ffff" + folder.id, folder.path, "folder");
        if (choices.count() == 0) {
            suMsgBox("No folders found", vbExclamation);
            return {};
        }
        std::string key;
        // A mask that leaves one folder answers the question by itself. Without a mask the user is
        // asked even when the store has a single folder.
        if (!mask.empty() && choices.count() == 1) {
            key = choices.keys[0];
        } else {
            key = suSelectFromList(choices.texts, choices.keys, choices.icons, choices.count(), false, "ffff" + entryId,
                                   "Select Folder", "");
            // Cancelling gives back the reference passed in, so the caller's folder stays as it
            // was; an empty text is left for failures.
            if (mpCancelled()) return defaultFolder;
        }
        // Cuts off the 4 characters of "ffff" to get the id, then looks the folder up again; if it
        // is not found, the throw below ends in this function's own message box.
        const std::optional<MailFolder> folder = mlFindFolder(key.size() > 4 ? key.substr(4) : std::string());
        if (!folder) throw std::runtime_error("The folder was not found.");
        return folder->path + kMpCrLf + folder->id;
    } catch (const std::exception& e) {
        suMsgBox(e.what(), vbExclamation);
        return {};
    }
}

std::string OutlookContacts(const std::string& title) {
    if (!mailConnectToOutlook()) return {};
    // Set before the work starts, so an empty contact list, a cancel and an exception all leave it
    // true.
    OutlookContactsCancel = true;
    try {
        const std::vector<VCard> cards = mlReadContacts();
        Choices choices;
        // The number is the card's place among all cards, counted from 1, lists included: a list
        // followed by a contact gives the contact "ffff2". The "ffff0" passed to the dialog
        // therefore matches no row.
        for (size_t i = 0; i < cards.size(); ++i)
            if (!cards[i].group) choices.add("ffff" + std::to_string(i + 1), cards[i].fn, "dbnext");
        if (choices.count() == 0) {
            suMsgBox(txtGet(1766, 2), vbExclamation);
            return {};
        }
        suSelectFromList(choices.texts, choices.keys, choices.icons, choices.count(), true, "ffff0", title, "");
        if (mpCancelled()) return {};
        suMsgBox("Cannot get e-mail addresses from Outlook. Security software blocking this option. Please, use "
                 "distribution lists.",
                 vbExclamation);
        OutlookContactsCancel = false;
        return {};
    } catch (const std::exception& e) {
        suMsgBox(e.what(), vbExclamation);
        return {};
    }
}

std::string OutlookDistList(const std::string& title) {
    if (!mailConnectToOutlook()) return {};
    try {
        Choices choices;
        // Here the rows are numbered from 0 without gaps, as the count is taken before the row is
        // added, so "ffff0" is the first list.
        for (const VCard& card : mlReadContacts())
            if (card.group) choices.add("ffff" + std::to_string(choices.count()), card.fn, "dbnext");
        if (choices.count() == 0) {
            suMsgBox(txtGet(1768, 0), vbExclamation);
            return {};
        }
        const std::string key =
            suSelectFromList(choices.texts, choices.keys, choices.icons, choices.count(), false, "ffff0", title, "");
        if (mpCancelled()) return {};
        // Turns the key back into the list's name through the parallel arrays; a key that matches
        // no row gives an empty text.
        for (int32_t i = 0; i < choices.count(); ++i)
            if (choices.keys[static_cast<size_t>(i)] == key) return choices.texts[static_cast<size_t>(i)];
        return {};
    } catch (const std::exception& e) {
        suMsgBox(e.what(), vbExclamation);
        return {};
    }
}

std::string OutlookGetDistListContacts(const std::string& name) {
    if (!mailConnectToOutlook()) return {};
    try {
        const std::vector<VCard> cards = mlReadContacts();
        // A new set for each call: lists met in an earlier expansion must not be left out of this
        // one.
        std::set<std::string> seen;
        return mpExpand(cards, name, seen);
    } catch (const std::exception& e) {
        suMsgBox(e.what(), vbExclamation);
        return {};
    }
}
