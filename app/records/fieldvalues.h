// Field values of records beyond the stored text: the value kind of a
// field, bringing a value into the stored form of its kind, the position of
// a record in the current folder, and the value of a field as shown to the
// user or as used in calculations (pseudo fields, formulas, dates, times,
// files, images, relations, formats).
//
// Stored texts keep one form per kind: dates "yyyy-mm-dd", times
// "hh:mm:ss", flags "1" or "", numbers as number texts, record links and
// stored files by id. The stored values themselves are read and written in
// persist/recvalues.h.
#pragma once

#include <QDate>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/compiledformula.h"
#include "persist/filevalue.h"
#include "persist/model.h"

// FieldValueKind: how a field's values compare and convert.
inline constexpr int16_t kValueNone = 0;        // no value (labels, buttons, unknown fields)
inline constexpr int16_t kValueText = 1;
inline constexpr int16_t kValueDate = 3;        // "yyyy-mm-dd"
inline constexpr int16_t kValueFile = 4;        // stored-file metadata (files, pictures)
inline constexpr int16_t kValueLink = 5;        // a record id
inline constexpr int16_t kValueFlag = 6;        // "1" or ""
inline constexpr int16_t kValueTime = 7;        // "hh:mm:ss"
inline constexpr int16_t kValueNumber = 8;
inline constexpr int16_t kValueMultiRel = 9;    // multi-relational
inline constexpr int16_t kValueFormula = 109;
inline constexpr int16_t kValueUnchanged = 110; // never a field's kind: left as it is

// RecordSystemFields: negative field ids stored inside records (besides
// -252, -253 and -300000 of persist/records.h, -10 of persist/filevalue.h).
inline constexpr int32_t kFieldAttachments = kFieldAttachmentList;     // attachment list (parameter string)
inline constexpr int32_t kFieldRecordLinks = -20;     // linked record ids (id list)
inline constexpr int32_t kFieldOldAccess = -25;       // access of an older layout
inline constexpr int32_t kFieldPreviousFolder = -27;  // folder before the last move
inline constexpr int32_t kFieldOldRelationsFirst = -39;  // -39 .. -30: older relation texts
inline constexpr int32_t kFieldOldRelationsLast = -30;
inline constexpr int32_t kFieldDebugOptions = -117;
inline constexpr int32_t kFieldOwner = -200;          // user id
inline constexpr int32_t kFieldRestricted = -201;     // "1": only listed groups
inline constexpr int32_t kFieldGroupAccessBase = -100000;  // minus the group id
inline constexpr int32_t kFieldLinkListBase = -200000;     // minus 100000 x set minus the other form id (rellinks.h)
inline constexpr int32_t kFieldCreateTime = -250;
inline constexpr int32_t kFieldCreateUser = -251;

// SpecialElementIds: pseudo fields computed, never stored.
inline constexpr int32_t kSpecialTitle = -2;
inline constexpr int32_t kSpecialMenuIcon = -3;
inline constexpr int32_t kSpecialFolderName = -5;
inline constexpr int32_t kSpecialFindMatch = -6;
inline constexpr int32_t kSpecialRecordId = -7;
inline constexpr int32_t kSpecialFolderId = -8;
inline constexpr int32_t kSpecialAccessText = -25;
inline constexpr int32_t kSpecialOwnerName = -26;
inline constexpr int32_t kSpecialAttachmentCount = -41;
inline constexpr int32_t kSpecialLinkCount = -51;
inline constexpr int32_t kSpecialEmpty = -60;
inline constexpr int32_t kSpecialListPosition = -256;

// The value kind of field fieldId of form: by the element's kind and its
// sub-kind (ttype of text elements, doing of link fields); 0 for a field
// the form does not have. With follow non-zero a link field follows its
// relation one step: doing 3 gives the kind of field rel_recfield of form
// rel_rectype (5 when that form does not exist); doing 4 the kind of its
// own rel2_field in the form named by rel_rectype of element rel2_rel (9
// when either is missing). Asked more than 10 deep (through the follow),
// the kind is 0.
int16_t adFieldValueKind(const FormRec& form, int32_t fieldId, int16_t follow);

// Rewrites value into the stored form of the field's kind (follow 0): no
// value: ""; date and time: ieNormDate / ieNormTime (kept as it is when
// they fail); file: "" unless a stored-file value; link: "" unless the
// record it names is readable; flag: "1" or ""; number: the number read
// from it (characters around it dropped); formula: a formula value is
// kept, any other text is read as a number; text and every other kind:
// unchanged.
void adNormalizeFieldValue(const FormRec& form, int32_t fieldId, std::string& value);
// The same for a field whose kind (adFieldValueKind, follow 0) the caller
// already knows: a bulk run asks it once per field, not once per value.
void adNormalizeValueOfKind(int16_t kind, std::string& value);
// True for a whole number of at most 15 digits written plainly ("0", "42",
// "-7"; no sign "+", no leading zero, no "-0"): its number text is itself.
bool adIsPlainWholeNumber(std::string_view text);

// 2 when exactly one of the kinds is 4 (file), otherwise 1 when they
// differ, 0 when equal.
int16_t adCompareValueKinds(int16_t a, int16_t b);

// The stored text read with ccVal (mode 0), rounded to a whole number.
int32_t adGetDataNum(const RecordRec& record, int32_t fieldId);

// The 1-based position of the record in RootNow's record list; 0 when the
// record's folder is not RootNow or the record is not listed. Looks at the
// position found last, its neighbours and the last entry before it scans.
int32_t adRecordListPosition(const RecordRec& record);

// The 0-based position of recordId in the folder's record list; 0 when it
// is not listed.
int32_t adFolderRecordIndex(int32_t recordId, const FolderRec& folder);

// The compiled formula of an element whose formula is its own (mathstatic
// 1): its mathformula property, decoded, as a formula value.
CompiledFormula adStaticFormula(const ElementRec& element);

// The value of a field of a record: shown (rawValue 0) or as a number text
// for calculations (rawValue -1); noFormat -1 leaves the element's format
// out; outputParSS: the settings of a report item or sheet. An unavailable
// record gives "". A value computed in the open calculation session is
// reused. A shown value asked for again while it is being worked out (a
// field that depends on itself) gives text 1062 line 2; for calculations
// such a field gives "" unless it is a formula field, which the formula
// fields refuse themselves. Worked out more than 64 deep, the value is ""
// (with a log line).
std::string adGetFieldValue(const RecordRec& record, int32_t fieldId, int16_t rawValue,
                            int16_t noFormat, const std::string& outputParSS);

// The shown value (rawValue 0, with the element's format) of field fieldId
// of record as a window, list or menu shows it: adGetFieldValue's, except
// that the name of a stored file keeps the letters the database's code page
// lacks, marked as uiToWidget shows them (adScreenFileName). Only for the
// screen: never stored, searched, exported nor packed among other texts.
std::string adScreenFieldValue(const RecordRec& record, int32_t fieldId);
// value, field fieldId's shown value of record as adGetFieldValue gives it,
// made the screen's: where it is the name of the file the field holds, with
// "?" for letters the database's code page lacks, it becomes that name with
// those letters marked (neScreenFileName). Any other value stays.
void adScreenFileName(const RecordRec& record, int32_t fieldId, std::string& value);

// What adGetFieldValue gives for calculations (rawValue -1) once the
// element's own value is known: text read as a number text (a date text,
// or with isDate a stored date, becomes its date serial), clamped.
std::string adRawNumberText(std::string text, bool isDate);

// The day of a date serial as a date (invalid for an invalid serial).
QDate adSerialDate(double serial);
