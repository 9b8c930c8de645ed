// The grid control: a scrolling view over a GridStore that paints only the
// rows in view, with a current row and cell, a cell editor, selection by
// keyboard and mouse, and the events the record lists are driven by.
//
// The model (columns, styles, rows, grouping) is reached through Model(); the
// view repaints by itself after model changes (queued, once per burst).
//
// Events, in the order they fire:
//   key:          KeyDown, KeyPress (characters only), then what the key does
//   row change:   BeforeRowChange (Cancel keeps the old row), RowChanged,
//                 VisibleRowsChanged (when the rows in view changed)
//   mouse:        MouseDown, the row change, CellButtonClick (on a cell
//                 button), MouseUp; a double-click: DblClick, then editing
//   headings:     after MouseUp, HeaderClick (released over the heading
//                 pressed, without a drag), BeforeColumnMove (a heading
//                 dragged to another place; Cancel keeps the column where
//                 it is, else it moves) or AfterColumnResize (a heading
//                 border dragged to another width)
//   edit:         BeforeEdit (Cancel keeps the editor closed); when the edit
//                 ends with a value (Return, moving away, the focus leaving),
//                 the cell is written and AfterEdit fires; Escape writes
//                 nothing and fires nothing
//   focus leaving the grid: an open edit ends (AfterEdit), Validate (keep
//                 focus brings the focus back), LostFocus when it was not kept
//   drag:         DragStart, when the left button moves from a selected row
// While BeforeRowChange runs, Row() and RowIndex() already tell the row about
// to become current, so handlers can examine it; a cancel restores the old.
// Cancel and keep-focus are references: connect handlers directly.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>

#include "grids/gridstore.h"
#include "ui/controls.h"

class ImageList;

// Areas of a hit test.
enum GridArea : int {
    garNone = 0,
    garCell = 1,         // a data cell
    garHeading = 2,      // a column heading
    garGroupRow = 3,     // a group header or footer row
    garCellButton = 4,   // the button of the current cell
    garGroupToggle = 5,  // the collapse / expand box of a group header
};

struct GridHit {
    int area = garNone;
    int32_t rowIndex = -1;  // -1 outside the rows
    int col = 0;            // column number, 0 outside the columns
};

class Grid : public QAbstractScrollArea, public Control {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    GridStore& Model() { return store_; }
    const GridStore& Model() const { return store_; }

    // ---- Grid settings.
    bool Redraw() const { return redraw_; }
    void SetRedraw(bool on);
    void SetPicture(const QImage& picture);  // null: none; drawn stretched
    bool TransparentRows() const { return transparentRows_; }
    void SetTransparentRows(bool on);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool on) { multiSelect_ = on; }
    bool EditAllowed() const { return editAllowed_; }
    void SetEditAllowed(bool on) { editAllowed_ = on; }
    void SetImageList(const ImageList* images);
    // Texts of several lines show each line (from the cell's top) instead
    // of one line with blanks for the line breaks.
    bool MultiLineText() const { return multiLine_; }
    void SetMultiLineText(bool on);
    // Texts break at blanks (and at their line breaks) to their cell's
    // width and show as many lines as the cell's height holds, centred
    // when they fit; the last line of a text that does not fit ends in an
    // ellipsis.
    bool WrapText() const { return wrap_; }
    void SetWrapText(bool on);
    // The height (twips) the text of a cell needs, broken to the width its
    // column shows now as SetWrapText breaks it; 0 for an empty text or a
    // column that is not shown.
    int WrappedTextHeight(int32_t number, int col) const;
    bool StretchLastColumn() const { return stretchLast_; }
    void SetStretchLastColumn(bool on);
    // The sort mark: the heading of the column whose key is key shows an
    // arrow, up for ascending, down for descending; "" shows none. Kept by
    // key, so it follows the column when columns move; a column that is not
    // there shows nothing.
    const std::string& SortMarkKey() const { return sortMarkKey_; }
    bool SortMarkDescending() const { return sortMarkDescending_; }
    void SetSortMark(const std::string& key, bool descending);
    // 0 none, 1 flat, 2 3-D (the styles' edge colours).
    int GridLines() const { return gridLines_; }
    void SetGridLines(int mode);
    int32_t GridLineColor() const { return gridLineColor_; }
    void SetGridLineColor(int32_t colour);

    // ---- Current row and cell. Row(): row number of the current data row
    // (0 when none or on a group row); RowIndex(): its row index (-1 none).
    int32_t Row() const;
    int32_t RowIndex() const { return curIndex_; }
    // Makes a row current by row number / row index, firing the row-change
    // events; false when cancelled or the row does not exist. The row
    // already current keeps the selection it has.
    bool SetRow(int32_t number);
    bool SetRowIndex(int32_t index);
    int Col() const { return curCol_; }
    void SetCol(int number);

    // ---- Editing.
    bool EditMode() const { return editor_ != nullptr; }
    // On: opens the editor on the current cell (BeforeEdit may refuse);
    // off: ends the edit, writing the value. Returns the resulting mode.
    bool SetEditMode(bool on);
    // Ends an open edit without writing.
    void CancelEdit();
    QWidget* Editor() const { return editor_; }

    // ---- Rows in view: row indexes, -1 when none.
    int32_t FirstVisibleRow() const;
    int32_t LastVisibleRow() const;
    void ScrollToTop();
    // Scrolls so that the row at that index is in view.
    void EnsureVisible(int32_t index);
    // Scrolls sideways so that column col is in view (its left edge when
    // it is wider than the view); an unknown column changes nothing.
    void EnsureColumnVisible(int col);
    bool MoveFirst();
    bool MoveLast();
    // Makes the shown row delta rows after (before, when negative) the
    // current one current, as the arrow keys do, firing the row-change
    // events; false beyond the first or last row or when cancelled.
    bool MoveBy(int delta);
    // Position (from 1) of the current row among the shown rows, 0 none.
    int32_t CurrentPosition() const;
    // Repaints a row (after its cells changed outside the model's notice).
    void RefreshRow(int32_t number);

    // ---- Column order.
    // Moves a column to a position (from 0) as GridStore::MoveColumn does,
    // ending an open edit first; the current cell stays on its column. Fires
    // no event. Throws GridError for a column or position that does not exist.
    void MoveColumn(int number, int position);

    // ---- Hit tests (twips in the grid's client area) and the mouse.
    GridHit HitTest(int x, int y) const;
    GridHit HitTestPx(QPoint pos) const;
    int32_t MouseRow() const { return mouse_.rowIndex; }
    int MouseCol() const { return mouse_.col; }
    // Client rectangle (pixels) of a cell; empty when not in view.
    QRect CellRect(int32_t index, int col) const;
    // The same in twips (0 for a cell not in view).
    int CellLeft(int32_t index, int col) const { return uiPxToTwips(CellRect(index, col).left()); }
    int CellTop(int32_t index, int col) const { return uiPxToTwips(CellRect(index, col).top()); }
    int CellHeight(int32_t index, int col) const { return uiPxToTwips(CellRect(index, col).height()); }

    // Paints the rows in view into an image of the viewport's size (what
    // the screen shows).
    QImage Snapshot();

    // ---- Removing one column (the table-sheet editor's preview).
    // Removes a column as GridStore::RemoveColumn does, ending an open edit
    // first; the current cell stays on its column, or on none when that
    // column went. Fires no event. Throws GridError for a missing column.
    void RemoveColumn(int number);

signals:
    void KeyDown(int& keyCode, int shift);
    void KeyPress(int& keyAscii);
    void BeforeRowChange(int32_t oldIndex, int32_t newIndex, bool& cancel);
    void RowChanged();
    void VisibleRowsChanged(int32_t first, int32_t last);
    void CellButtonClick(int32_t rowIndex, int col);
    void MouseDown(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);
    void DblClick();
    // A heading clicked: column number, button, shift state, x, y (twips).
    void HeaderClick(int col, int button, int shift, int x, int y);
    // The user dropped a dragged heading: the column (number) would move to
    // position (from 0, the place it takes after the move).
    void BeforeColumnMove(int col, int position, bool& cancel);
    // The user changed a column's width by dragging its heading's border.
    void AfterColumnResize(int col);
    void BeforeEdit(int32_t rowIndex, int col, bool& cancel);
    void AfterEdit(int32_t rowIndex, int col);
    void Validate(bool& keepFocus);
    void LostFocus();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void appearanceChanged() override;

private:
    struct ColX {
        int col;  // number
        int x;    // left, pixels, before horizontal scrolling
        int w;
    };
    const GridStore& cm() const { return store_; }
    void modelChanged();
    void afterChange();
    void updateScrollBars();
    void checkVisibleRows();
    std::vector<ColX> columnLayout() const;
    int headerPx() const;
    int bodyPx() const;
    int64_t rowTopPx(int32_t index) const;
    void paintInto(QPainter& p, const QRect& area);
    void paintRow(QPainter& p, int32_t index, int y, int h, const std::vector<ColX>& cols, int xoff);
    void paintCell(QPainter& p, const QRect& r, const GridStyle& st, const std::string& text, int valueType,
                   const GridColumn& column, const GridValue& value);
    bool moveTo(int32_t index, int modifiers);
    int32_t stepRow(int32_t from, int delta) const;
    int32_t pageRows() const;
    bool beginEdit(const QString* typed);
    // Ends the edit, the editor's value written to its cell; true when it
    // ended. A text with letters the database lacks is refused (told) and
    // never written: with keepRefused the editor stays open with the text
    // as typed, to be corrected, and false tells the caller not to move on;
    // without, the editor closes and the cell keeps its value.
    bool commitEdit(bool keepRefused = true);
    void closeEditor();
    void focusChanged(QWidget* old, QWidget* now);
    bool ownsWidget(QWidget* w) const;
    void placeEditor();
    bool cellEditable(int32_t index, int col) const;
    bool hasCellButton(int col) const;
    int dropBeforeAt(int x) const;
    int dropPosition(int col) const;

    GridStore store_;
    bool redraw_ = true;
    QImage picture_;
    bool transparentRows_ = false;
    bool multiSelect_ = false;
    bool editAllowed_ = false;
    const ImageList* images_ = nullptr;
    bool stretchLast_ = false;
    std::string sortMarkKey_;
    bool multiLine_ = false;
    bool wrap_ = false;
    bool sortMarkDescending_ = false;
    int gridLines_ = 1;
    int32_t gridLineColor_ = 0xC0C0C0;

    int32_t curIndex_ = -1;
    int32_t curNumber_ = 0;  // data row shown at curIndex_, 0 for group rows
    int curCol_ = 0;
    int32_t anchor_ = -1;    // where a Shift selection starts
    uint64_t seenGeneration_ = 0;

    QPointer<QWidget> editor_;
    int32_t editIndex_ = -1;
    int editCol_ = 0;
    bool closingEditor_ = false;

    GridHit mouse_;
    int resizingCol_ = 0;  // column whose width the mouse drags
    int resizeStartX_ = 0;
    int resizeStartW_ = 0;
    int headPressCol_ = 0;   // heading pressed (a click or a drag), 0 none
    int headPressX_ = 0;
    bool headDragging_ = false;
    int dropBefore_ = 0;     // column number a dragged heading goes before

    bool pending_ = false;
    int32_t lastFirst_ = -2;
    int32_t lastLast_ = -2;
    QMetaObject::Connection focusConnection_;

    // ---- Record drags and the reason of an edit (the record lists' mouse
    // and cell-edit routines).
public:
    // Why the edit whose BeforeEdit runs was asked for: 0 by code
    // (SetEditMode), 1 by the user (typing, F2, Return, a double-click, a
    // drop-down button).
    int EditTrigger() const { return editByCode_ ? 0 : 1; }
    // Called from a MouseDown handler: this press leaves the current row,
    // the current cell and the selection as they are (the selected rows
    // stay selected for a drag); the press can still start a drag. A press
    // on a heading is the heading's all the same (a click, a column drag).
    void KeepSelectionOnPress() { keepSelectionOnPress_ = true; }

signals:
    // The left button, pressed on a selected data row, moved the drag
    // distance with the button held: the window starts a drag of the
    // selected rows. Fires once per press; the row under the pointer at the
    // press is MouseRow() while it runs.
    void DragStart();

private:
    bool editByCode_ = false;
    bool keepSelectionOnPress_ = false;
    bool dragArmed_ = false;  // the press may still start a drag
    QPoint dragPressPos_;

    // ---- The main window's double click on its record list.
public:
    // True when the current cell can be edited in place (editing allowed,
    // a data row, a column neither locked, hidden nor of check boxes, the
    // cell not read-only).
    bool CurrentCellEditable() const { return cellEditable(curIndex_, curCol_); }
};
