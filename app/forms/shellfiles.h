// Opening a stored file's temporary copy with the desktop's program for it
// (and watching the copy for changes while the user may change the
// record), and the file-type icons of the main window's attachment image
// list.
#pragma once

#include "records/attachments.h"

#include <cstdint>
#include <string>

class ImageList;

// Opens path, the temporary copy of stored-file element elementId of
// record recordId: the element is forgotten as an opened file, the path
// handed to the desktop (uiOpenUrl); a failure shows text 1120 line 0 (the
// file name in its "[*]") and line 1 (style 48) and stops. After pending
// events ran, the copy goes into the next OpenedFilesList slot (128,
// wrapping) unless the user's level on the record is below 2.
void adShellOpenFile(int32_t elementId, const std::string& path, int32_t recordId);

// Makes sure the image list (the main window's attImages when images is
// nullptr; nothing without it) holds the icon of path's extension under
// "ext:" and the extension as written. The icon is the theme's for the
// extension's type, else its generic type's, else the style's file icon.
void adFileTypeIconKey(const std::string& path, ImageList* images = nullptr);

// adFileExt (the extension of a file name) is the records layer's.
