// The main window's form area: what its background (BackPic), the form's
// page (MainPic) and the record bar do with clicks, right clicks and drops
// that land on no element, and the two keyboard shortcuts of its rich-text
// elements. A click beside the elements commits the current record's edit.
#pragma once

class MainForm;
class PicBox;
class QMimeData;

// A click on the background, the page or the record bar: the current
// record is saved when it changed (its confirm script and checks run).
void mwFormAreaClick();
// A right press on the background: the record menu for the current record,
// only while there is one.
void mwFormAreaRightPress();
// Data dropped on the background: files become attachments of the current
// record, other data goes to the records' drop service.
void mwFormAreaDrop(const QMimeData* data);
// A key pressed in a rich-text element of the main window (key code and
// shift state 1 Shift, 2 Ctrl, 4 Alt): with exactly Ctrl, B toggles the
// rich-text bar's bold button and U its underline button, and the bar
// applies the button to the active box. True when the key was taken.
bool mwRichTextShortcut(int keyCode, int shift);

// Gives the background its grey line down its left edge, its whole height
// at every size (painted over the background, not drawn into its picture).
void mwDrawFormAreaLine(PicBox& back);

// Connects the background, page and record bar of the window.
void mwAttachFormArea(MainForm& m);
