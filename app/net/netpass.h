// A password changed from a client, as the server allows it: a user's own
// password with the present one given, when the user may change it (full
// access, or the database lets users change their password); another
// user's only by a user with full access. The change travels as the
// database action "new_pass" (answered, so the client can say whether it
// was made: "new_pass", the user's index, the new password and the present
// one, separated by Chr(8); netRedact keeps the kind and the index only)
// and, from older clients, as the change notice of that name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Why the server refuses user u's change of user index's password: empty
// when it is allowed; wrongPassword when only the present password given
// (checked for the user's own password; an administrator setting another
// user's password gives none) does not match, which counts like a failed
// login rather than a forbidden request.
struct NetPassRefusal {
    std::string why;
    bool wrongPassword = false;
};
NetPassRefusal netPassChangeRefusal(int32_t u, int32_t index, std::string_view oldPassword);
