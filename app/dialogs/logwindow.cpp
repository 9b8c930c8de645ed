// The database log's kept lines and the log window (see logwindow.h).
#include "dialogs/logwindow.h"

#include <QApplication>
#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMainWindow>
#include <QPointer>
#include <QVBoxLayout>

#include "core/codec.h"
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
    List.header()->setStretchLastSection(true);
    List.header()->setSectionResizeMode(kColTime, QHeaderView::ResizeToContents);
    List.header()->setSectionResizeMode(kColKind, QHeaderView::ResizeToContents);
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
    for (const DbLogLine& line : gLines) AddRow(line);
    showEmptyNote();
}

void LogWindow::AddRow(const DbLogLine& line) {
    QString text = uiToWidget(line.text);
    const QString oneLine = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    auto* item = new QTreeWidgetItem(  // the list owns it
        QStringList{line.time.toString(QStringLiteral("hh:mm:ss")), uiToWidget(line.category).toLower(), oneLine});
    item->setToolTip(kColText, text);
    if (uiToWidget(line.category).contains(QStringLiteral("error"), Qt::CaseInsensitive))
        for (int c = kColTime; c <= kColText; ++c) item->setForeground(c, QBrush(kErrorColour));
    List.addTopLevelItem(item);
    while (static_cast<size_t>(List.topLevelItemCount()) > kDbLogKeepLines) delete List.takeTopLevelItem(0);
    List.scrollToItem(item);
    showEmptyNote();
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
