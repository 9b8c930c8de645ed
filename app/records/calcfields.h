// Formula fields and calculation sessions: computing a formula tied to a
// record as a value text, refusing a formula field that ends up needing its
// own value, reporting a calculation error once (the main window's
// indicator, one message) and showing the error text in every formula field
// until it is cleared; sessions that compute each field once while a form
// shows a record; and the lists of formula fields that depend on a field,
// kept in the record's EditedRecords slot for its refresh.
#pragma once

#include <cstdint>
#include <string>

#include "core/compiledformula.h"
#include "core/varframe.h"
#include "formula/formulahost.h"
#include "persist/model.h"

// The value of a formula for a record as text: a date result as
// "yyyy-mm-dd" (its time of day dropped), any other as its number text.
// fieldId is the formula field computed (-1: a formula of no field, never
// refused). While the error state is set the result is text 1160 line 3 and
// nothing is computed. A field already being computed for the record (or
// more than 512 formula fields inside one another) is refused with a
// message naming the folder, the record's position, the form and the
// field, and text 1160 line 3. A nested error gives the outer fields text
// 1160 line 3 too. In an open session the value is kept for later reads.
std::string ccCalcField(const RecordRec& record, int32_t fieldId, const CompiledFormula& formula,
                        const VarFrame& vars);
// ccCalcField with an empty variables frame.
std::string ccCalcFieldText(const RecordRec& record, int32_t fieldId,
                            const CompiledFormula& formula);

// Opens and closes a calculation session; when the outermost one closes,
// the values kept are dropped.
void ccBeginCalcSession();
void ccEndCalcSession();

// A session for the lifetime of the object.
class CalcSession {
public:
    CalcSession() { ccBeginCalcSession(); }
    ~CalcSession() { ccEndCalcSession(); }
    CalcSession(const CalcSession&) = delete;
    CalcSession& operator=(const CalcSession&) = delete;
};

// Reports a calculation error: the indicator is shown, a non-empty message
// becomes its tag and is shown (exclamation, empty title); the error state
// is set and the record's id remembered. Gives text 1160 line 3.
std::string ccReportCalcError(const std::string& message, const RecordRec& record);

// Clears the error state and hides the indicator.
void ccClearCalcError();

// Notes that the context's formula field reads field readFieldId of its own
// record, in the dependency list of the record's EditedRecords slot; only
// while a page is being filled (FillingPage -1) and for a record with a
// slot. Each field and each dependent is listed once.
void ccNoteFieldDependency(const CalcContext& context, int32_t readFieldId);
