// The damage check of a database file: reads the file's bytes directly
// (the database need not be open, and nothing is written) and tells, for
// every element, whether all its parts are where the layout table says and
// framed by their id, handing over the element's content when they are.
// Problems of the layout that belong to no element (blocks not packed, a
// part no element reaches, an id held by two slots) are told apart.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace strovane {

// Results of flCheckFileDamage.
inline constexpr int32_t kDamageCheckDone = 0;
inline constexpr int32_t kDamageCheckCannotRead = 1;
inline constexpr int32_t kDamageCheckCancelled = 2;

// Called for every element (id 1 and above) in id order: problem empty and
// content its unscrambled bytes when its parts are sound, else what is wrong
// and no content. Called with id 0 for each problem of the file's layout
// that belongs to no element. Returns true to stop the check.
using DamageVisitor =
    std::function<bool(int32_t id, std::string_view content, const std::string& problem)>;
// Called with the percentage done (0..100); returns true to stop the check.
// A file read whole in several reads gives its reads the first
// kCheckReadShare percent (a stop asked then is heard at the walk's first
// call), the walk over the elements the rest.
using DamageProgress = std::function<bool(int32_t percent)>;
inline constexpr int32_t kCheckReadShare = 50;

// Checks the file at path. elements is set to the number of elements the
// layout table names (element 0 not counted). Result kDamageCheckCannotRead
// when the file cannot be opened or read or is shorter than its head (the
// visitor is then called once with id 0 and the reason).
int32_t flCheckFileDamage(const std::string& path, const DamageVisitor& visit,
                          const DamageProgress& progress, int32_t& elements);

}  // namespace strovane
