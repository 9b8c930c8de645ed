// The designer's pictures: EditorImages, the tool bars', page list's and
// element kinds' icons by key, and DragImages, the pictures a dragged
// element shows. Both are read once from the program's data folder
// (Data/editor/<key>.png and Data/drag/<n>.png, drawn by kzm-mkdata); a
// missing picture leaves its key out.
#pragma once

#include <array>

class ImageList;

// Every key EditorImages holds: the tool bars' image keys, the element
// kinds' icon keys, the page list's "prop" and the sheet list's "tab".
inline constexpr std::array<const char*, 37> kEditorImageKeys = {
    "2text", "2pass", "2number", "2formula", "2date", "2time", "2mail", "2url", "rel2",  "rel1",
    "rel0",  "rootid", "2c",     "2m",       "2f",    "2p",    "2id",   "fnew", "fclone", "fdel",
    "fup",   "fdown", "fprop",   "cut",      "copy",  "paste", "del",   "2l",   "rb",    "addat",
    "addgr", "stim",  "2i",      "file",     "rtf",   "prop",  "tab"};
// DragImages holds the pictures "1" to "3".
inline constexpr int kDragImageCount = 3;

ImageList& edEditorImages();
ImageList& edDragImages();
