// The main window's record grids: cell edits, mouse menus and record drags
// (see gridcells.h).
#include "mainwin/gridcells.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <string>

#include "mainwin/gridevents.h"
#include "mainwin/mainform.h"
#include "reports/slideform.h"
#include "sheets/celledit.h"
#include "sheets/gridmouse.h"
#include "sheets/mainsurface.h"
#include "ui/geometry.h"
#include "views/drops.h"

namespace {

// Absent data and data without text both come back as an empty string, which the prefix test below
// turns down as not a record drag.
std::string dragText(const QMimeData* mime) {
    return mime && mime->hasText() ? mime->text().toStdString() : std::string();
}

// Takes MainGrid's drag events (on its viewport) to the reorder routines.
class RecordDropFilter final : public QObject {
public:
    // The parent owns the filter. The grid is held by reference only, so it must exist for as long
    // as events arrive here.
    RecordDropFilter(Grid& grid, QObject* parent) : QObject(parent), grid_(grid) {}

protected:
    // Returning true ends the event here, so the viewport does nothing of its own with a drag;
    // other events go on to it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            const std::string text = dragText(drag->mimeData());
            // Searching backwards from position 0 makes this a prefix test: text starting with
            // kRecordDragText gives 0, the same words further along give npos.
            if (text.rfind(kRecordDragText, 0) != 0) {
                // Files from elsewhere are taken; other data is refused.
                if (drag->mimeData()->hasUrls()) drag->acceptProposedAction();
                else drag->ignore();
                return true;
            }
            // The position is in the viewport's pixels, while the drag-over routine is handed
            // twips.
            const QPoint at = drag->position().toPoint();
            grOnDragOver(grid_, text, uiPxToTwips(at.x()), uiPxToTwips(at.y()));
            // Entering is accepted so that moves follow; a move only where a
            // drop would reorder.
            if (event->type() == QEvent::DragEnter || DragGridHandle != 0) drag->acceptProposedAction();
            else drag->ignore();
            return true;
        }
        case QEvent::DragLeave:
            hideLine();
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // A drop is not sorted by kind here: the reorder routine gets its text, empty for
            // plain files, and adHandleDrop gets the whole data.
            grReorderOnDrop(grid_, dragText(drop->mimeData()));
            hideLine();
            adHandleDrop(drop->mimeData(), 0, "mainlist");
            drop->acceptProposedAction();
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    // The pointer is read anew on each call and may still be null, as LinePic is set only at the
    // end of mwAttachGridCells.
    static void hideLine() {
        if (PicBox* line = mainSurface().LinePic) line->hide();
    }
    Grid& grid_;
};

}  // namespace

void mwStartRecordDrag(Grid& grid) {
    // The constant's length is passed along, so no terminating zero is relied on. RecordDropFilter
    // looks for this same constant, which ties the two ends of the drag together.
    const QString text = QString::fromLatin1(kRecordDragText.data(), static_cast<int>(kRecordDragText.size()));
    grOnStartDrag(grid, text.toStdString());
    QDrag drag(&grid);
    auto* mime = new QMimeData;  // the drag owns it
    mime->setText(text);
    drag.setMimeData(mime);
    // This blocks in a loop of its own until the drag ends, so RecordDropFilter handles the drag's
    // events during this call. Moving is the default action; copying is allowed too.
    drag.exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    if (PicBox* line = mainSurface().LinePic) line->hide();
}

// Meant to run once per window: a second call would connect each signal again and add another
// filter and another line.
void mwAttachGridCells(MainForm& m) {
    for (Grid* g : {&m.MainGrid, &m.ReportList, &m.MReportList}) {
        Grid& grid = *g;
        // The lambdas capture the grid itself, not the loop's pointer, so they stay valid after
        // the loop. cancel goes through by reference, which lets grBeforeEdit's answer reach the
        // grid that sent the signal.
        QObject::connect(&grid, &Grid::BeforeEdit, &m, [&grid](int32_t row, int col, bool& cancel) {
            grBeforeEdit(grid, row, col, grid.EditTrigger(), cancel);
        });
        QObject::connect(&grid, &Grid::AfterEdit, &m,
                         [&m, &grid](int32_t row, int col) { grAfterCellEdit(&m, grid, row, col); });
        QObject::connect(&grid, &Grid::MouseDown, &m,
                         [&grid](int button, int shift, int x, int y) { grOnMouseDown(grid, button, shift, x, y); });
        QObject::connect(&grid, &Grid::MouseUp, &m,
                         [&grid](int button, int shift, int x, int y) { grOnMouseUp(grid, button, shift, x, y); });
    }
    QObject::connect(&m.MainGrid, &Grid::HeaderClick, &m,
                     [&m](int col, int button, int, int, int) { mwMainGridHeaderClick(m, col, button); });
    QObject::connect(&m.ReportList, &Grid::HeaderClick, &m, [&m](int col, int button, int, int, int) {
        mwResultListHeaderClick(m.ReportList, 0, col, button);
    });
    QObject::connect(&m.MReportList, &Grid::HeaderClick, &m, [&m](int col, int button, int, int, int) {
        mwResultListHeaderClick(m.MReportList, 1, col, button);
    });
    // In a scroll area the viewport receives the drag events, not the outer widget. Without
    // accepting drops it would get none, and the filter would have nothing to handle.
    m.MainGrid.viewport()->setAcceptDrops(true);
    m.MainGrid.viewport()->installEventFilter(new RecordDropFilter(m.MainGrid, &m));

    // The insertion line, over the client area's other controls while shown.
    auto* line = new PicBox(m.MainClient);  // the client area owns it
    line->setObjectName(QStringLiteral("LinePic"));
    line->SetBorderStyle(0);
    // Hidden explicitly, because Qt otherwise shows a child along with its parent.
    line->hide();
    // A fallback for a line left standing after a drag. The line is the connection's context, so
    // the lambda cannot run once it is deleted; a held button means a drag may still be going on.
    QObject::connect(&m.burstTimer, &TimerCtl::Timer, line, [line] {
        if (line->isVisible() && QApplication::mouseButtons() == Qt::NoButton) line->hide();
    });

    // The surface is handed addresses of controls that belong to the window, so they are good only
    // while m exists.
    MainSurface& s = mainSurface();
    s.LinePic = line;
    s.mnuListView1 = m.mnuListView1;
    // The result grids' query popup is the results window's.
    s.queryPopupMenu = repQueryPopupMenu;
    s.mnuFolderLayout = m.mnuFolderLayout;
    s.mnuFolderLayout2 = &m.mnuFolderLayout2;
    s.mnuSubRoot = &m.mnuSubRoot;
    s.mnuAdd = m.mnuAdd;
    s.mnuAddFolder = &m.mnuAddFolder;
    s.mnuLine4273 = m.mnuLine4273;
    s.mnuAddRec2 = &m.mnuAddRec2;
}
