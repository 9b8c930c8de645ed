// Building one outgoing mail as an RFC 5322 message with GMime: a
// multipart/mixed message holding the body as text/plain (the stored text
// converted from the database's code page to UTF-8) and each attachment
// base64-encoded under its file name; headers encoded per RFC 2047, Date and
// Message-ID set. The three delivery routes (the system's mail program, the
// local mail store, SMTP) all send what this module builds.
//
// Safety: a CR or LF inside an address, display name or subject fails the
// mail with "Invalid header text" (it would otherwise add headers of its
// own), and an attachment that cannot be read fails the mail with
// "Attachment not found: " + its path instead of sending it without the file.
#pragma once

#include <string>
#include <vector>

#include "core/mailhooks.h"

// The failure texts of building a message.
inline constexpr char kMailInvalidHeader[] = "Invalid header text";
inline constexpr char kMailAttachmentMissing[] = "Attachment not found: ";
inline constexpr char kMailNoRecipient[] = "No recipient";

// The addresses of a list separated by ";" (blanks around them dropped,
// empty places skipped).
std::vector<std::string> mlSplitAddresses(const std::string& list);

// Builds the message of mail. withBcc writes a "Bcc" header (the drafts of
// the mail store keep it; what goes to a server never does). The lines end
// in LF. Empty with error set when the mail cannot be built.
std::string mlBuildMessage(const OutgoingMail& mail, bool withBcc, std::string& error);

// The message with every line ending turned into CR LF (for SMTP).
std::string mlCrLfLines(const std::string& message);
