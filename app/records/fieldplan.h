// Shown values of a field planned once for many records of one form: the
// element looked up and its settings (sub-kind, format) read from its
// properties once, for a grid column filled row by row. The values are
// exactly those of adGetFieldValue (records/fieldvalues.h).
#pragma once

#include <QLocale>

#include <cstdint>
#include <string>

#include "core/datetext.h"
#include "persist/model.h"

// A field's shown value worked out for many records of one form: the
// element looked up and its settings (sub-kind, format) read from its
// properties once, for a grid column filled row by row.
struct FieldValuePlan {
    int32_t formId = 0;
    int32_t fieldId = 0;
    int16_t noFormat = 0;
    int16_t path = 0;        // how the value is made; 0: adGetFieldValue itself
    bool formatted = false;  // the element's format (or the date text) applies
    std::string format;      // the element's tformat
};

// The plan for the shown value (rawValue 0) of field fieldId of records of
// form, with noFormat as adGetFieldValue takes it. Formula fields, links
// that read other records, relation grids and pseudo fields are planned to
// go through adGetFieldValue itself.
FieldValuePlan adPlanFieldValue(const FormRec& form, int32_t fieldId, int16_t noFormat);

// Exactly adGetFieldValue(record, plan.fieldId, 0, plan.noFormat, {}) while
// the form's element is as it was when planned (the caller plans again
// after a change): the stored text formatted the planned way. A record of
// another form, an edit handle, a value being worked out or one held by the
// calculation session go through adGetFieldValue.
std::string adPlannedFieldValue(const RecordRec& record, const FieldValuePlan& plan);
// The same value written into out (replacing what it held; out is not one of
// the record's own texts), so that a caller filling many cells makes each
// value in place.
void adPlannedFieldValue(const RecordRec& record, const FieldValuePlan& plan, std::string& out);

// Whether the value is planned without adGetFieldValue's general path (which
// may work out formulas, read other records or ask the user): then making it
// reads the record and the element's settings only.
bool adPlanIsDirect(const FieldValuePlan& plan);

// Whether the planned value is the stored text itself, unchanged (no
// formula, link, mask, date text or format in between): a search of the
// stored texts then finds exactly what the value shows.
bool adPlanShowsStoredText(const FieldValuePlan& plan);

// Whether the planned value is the name of a stored file (a picture or a
// file link): on the screen it is made the screen's (adScreenFileName).
bool adPlanShowsFileName(const FieldValuePlan& plan);

// Whether the planned value is written as a short date text of the default
// locale (a date element shown without a format of its own).
bool adPlanShowsDate(const FieldValuePlan& plan);
// The same value with the default locale as the caller fetched it (QLocale()),
// so that a caller filling a row of dates fetches it once; locale is read
// only where adPlanShowsDate holds (nullptr: fetched here when needed).
void adPlannedFieldValue(const RecordRec& record, const FieldValuePlan& plan, std::string& out,
                         const QLocale* locale);
// The same with the default locale's short date format as the caller
// fetched it (glShortDateFormat(QLocale()), core/datetext.h; read only where
// adPlanShowsDate holds, nullptr: fetched here when needed) and the field's
// place in the record known: fieldIndex is adFieldIndex(record,
// plan.fieldId) (persist/recvalues.h) as the caller found it for this
// record. A caller filling rows of records that hold their fields in one
// order fetches the format once a row and looks each field up once.
void adPlannedFieldValue(const RecordRec& record, const FieldValuePlan& plan, std::string& out,
                         const ShortDateFormat* dates, int16_t fieldIndex);

// Whether every direct plan's value of record (plans of form formId with
// adPlanIsDirect) is made from the record alone, with none of the checks
// adPlannedFieldValue makes per value: the record is no edit handle, of that
// form, readable and available, and no field value is being worked out nor
// held by the calculation session. A caller filling a row checks this once.
bool adPlannedRecordDirect(const RecordRec& record, int32_t formId);
// Exactly adPlannedFieldValue(record, plan, out, dates, fieldIndex) where
// adPlanIsDirect(plan) and adPlannedRecordDirect(record, plan.formId) hold
// (and still hold: making such values changes neither).
void adDirectFieldValue(const RecordRec& record, const FieldValuePlan& plan, std::string& out,
                        const ShortDateFormat* dates, int16_t fieldIndex);
