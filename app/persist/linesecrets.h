// Clear secrets in the action lines the database keeps: an older
// database's "ftp_up"/"ftp_del" lines hold "login:password" in clear, and
// the head and forms elements are served to every logged-in client. The
// action engine knows how to move such a line's password out (kept for the
// user outside the database, the line keeping a reference); persistence
// knows where lines are stored. At the first forms save by a user who may
// change the design (the same save that moves the export templates' SMTP
// passwords, see smtpcreds.h), every line of the forms element and of the
// head is moved and both elements are written, with one message. A line
// whose password cannot be kept stays as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct LineSecretHooks {
    // Moves the clear secrets of one stored action line out of it (for a
    // script, of each of its lines and the scripts within); true when the
    // line changed. Filled by the action engine's install. Default: leaves
    // every line as it is (false).
    std::function<bool(std::string& line)> moveActionLine;
    // Whether a stored action line still holds a clear secret (one whose
    // move failed). Filled by the action engine's install. Default: false.
    std::function<bool(const std::string& line)> holdsSecret;
};

LineSecretHooks& lineSecretHooks();
// Puts the default back (tests).
void lineSecretHooksReset();

// Moves the clear secrets of every action line the forms element keeps: in
// the property strings of the forms, their sheets, elements and export
// templates, the table sheets and the parsers. The number of places
// changed.
int32_t neMoveFormsLineSecrets();

// The same for the head: its property string (the message scripts), the
// queries, the outside-database presets, the tool bar, the timers and the
// user functions.
int32_t neMoveHeadLineSecrets();

// The same for the folders' own action lines (folder scripts, calendar
// actions, folder tool bars), which each folder's element keeps: every
// folder is walked and a changed one written, once per database: the head
// option kFolderSecretsMovedKey is set to "1" (the caller writes the head)
// when no folder line kept a clear secret, so a walk whose moves failed is
// made again at a later save. A line saved later through its dialog moves
// its password itself.
inline constexpr const char* kFolderSecretsMovedKey = "folder_secrets_moved";
int32_t neMoveFolderLineSecrets();
