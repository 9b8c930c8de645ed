// The end of an import from an outside database: how many rows became
// records and, when values could not be stored, a list of them (row,
// column, value, why) so that nothing the user imported is lost without a
// word. One modal window, made for each showing.
#pragma once

#include <QDialog>
#include <QTreeWidget>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/controls.h"

// One value an import did not store.
struct ImportReportLine {
    int32_t row = 0;       // 1-based row of the table
    std::string column;    // the table column
    std::string value;     // the value as it came
    std::string why;       // the reason
    bool utf8 = false;     // value and why are UTF-8: they hold letters the code page lacks
};

// The report lines an import keeps at most; the count goes on.
inline constexpr size_t kImportReportKept = 10000;

class ImReportForm : public QDialog {
    Q_OBJECT
public:
    // summary: the counts of the run; lines: the values not stored;
    // total: how many there were (more than lines.size() when cut).
    ImReportForm(const std::string& summary, const std::vector<ImportReportLine>& lines, int32_t total);

    Label SummaryLab{this};
    QTreeWidget LinesList{this};
    CommandButton CloseButt{this};
};

// Shows the report modally.
void ieShowImportReport(const std::string& summary, const std::vector<ImportReportLine>& lines, int32_t total);
