// A full disk for the acceptance checks where no small file system can be
// mounted: the acceptance program's own pwrite, pwritev and write (exported
// by it, so that the store library and Qt bind them as they would the C
// library's; a program that exports only the first two keeps its other
// libraries' writes on the C library) refuse, with ENOSPC, every write that would grow a file
// of one folder while that folder is set, as a full disk does; writes inside
// a file's extent and every other call pass to the C library. Only the
// acceptance program has them; the program itself calls the system.
#pragma once

#include <string>

namespace acc {

// Sets the folder whose files are on the "full disk" ("" makes room again).
void setFullDiskFolder(const std::string& folder);
// True when the store library's writes reach these stand-ins (they are
// exported and bound).
bool fullDiskStandInsBound();

}  // namespace acc
