// Conversion of a database in the old layout (20-byte slots indexed by id)
// into the current layout: every valid element packed as one block under its
// own id, the next id kept. Inner routine behind ffConvertToV9.
#pragma once

#include <string>

namespace strovane {

// With an old-layout database open, writes it in the current layout to path
// and closes the database. Elements whose layout or frames are wrong are
// reported ("Protection system") and left out; a target that cannot be
// created leaves the old file open; an open file that is not of the old
// layout is closed without a message.
void flConvertToV9(const std::string& path);

}  // namespace strovane
