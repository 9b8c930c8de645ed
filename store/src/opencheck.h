// The structural check a database gets when it is opened: cheap enough for
// every open of a large file (the layout table the open loads anyway, sorted
// by address, and the 8 bytes at each boundary between two blocks, read
// through a mapping of the file), strict enough that a file the damage check
// would find out of order is never opened as if it were sound: the blocks
// must follow each other from the end of the layout table to the end of the
// file, each framed by its id, and every part must belong to exactly one
// element's chain.
#pragma once

#include <string>

namespace strovane {

// What the check found.
enum class OpenCheck { sound, damaged, notDatabase };

// Checks the open database's file as the disk holds it (call it before any
// change is made). why gets what is wrong, in the words the damage check
// uses ("the blocks stop being in order at byte 431833"). A file whose head
// does not name the current layout is damaged when its layout table still
// looks like a database's (blocks framed by the ids its first slots name: a
// head overwritten with zeros), and no database otherwise. A file of the
// old layout is not checked here (sound).
OpenCheck flCheckOpenStructure(std::string& why);

}  // namespace strovane
