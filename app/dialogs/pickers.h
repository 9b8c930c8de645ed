// Ready-made pickers on the list dialog: a query, a "*" list item, records,
// an export template, a timer, an export style part, a report, a ";" list
// item, a form and a report-area item; and the free-text list editor and the
// sort-key dialog. Items have keys "ffff" + id (or position); the current
// key is "ffff" + the caller's current value, so a cancel gives it back.
// Callers read SelectFieldForm.CancelButt.Tag ("1") to tell a cancel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A query of formId (-1: every form; skipNoMenu: without those whose
// "nomenu" is set). With label "edit", or while no code editor, action
// chooser or properties dialog is shown, and unless the query editor is
// shown already, the query editor picks instead. No query: 1231/0 with the
// form's name. Returns the chosen id, the current one when cancelled.
int32_t suPickQuery(int32_t currentId, const std::string& caption, const std::string& label,
                    int32_t formId, bool skipNoMenu);

// An item of a "*" list ("cod: text" items: a three-character code, two
// characters, the text shown). Returns the item whose code was chosen, else
// the current item.
std::string suPickStarListItem(const std::string& list, const std::string& current,
                               const std::string& caption, const std::string& label);

// Records among ids that the user may read, by title. single: the chosen id
// as text ("0" none); several: the chosen ids separated by blanks.
std::string suPickFromRecords(const std::vector<int32_t>& ids, const std::string& caption, bool single);

// An export template of any form: "formId*number". None: with noCreate
// 1845/0 and ""; else the export-template editor opens for a new one and
// the request is repeated once.
std::string suPickExportTemplate(const std::string& currentKey, const std::string& caption,
                                 const std::string& label, bool noCreate);

// A timer: its id as text (the current text when cancelled).
std::string suPickTimer(const std::string& currentId, const std::string& caption);

// A part of an export style: its position.
int16_t suPickExportStylePart(int16_t style, int16_t currentPart, const std::string& caption);

// A report (icon of the form in its "formid"): its id.
int32_t suPickReport(int32_t currentId, const std::string& caption, const std::string& label);

// An item of a ";" list, preselecting the last item equal to current (any
// letter case; else position 0). wantPosition: the position as text, else
// the item.
std::string suPickFromSemicolonList(const std::string& list, const std::string& current,
                                    const std::string& caption, const std::string& label,
                                    bool wantPosition);

// A listed form: its id; exactly one listed form is the answer at once
// (cancel signal "").
int32_t suPickForm(int32_t currentId, const std::string& caption, const std::string& label);

// An item of report area areaIndex (valuesOnly: types 1, 2, 3 only). None:
// 1653/3 or 1653/2, a cancel signal and the current id.
int32_t suPickAreaItem(int32_t currentId, int32_t areaIndex, const std::string& caption,
                       bool valuesOnly);

// Edits a text, one entry a line, in the text mode of the pick-list window;
// the given text when cancelled. Neither recorded nor replayed.
std::string suEditListText(const std::string& text, const std::string& label);

// Edits a sort text in the sort-key dialog ("" becomes the form id; form
// -1 the main window's form). LastDialogCancel "1" when cancelled.
std::string suEditSortKeys(std::string sortText, int32_t formId, bool noSystemFields);
