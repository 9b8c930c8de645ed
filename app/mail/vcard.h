// The address book of the mail pickers: a folder of vCard files (options key
// "mail_contacts", default the user data folder's "contacts"), read by a
// small reader of our own (RFC 6350 line unfolding, parameters, escaped
// values; versions 3 and 4). A card of KIND "group" is a distribution list
// named by its FN, whose MEMBER lines give its members ("mailto:" an
// address, "urn:uuid:" another card); every other card is a contact filed
// as its FN.
//
// Safety: a file over 1 MiB, or one holding a line over 64 KiB, is skipped
// with a warning line in the database log instead of being read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The largest vCard file read, and the longest (unfolded) line.
inline constexpr int64_t kVCardMaxFileBytes = 1024 * 1024;
inline constexpr size_t kVCardMaxLineBytes = 64 * 1024;

// One card. Texts are stored bytes in the database's code page.
struct VCard {
    std::string fn;                    // the formatted name (FN)
    std::string uid;                   // UID as written
    bool group = false;                // KIND "group": a distribution list
    std::vector<std::string> emails;   // EMAIL values in order
    std::vector<std::string> members;  // MEMBER values in order ("mailto:...", "urn:uuid:...")
};

// The cards of one vCard text (UTF-8), in order. Lines may end in CR LF or
// LF; a card without BEGIN/END pairs is ignored. False when a line is over
// kVCardMaxLineBytes (nothing is returned then).
bool mlParseVCards(const std::string& utf8, std::vector<VCard>& cards);

// The contacts folder (ends in "/").
std::string mlContactsFolder();
// Every card of the contacts folder: the ".vcf" files by name, the cards of
// each in file order. Files too large or with too long a line are skipped
// with a warning line.
std::vector<VCard> mlReadContacts();

// The card whose UID is ref ("urn:uuid:x" matches a UID "urn:uuid:x" or
// "x"); null when none.
const VCard* mlFindCardByUid(const std::vector<VCard>& cards, const std::string& ref);
