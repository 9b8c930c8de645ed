// The report window at the end of an import (see imreport.h).
#include "import/imreport.h"

#include <QHBoxLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QVBoxLayout>

#include <algorithm>

#include "core/codec.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "ui/modal.h"

namespace {

constexpr int16_t kReportTexts = 7631;  // 0 caption, 1-4 headings, 5 cut, 6 close
// Pixels a column takes beyond its widest text, and the least room left for
// the values beside the other columns.
constexpr int kColumnPadding = 24;
constexpr int kValueRoom = 240;

QString text(int16_t line) { return codecToQString(txtGet(kReportTexts, line)); }

}  // namespace

ImReportForm::ImReportForm(const std::string& summary, const std::vector<ImportReportLine>& lines,
                           int32_t total) {
    setObjectName("ImReportForm");
    setWindowTitle(text(0));
    resize(620, 420);
    std::string caption = summary;
    if (total > static_cast<int32_t>(lines.size()))
        caption += "\r\n" + glMsgArg(txtGet(kReportTexts, 5), static_cast<int32_t>(lines.size()));
    SummaryLab.SetCaption(caption);
    SummaryLab.setWordWrap(true);
    LinesList.setColumnCount(4);
    LinesList.setHeaderLabels({text(1), text(2), text(3), text(4)});
    LinesList.setRootIsDecorated(false);
    LinesList.setUniformRowHeights(true);
    LinesList.setVisible(!lines.empty());
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(lines.size()));
    for (const ImportReportLine& l : lines) {
        const auto shown = [&l](const std::string& s) { return l.utf8 ? QString::fromStdString(s) : codecToQString(s); };
        items.append(new QTreeWidgetItem({QString::number(l.row), codecToQString(l.column), shown(l.value), shown(l.why)}));
    }
    LinesList.addTopLevelItems(items);
    // Row, Column and Why are short and shown whole; the value, which may be
    // long, takes the room left (elided, whole in its tooltip), so that a
    // long value never pushes Why out of view.
    QHeaderView* header = LinesList.header();
    header->setStretchLastSection(false);
    for (int c : {0, 1, 3}) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    for (QTreeWidgetItem* item : items) item->setToolTip(2, item->text(2));
    // Wide enough for the short columns and some of the value.
    const QFontMetrics fm(LinesList.font());
    int shortColumns = 0;
    for (int c : {0, 1, 3}) {
        int widest = fm.horizontalAdvance(LinesList.headerItem()->text(c));
        for (const QTreeWidgetItem* item : items) widest = std::max(widest, fm.horizontalAdvance(item->text(c)));
        shortColumns += widest + kColumnPadding;
    }
    resize(std::max(width(), shortColumns + kValueRoom), height());
    CloseButt.SetCaption(txtGet(kReportTexts, 6));
    CloseButt.setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(&CloseButt);
    auto* top = new QVBoxLayout(this);
    top->addWidget(&SummaryLab);
    top->addWidget(&LinesList, 1);
    top->addLayout(buttons);
    if (lines.empty()) resize(420, 120);
    connect(&CloseButt, &CommandButton::Click, this, [this] { hide(); });
}

void ieShowImportReport(const std::string& summary, const std::vector<ImportReportLine>& lines, int32_t total) {
    ImReportForm form(summary, lines, total);
    uiShowModal(form);
}
