// The file and folder actions: writing and reading text files ("writefile",
// "readfile"), a file's attributes ("readfilea"), renaming ("namefile"),
// making and removing folders ("dircreate", "dirdelete") and deleting,
// copying or listing the files of a folder that match a mask
// ("deletefiles", "copyfiles", "listfiles"). File texts are the stored
// bytes, written and read unconverted; paths are stored texts turned into
// the machine's paths through the code page. The dispatcher asks the
// file-system consent before "writefile", "dircreate", "dirdelete" and
// "deletefiles".
#pragma once

// Registers the handlers of the file and folder actions.
void bbInstallFileActions();
