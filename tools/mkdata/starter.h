// Building the databases and data files the program ships: the default
// icons and sample picture a new database takes in, the starter database
// whose tool bar new databases get, the empty template for new databases,
// the template database of the wizards and the demo database. Every
// database is made by the program's own creation routine and filled through
// the model's constructors and writers.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "persist/model.h"

namespace starter {

// Writes img as a GIF (87a) with one global colour table of up to 256
// colours; the LZW data is kept at 9-bit codes by a clear code every 254
// pixels. False when the image has more colours or the file cannot be
// written (folders on the way are made).
bool writeGif(const QImage& img, const QString& path);

// Writes icons/default/*.bmp and Data/simple.jpg under root (ends in "/").
bool writeDefaultPictures(const QString& root);
// Writes the form runtime's icons/combo.gif (the combo boxes' picture) and
// icons/www.ico (the link fields' pointer) under root.
bool writeFormIcons(const QString& root);
// Writes the icon picker's library icons/lib/*.gif (16 x 16 pictures on
// the magenta key colour) under root.
bool writeIconLibrary(const QString& root);
// Writes the splash window's picture KZM_VN/logo.png under root.
bool writeSplashPicture(const QString& root);
// Writes the Welcome window's banner KZM_VN/welcome_top.jpg and the picture
// behind its current button KZM_VN/welcome_sel.png under root.
bool writeWelcomePictures(const QString& root);
// Writes the rich-text tool bar's button pictures Data/rtfbar.png under root.
bool writeRtfBarPictures(const QString& root);
// Writes the record bar strip's two icon cells Data/reclinks.png under root.
bool writeRecLinksPicture(const QString& root);
// Writes the form designer's pictures under root: Data/editor/<key>.png,
// Data/drag/1.png to 3.png, icons/formdemo.gif and icons/el_layout.gif.
bool writeDesignerPictures(const QString& root);
// Writes the wizard window's pictures KZM_VN/wiz.gif, icons/wiz0.gif and
// icons/wiz1.gif under root.
bool writeWizardPictures(const QString& root);
// The new-query wizard's display pictures (icons/q0.gif .. q2.gif) and the
// chart wizard's kind pictures (icons/charts/0.gif .. 3.gif).
bool writeQueryPictures(const QString& root);

// Adds the print templates (report styles "TABL Simple list", "TABL
// Grouped list" and "FORM Cards" of the first form) to the open database and
// writes their previews icons/rstemplates/rs<id>.gif under root.
bool addPrintTemplates(const QString& root);

// Each creates the database file at path (replacing it) and closes it
// again. False when the file could not be made.
bool makeStarterDatabase(const QString& path);
bool makeEmptyDatabase(const QString& path);
bool makeTemplateDatabase(const QString& path);
bool makeDemoDatabase(const QString& path);

// ---- Helpers on the open database (also used by the content builders) ----

// Creates a database at path (replacing it) and leaves it open; false on
// failure. The tool runs without the program's texts, so the first query,
// which a new database names after a text, gets its English name here (it
// is the first entry of the Reports menu).
bool createDatabase(const QString& path);
// Saves and closes the database made by createDatabase without the closing
// line of its activity log: every database a user makes starts as a copy of
// these files, and that line would carry the build's time and no event (the
// tool has no texts). False when the save or the close fails.
bool closeGenerated();

// One element of a new form: its kind, name and, for list kinds, the list
// items (CR LF separated).
struct ElementSpec {
    int16_t kind = 2;
    std::string name;
    std::string items;
};

// Places element p of form below the element before it (the first at the
// top), so that elements of any height never cover each other, and grows the
// form's design height to hold it.
void stackElement(FormRec& form, int16_t p);

// Appends a form with the given elements (the first must be a text
// element: it takes the place of the new form's own first element) and
// stores the forms element. Returns the form's position in FormsTable.
int32_t addForm(const std::string& name, const std::vector<ElementSpec>& elements);

// Lays out the form at FormsTable[pos] as a user lays one out in the
// designer: its elements one under the other in element order, each field
// sized by its kind with a caption label at its left (the captions are
// appended, so the fields keep their positions and tab order); a label
// among the elements becomes the bold heading above them.
void layOutForm(int32_t pos);

// The folder a new database makes beside the Recycle Bin.
inline constexpr int32_t kFirstFolderId = 4;

// Gives the folder folderId the name and stores it; returns its id, 0 when
// there is no such folder.
int32_t renameFolder(int32_t folderId, const std::string& name);

// Makes a folder under parentId and stores it and its parent; returns its id.
int32_t addFolder(int32_t parentId, const std::string& name);

// Stores a record of the form at formPos in folderId with values for the
// form's elements by position ({element position, text}); returns its id.
int32_t addRecord(int32_t folderId, int32_t formPos,
                  const std::vector<std::pair<int32_t, std::string>>& values);

}  // namespace starter
