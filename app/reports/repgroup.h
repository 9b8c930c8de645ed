// Grouping a report's records with a total per group: a group header band
// above the record area's items showing the group field, and a footer band
// below them with a label and the group's total of a field. The area
// editor's report options call it when the user picks a group field, and
// the report-style wizard after building a report from a style template
// (whose items tagged "group_header", "group_label" and "group_sum" are
// reused, their tags cleared).
#pragma once

#include <cstdint>
#include <string>

#include "persist/model.h"

// The sum field that totals the number of records of each group.
constexpr int32_t kRepGroupCountRecords = -2;

// Groups the record area of the report at reportIndex by its group_by
// field. sumField (in and out): the field to total; 0 asks the user (text
// 1558: the number fields of the area's form and the number of records)
// and passes the choice back; kRepGroupCountRecords totals the records;
// any other value below 1 adds no footer. rightEdge (in and out): where the
// footer items end; -1 means the report's width - 40. A report without a
// record area is left unchanged.
void repAddGrouping(int32_t reportIndex, int32_t& sumField, int32_t& rightEdge);

// Points the group header of a grouped record area at the new group field:
// every data item of the header band (above the report's group_line0) that
// shows field from shows field to instead, so a changed "Group by" prints
// and shows the new field's value. Returns how many items changed.
int32_t repRetargetGroupHeader(ReportArea& area, const std::string& reportProps, int32_t from, int32_t to);
