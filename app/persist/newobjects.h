// Defaults of new forms, elements, sheets and folders, and of a cleared
// record. None of them saves anything; callers save.
#pragma once

#include <cstdint>
#include <string>

#include "model.h"

// Fills FormsTable position index + 1 as a new form: id = Head's next form
// id (which grows by one), name text 14 line 0, one text element (name text
// 14 line 1) and one sheet "Sheet A", the legacy members' fixed values and
// just_created "1".
void neInitNewForm(int16_t& index);

// Fills element position p of the form at index + 1 with the defaults of
// kind k; the element array grows to p + 3 slots (keeping its contents) when
// p is not below its upper bound. The element takes the form's next element
// id, which grows by one. The element count is the caller's.
void neInitNewElement(int16_t index, int16_t p, int16_t k);

// Fills sheet position s of form: empty property text, id = the form's next
// sheet id (which grows by one), name "Sheet " and that id. The sheet array
// grows when needed; the sheet count is the caller's.
void neInitNewSheet(FormRec& form, int16_t s);

// Fills a new folder owned by the user at position userPos (decimal text)
// of UserList: parent 3, name text 12 line 1, icon "<ico>root", table sheet
// -2, back colour RGB(240,240,240), props "!o" = the owner's id (0 when the
// position names no user), sequence = Head's next folder number, which
// grows by one and wraps to 1 past 2147482999.
void neInitNewFolder(FolderRec& folder, const std::string& userPos);

// Clears a record for a new record: id 0, folder 3, form 0, no fields, not
// in edit.
void neInitRecord(RecordRec& record);
