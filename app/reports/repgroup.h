// Grouping a report's records with a total per group: a group header band
// above the record area's items showing the group field, and a footer band
// below them with a label and the group's total of a field. The area
// editor's report options call it when the user picks a group field, and
// the report-style wizard after building a report from a style template
// (whose items tagged "group_header", "group_label" and "group_sum" are
// reused, their tags cleared).
#pragma once

#include <cstdint>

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
