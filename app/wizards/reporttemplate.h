// Report styles made from print templates: the catalogue of the print
// templates in the template database templates.dat (report styles named
// "TABL ..." for tables and "FORM ..." for forms), the copy of one template
// into the open database's report tables, and the layout of that copy for
// the fields a user chose: table columns (values, titles, totals, optional
// grouping with a sub-total) or blocks of captions and values side by side.
// The template's model items are found by their "specname" key; each model
// is copied once per field and then removed.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "persist/model.h"

// A print template as the wizard lists it: the name without its first five
// characters, and its report-style id in templates.dat.
struct PrintTemplateEntry {
    std::string name;
    int32_t id = 0;
};

// One field chosen for the new style: element id and name, in list order.
struct ChosenField {
    int32_t id = 0;
    std::string name;
};

// Everything the report-style wizard's pages hand to its Finish.
struct ReportStyleChoice {
    bool useWizard = true;       // false: an empty report style
    bool asForms = false;        // print as forms (else as a table)
    int32_t formId = 0;          // the chosen record type
    std::vector<ChosenField> fields;
    int32_t templateId = 0;      // 0: no template chosen
    int32_t groupId = 0;         // group field, 0 for none
    bool subTotal = false;       // sub-total ticked
    int32_t subTotalId = 0;      // its field, 0 for none
    bool totals = false;         // totals of the numeric columns
    int columns = 1;             // blocks side by side (1 to 3)
    bool noMargin = false;       // no margin between the blocks
    std::string name;            // the new style's name
};

// Whether a report-style name is a print template of the kind: it starts
// with "FORM" (forms) or "TABL" (tables), letter case counting.
bool wzIsPrintTemplate(const std::string& name, bool forms);
// The print templates of a kind among count report styles, in table order.
std::vector<PrintTemplateEntry> wzPrintTemplatesOf(const std::vector<ReportTemplate>& styles, int32_t count,
                                                    bool forms);

// The template database: the per-user data folder's templates.dat.
QString wzTemplateDatabasePath();
// The picture that shows a template: the program folder's
// icons/rstemplates/rs<id>.gif.
QString wzTemplatePicturePath(int32_t templateId);

// Lists the print templates of a kind from the database at path, through
// the store switch (the open database is saved and reloaded). False, with
// an empty list, when the file cannot be opened.
bool wzLoadPrintTemplates(const QString& path, bool forms, std::vector<PrintTemplateEntry>& out);

// Appends a copy of the report style templateId of the database at path to
// the open database's report tables: a new last report style with six new
// last areas (new ids, items and keys as in the template); the pictures its
// items name come along. False, with nothing added, when the file cannot be
// opened or has no such style.
bool wzImportPrintTemplate(const QString& path, int32_t templateId);

// Lays out the last report style of the tables (a template copy just
// imported) for the choice: as a table or as forms.
void wzLayoutTableStyle(const ReportStyleChoice& choice);
void wzLayoutFormStyle(const ReportStyleChoice& choice);

// Makes the new report style of a choice: an empty one for the form, or
// the chosen template from the database at path laid out for the fields.
// False, with the report tables untouched, when the template cannot be
// imported.
bool wzMakeReportStyle(const ReportStyleChoice& choice, const QString& templatePath);
// Whether a report style of the head is named name, letter case aside.
bool wzStyleNameTaken(const std::string& name);
