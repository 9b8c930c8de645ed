// The network messages as the database log shows them: the command, a
// blank and the data's fields separated by " | ", every field kept but
// shown readably. A packed record (the last field of a "rec_changed"
// notice) is shown as its ids as numbers and its field values as their
// texts; name/value lists as "name=value" pairs; CR LF lists as names
// separated by ", "; other control bytes as "?". Passwords (the CINF
// password field, the value of a "new_pass" notice) are shown as "***" and
// whatever follows them is dropped, as in netRedact.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The most characters one field value of a packed record shows; longer
// values end in "...".
inline constexpr size_t kNetLogValueMax = 80;

// message: a whole text message (command and data) or any other text an
// event carries. Cut at kNetLogMax characters with the whole length noted.
std::string netLogText(std::string_view message);

// Text shown readably (control bytes as "?", at most max characters, then
// "..."), and whether text is a command of four capital letters: the
// pieces the log's sentences (netlogline.h) share with this form.
std::string netLogPlain(std::string_view text, size_t max);
bool netLogIsCommand(std::string_view command);
