// The program's own pictures in the main window's image list: the icons that
// come with the program rather than with a database (the open and network
// rows and the recent databases of the start windows, the document kinds
// of the documents page, the drop-down arrow of tool bars and strips, the
// action groups of the action chooser and the script lines).
#pragma once

class ImageList;

// Adds the program's icons to list under their keys: "open", "net",
// "filekzm", "doc_db", "doc_pdf", "doc_video" (16 x 16) and "down" (a small
// arrow at the picture's top left), and the action groups' icons under the
// keys bbCategoryIcon gives ("act_field", "rooticon", "cycle", ...), a
// plain folder ("folder"), a clock for the timers ("timer") and a property
// sheet for the editors' property headings ("prop"). Each is painted on the
// icon key colour.
void uiAddBuiltInIcons(ImageList& list);
