// Element values in controls: the value of one field of a record put into
// the control that shows its element on a host (text, flag, combo item,
// list rows, picture, link-field caption, rich text, grid rows), a field of
// a related record on a link-field button, stored pictures loaded into any
// picture-holding control, and the element locks put onto the controls.
#pragma once

#include <cstdint>
#include <string>

#include <QImage>

#include "persist/model.h"

class Control;
class HostForm;

// Shows the value of element elementId of the form at formIndex for record
// in its control on host. Nothing unless the host shows that record,
// nothing on the main window while MainListOnly is -1, nothing for an
// element the form lacks. The shown value is remembered as the element's
// previous value first; the writes run with the element events muted. An
// image value that is not stored-file data shows an empty picture and the
// record is left as it is.
void frShowValues(HostForm& host, RecordRec& record, int32_t formIndex, int32_t elementId);

// Shows field fieldId of relatedRecord on link-field button buttonIndex:
// the picture emptied; an id of 0 or below empties the caption; a field
// its form lacks leaves the caption; an image field holding a stored file
// becomes the button's picture; the caption is the field's shown value.
void frShowLinkedField(HostForm& host, const RecordRec& relatedRecord, int32_t fieldId, int buttonIndex);

// Loads the stored file value as control's picture (an image, a picture
// box or a button). Nothing for an empty value; when the file cannot be
// written out or read as a picture, text 1011 line 0 (style 16) and the old
// picture stays.
void frLoadElPicture(Control& control, const std::string& value);
// The loading half of frLoadElPicture: the picture of a stored file value;
// a null image for an empty value, or (after text 1011 line 0) for a file
// that cannot be written out or read as a picture.
QImage frLoadFilePicture(const std::string& value);

// Locks (lock -1) or unlocks element elementIndex's control on host: text
// and multi-line text by the database's text_lock_style (0 read-only and
// enabled, else disabled), a formula text with mathstatic 1 always locked;
// combo, flag, list and button by their enabled state; rich text read-only,
// with the tool bar following when it serves this box. Nothing on the main
// window while MainListOnly is -1.
void frLockEl(HostForm& host, const RecordRec& record, int16_t elementIndex, int16_t lock);

// Takes over the pending edits of the host's text, multi-line text and
// combo controls (a text typed into a combo) into record (through the element behaviours). Nothing unless
// the host shows that record. False when a box keeps a typed text refused
// for letters the database lacks (told by the commit): the record must not
// be saved or left, so that the user corrects it.
bool frCommitTextEdits(HostForm& host, RecordRec& record);
