// The one definition of each model table.
#include "model.h"

// Defines the shared model tables, which start out as an empty database with nobody logged in.
int32_t HeadVersion = kHeadVersionCurrent;
int32_t ReadTypeWord = 0;
DbHead Head;
HeadTable<RuleSet, int16_t> RuleSetList;
HeadTable<TimerDef, int16_t> TimerList;
HeadTable<UserFunctionRec, int16_t> UserFunctionList;
HeadTable<ReportArea, int32_t> ReportAreaList;
HeadTable<ReportTemplate, int32_t> ReportTemplateList;
std::vector<int32_t> AreaWidthList;
HeadTable<GroupRec, int32_t> GroupList;
HeadTable<UserRec, int32_t> UserList;
std::vector<FormRec> FormsTable(kFormSlots);
TextList TableSheetList;
TextList ParserList;
int16_t FormsReservedFlag = 0;
int32_t FormsReservedA = 0;
int32_t FormsReservedB = 0;
// -1 because 0 is a valid position; the lookups take a negative user index as nobody logged in and
// grant full access.
int32_t CurrentUserIndex = -1;
int32_t CurrentGroupIndex = -1;
std::array<uint8_t, kOperationRightCount> OperationRights{};
