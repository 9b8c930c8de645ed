// The database log's kept lines and the log window (see logwindow.h).
#include "dialogs/logwindow.h"

#include <QApplication>
#include <QBrush>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMainWindow>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

#include "core/services.h"
#include "core/textable.h"
#include "dialogs/targets.h"
#include "ui/uitext.h"

namespace {

std::deque<DbLogLine> gLines;
QPointer<LogWindow> gWindow;

// The columns of the list.
enum LogColumn { kColTime = 0, kColKind = 1, kColText = 2 };
// The window's first size, in pixels.
constexpr int kLogWindowWidth = 720;
constexpr int kLogWindowHeight = 400;
// Room beside a column's widest text, in pixels.
constexpr int kColumnPadding = 24;
// The red of error rows.
const QColor kErrorColour(192, 0, 0);

QString logText(int line) { return uiToWidget(txtGet(kLogWindowText, static_cast<int16_t>(line))); }

class KeptLines final : public DbLogSink {
public:
    void addLine(const std::string& text, const std::string& category) override { suDbLogAdd(text, category); }
};
KeptLines gSink;

// The program's main window, the log window's owner; nullptr without one.
QWidget* ownerWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
    return nullptr;
}

}  // namespace

const std::deque<DbLogLine>& suDbLogLines() { return gLines; }

void suDbLogAdd(const std::string& text, const std::string& category) {
    gLines.push_back({QTime::currentTime(), category, text});
    while (gLines.size() > kDbLogKeepLines) gLines.pop_front();
    if (gWindow && gWindow->isVisible()) gWindow->AddRow(gLines.back());
}

void suDbLogClear() {
    gLines.clear();
    if (gWindow) gWindow->Refill();
}

LogWindow::LogWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::fromLatin1(kLogWindowObjectName));
    setWindowTitle(logText(0));
    setModal(false);
    List.setObjectName(QStringLiteral("List"));
    List.setColumnCount(3);
    List.setHeaderLabels({logText(1), logText(2), logText(3)});
    List.setRootIsDecorated(false);
    List.setUniformRowHeights(true);
    List.setSelectionMode(QAbstractItemView::SingleSelection);
    List.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Widths from the font, not from the rows: a long log stays quick.
    List.header()->setStretchLastSection(true);
    const QFontMetrics metrics(List.font());
    List.setColumnWidth(kColTime, metrics.horizontalAdvance(QStringLiteral("00:00:00")) + kColumnPadding);
    List.setColumnWidth(kColKind, std::max(metrics.horizontalAdvance(QStringLiteral("warning")),
                                           metrics.horizontalAdvance(logText(2))) + kColumnPadding);
    EmptyLab.setObjectName(QStringLiteral("EmptyLab"));
    EmptyLab.setText(logText(5));
    CloseButt.setObjectName(QStringLiteral("CloseButt"));
    CloseButt.setText(logText(4));
    CloseButt.setAutoDefault(false);
    connect(&CloseButt, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;  // owned by the window's layout
    buttons->addWidget(&EmptyLab);
    buttons->addStretch(1);
    buttons->addWidget(&CloseButt);
    auto* layout = new QVBoxLayout(this);  // owned by the window
    layout->addWidget(&List, 1);
    layout->addLayout(buttons);
    resize(kLogWindowWidth, kLogWindowHeight);
    Refill();
}

void LogWindow::Refill() {
    List.clear();
    QList<QTreeWidgetItem*> rows;
    for (const DbLogLine& line : gLines) rows.append(makeRow(line));
    List.addTopLevelItems(rows);  // the list owns them
    List.scrollToBottom();
    showEmptyNote();
}

void LogWindow::AddRow(const DbLogLine& line) {
    List.addTopLevelItem(makeRow(line));  // the list owns it
    while (static_cast<size_t>(List.topLevelItemCount()) > kDbLogKeepLines) delete List.takeTopLevelItem(0);
    List.scrollToBottom();
    showEmptyNote();
}

QTreeWidgetItem* LogWindow::makeRow(const DbLogLine& line) {
    const QString text = uiToWidget(line.text);
    const QString category = uiToWidget(line.category);
    auto* item = new QTreeWidgetItem(QStringList{line.time.toString(QStringLiteral("hh:mm:ss")), category.toLower(),
                                                 QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))});
    item->setToolTip(kColText, text);
    if (category.contains(QStringLiteral("error"), Qt::CaseInsensitive))
        for (int c = kColTime; c <= kColText; ++c) item->setForeground(c, QBrush(kErrorColour));
    return item;
}

void LogWindow::showEmptyNote() { EmptyLab.setVisible(List.topLevelItemCount() == 0); }

LogWindow* suLogWindowIfMade() { return gWindow.data(); }

void suOpenLogWindow() {
    QWidget* owner = ownerWindow();
    if (!gWindow) {
        // The main window owns it and keeps it, hidden, between showings;
        // without a main window it goes when it closes.
        gWindow = new LogWindow(owner);
        if (!owner) gWindow->setAttribute(Qt::WA_DeleteOnClose);
    } else if (gWindow->isVisible()) {
        gWindow->raise();
        gWindow->activateWindow();
        return;
    }
    gWindow->Refill();
    gWindow->show();
    gWindow->raise();
    gWindow->activateWindow();
}

void suInstallLogWindow() {
    setDbLogSink(&gSink);
    dialogTargets().showLogWindow = [] { suOpenLogWindow(); };
}

void suUninstallLogWindow() {
    if (dbLogSink() == &gSink) setDbLogSink(nullptr);
}
