// The grid control's view: painting of the rows in view, scrolling, keyboard,
// mouse, the cell editor and the events (see gridview.h).
#include "grids/gridview.h"
#include "ui/viewinput.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

#include "core/codec.h"
#include "core/storedtext.h"
#include "core/services.h"
#include "ui/imagelist.h"
#include "ui/keys.h"
#include "ui/textfit.h"
#include "ui/uitext.h"

namespace {

// A cell's text as the screen shows it: UTF-8 in a column that holds it,
// else the database's text.
QString shownText(const GridColumn& column, std::string_view text) {
    return column.utf8 ? QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())) : uiToWidget(text);
}

// The painting and the hit test share these sizes, so changing one moves both what is drawn and
// where a click counts.
constexpr int kButtonPx = 16;     // width of a cell button
constexpr int kToggleDx = 12;     // width of a group's collapse box
constexpr int kLevelIndent = 10;  // indent of a group level, pixels
constexpr int kResizeGrip = 3;    // pixels around a heading border
constexpr int kSortMarkPx = 9;    // width of the sort mark in a heading

// The sort mark in box: a small filled triangle, point up for ascending,
// down for descending.
void paintSortMark(QPainter& p, const QRect& box, bool descending, const QColor& colour) {
    // With a mark 9 pixels wide the triangle is 7 wide (9 - 2) and 4 high (7 / 2 + 1), centred in
    // the box.
    const int w = kSortMarkPx - 2;
    const int h = w / 2 + 1;
    const int left = box.left() + (box.width() - w) / 2;
    const int top = box.top() + (box.height() - h) / 2;
    QPolygon arrow;
    if (descending) arrow << QPoint(left, top) << QPoint(left + w, top) << QPoint(left + w / 2, top + h);
    else arrow << QPoint(left, top + h) << QPoint(left + w, top + h) << QPoint(left + w / 2, top);
    // The state is saved because the antialiasing, the empty pen and the brush set here must not
    // reach the caption and the cells drawn with the same painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(arrow);
    p.restore();
}

// The division is done in 64 bits and narrowed afterwards, since the height of all rows in twips
// can pass an int. The fraction of a pixel is dropped.
int px(int64_t twips) { return int(twips / TwipsPerPixel); }

// The font a style draws with (FontRec has no underline; the style does).
QFont styleFont(const GridStyle& st) {
    QFont font = uiFont(st.font);
    font.setUnderline(st.underline);
    return font;
}

QColor withOpacity(int32_t colour, int opacity) {
    QColor c = uiColor(colour);
    // The alpha must lie in 0 to 255, so an opacity of 300 paints solid and one of -5 paints
    // nothing.
    c.setAlpha(std::clamp(opacity, 0, 255));
    return c;
}

}  // namespace

Grid::Grid(QWidget* parent)
    : QAbstractScrollArea(parent),
      Control(*this, 0xFFFFFF, QPalette::Base, 0, QPalette::Text) {
    setFocusPolicy(Qt::StrongFocus);
    // Moves are reported with no button held as well, which keeps mouse_ at the place under the
    // pointer.
    viewport()->setMouseTracking(true);
    // Qt does not clear the viewport before a paint event with this set, so paintInto has to fill
    // the whole area it is given.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Any change the store reports ends up in modelChanged, which queues the layout work instead
    // of doing it within the change.
    store_.SetChangeHandler([this] { modelChanged(); });
    // The application's signal is used because the focus can sit in the cell editor, a child of
    // the viewport. The grid's own focus events would not tell a move to the editor from a move
    // out of the grid.
    focusConnection_ = connect(qApp, &QApplication::focusChanged, this,
                               [this](QWidget* old, QWidget* now) { focusChanged(old, now); });
}

Grid::~Grid() {
    // Both callbacks use this object. They are cut here, before the base classes tear down the
    // child widgets, because a focus change during that teardown would otherwise call into a grid
    // whose members are gone.
    disconnect(focusConnection_);
    store_.SetChangeHandler({});
}

// ---------------------------------------------------------------- settings

void Grid::SetRedraw(bool on) {
    if (redraw_ == on) return;
    redraw_ = on;
    // With redraw off only the painting stops. Model changes still run through afterChange, so the
    // current row and the scroll bars stay right.
    viewport()->setUpdatesEnabled(on);
    // Queued: SetRedraw(true) is often called from a visible-rows handler.
    if (on) modelChanged();
}

void Grid::SetPicture(const QImage& picture) {
    picture_ = picture;
    viewport()->update();
}

void Grid::SetTransparentRows(bool on) {
    transparentRows_ = on;
    viewport()->update();
}

void Grid::SetImageList(const ImageList* images) {
    images_ = images;
    viewport()->update();
}

void Grid::SetSortMark(const std::string& key, bool descending) {
    if (key == sortMarkKey_ && descending == sortMarkDescending_) return;
    // The key is compared with the columns' own keys when the headings are painted, so the mark
    // follows its column when it moves. An empty key shows no mark.
    sortMarkKey_ = key;
    sortMarkDescending_ = descending;
    viewport()->update();
}

void Grid::SetStretchLastColumn(bool on) {
    stretchLast_ = on;
    // The stretch alters the width of the content and with it the scroll range, so a plain repaint
    // would not be enough.
    modelChanged();
}

void Grid::SetGridLines(int mode) {
    // 0 draws no lines, 1 draws right and bottom lines in the grid line colour, and 2 draws all
    // four edges of a cell in its style's light and dark colours. Group rows get a bottom line in
    // both modes 1 and 2.
    gridLines_ = std::clamp(mode, 0, 2);
    viewport()->update();
}

void Grid::SetGridLineColor(int32_t colour) {
    gridLineColor_ = colour;
    viewport()->update();
}

void Grid::appearanceChanged() { viewport()->update(); }

// ---------------------------------------------------------------- changes

void Grid::modelChanged() {
    // However many changes come before the event loop runs, one pass is queued for them. Until it
    // runs, the scroll bars and the current index can lag behind the store, which is why
    // EnsureVisible, EnsureColumnVisible and Snapshot look at pending_.
    if (pending_) return;
    pending_ = true;
    // The grid is the context object, so Qt drops the queued call if the grid is destroyed first.
    QMetaObject::invokeMethod(this, [this] { afterChange(); }, Qt::QueuedConnection);
}

void Grid::afterChange() {
    // Cleared first, so that a change made by a handler of VisibleRowsChanged further down queues
    // a new pass and is not lost.
    pending_ = false;
    // The current row follows its data row through regrouping and removal.
    if (curNumber_ > 0) {
        if (!store_.RowExists(curNumber_)) {
            curNumber_ = 0;
            curIndex_ = -1;
        } else {
            // The row number identifies the record and the index is only its place in the layout,
            // so the index is looked up again from the number.
            curIndex_ = store_.RowIndexOfNumber(curNumber_);
            // The row exists but has no place in the layout, so there is no current row any more.
            if (curIndex_ < 0) curNumber_ = 0;
        }
    } else if (curIndex_ >= store_.RowIndexCount() || curIndex_ < store_.HeaderRows()) {
        // With no data row number, only the index itself can be held against the limits of the
        // layout.
        curIndex_ = -1;
    }
    // Column 0 means no current column; the next moveTo then picks the first column that is not
    // hidden.
    if (curCol_ > store_.Cols()) curCol_ = 0;
    // The scroll bars come first: setting their range can change their values, and both the
    // editor's place and the visible rows are worked out from those values.
    updateScrollBars();
    placeEditor();
    if (redraw_) viewport()->update();
    checkVisibleRows();
}

void Grid::updateScrollBars() {
    int body = bodyPx();
    int64_t total = px(store_.BodyHeight());
    // The range is what does not fit. Rows of 1000 pixels in a body of 300 give 0 to 700, and at
    // 700 the last row ends at the bottom edge.
    int64_t range = std::max<int64_t>(0, total - body);
    verticalScrollBar()->setRange(0, int(std::min<int64_t>(range, INT32_MAX)));
    verticalScrollBar()->setPageStep(std::max(1, body));
    verticalScrollBar()->setSingleStep(std::max(1, px(store_.DefaultRowHeight())));
    int width = 0;
    // The right end of the furthest column is the content's width. Hidden columns are not in the
    // layout and add nothing.
    for (const auto& c : columnLayout()) width = std::max(width, c.x + c.w);
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
    horizontalScrollBar()->setSingleStep(20);
}

void Grid::checkVisibleRows() {
    int32_t first = FirstVisibleRow(), last = LastVisibleRow();
    // Scrolling within the same first and last row sends no signal.
    if (first == lastFirst_ && last == lastLast_) return;
    // The new pair is stored before the signal, so a handler that scrolls or resizes and comes
    // back here compares with the current state and does not repeat the signal without end.
    lastFirst_ = first;
    lastLast_ = last;
    emit VisibleRowsChanged(first, last);
}

void Grid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    placeEditor();
    checkVisibleRows();
}

void Grid::scrollContentsBy(int, int) {
    // The whole viewport is repainted instead of shifting its pixels, since the heading stays in
    // place while the rows move under it. The editor is a child widget and has to be moved by
    // hand.
    placeEditor();
    viewport()->update();
    checkVisibleRows();
}

// ---------------------------------------------------------------- geometry

int Grid::headerPx() const { return store_.HeaderRows() ? px(store_.HeaderHeight()) : 0; }

// A viewport lower than the heading gives 0, and FirstVisibleRow and LastVisibleRow then answer
// -1.
int Grid::bodyPx() const { return std::max(0, viewport()->height() - headerPx()); }

int64_t Grid::rowTopPx(int32_t index) const { return px(store_.RowTop(index)); }

std::vector<Grid::ColX> Grid::columnLayout() const {
    // The positions are content pixels before horizontal scrolling, and hidden columns are left
    // out. Widths of 50, hidden and 30 give column 1 at 0 and column 3 at 50, so an entry's place
    // in the list is not its column number.
    std::vector<ColX> out;
    int x = 0;
    for (int c = 1; c <= store_.Cols(); ++c) {
        const GridColumn& col = cm().Column(c);
        if (col.hidden) continue;
        int w = std::max(0, uiTwipsToPx(col.width));
        out.push_back({c, x, w});
        x += w;
    }
    if (stretchLast_ && !out.empty()) {
        ColX& last = out.back();
        // The last shown column is widened, never narrowed. Starting at 50 with a width of 30 in a
        // viewport of 200, it becomes 150 wide; the stored width stays as it is.
        last.w = std::max(last.w, viewport()->width() - last.x);
    }
    return out;
}

int32_t Grid::FirstVisibleRow() const {
    if (store_.DisplayRows() == 0 || bodyPx() <= 0) return -1;
    // The scroll bar counts pixels while the store's offsets are in twips, hence the factor.
    return store_.RowIndexAtOffset(int64_t(verticalScrollBar()->value()) * TwipsPerPixel);
}

int32_t Grid::LastVisibleRow() const {
    if (store_.DisplayRows() == 0 || bodyPx() <= 0) return -1;
    // The last pixel of the body is meant, so 1 is taken off. Scrolled to 100 with a body of 300,
    // it is 399; pixel 400 would already belong to what lies below.
    int64_t bottom = int64_t(verticalScrollBar()->value()) + bodyPx() - 1;
    return store_.RowIndexAtOffset(bottom * TwipsPerPixel);
}

QRect Grid::CellRect(int32_t index, int col) const {
    // An empty rectangle means a heading row, an index past the end or a column that is hidden or
    // missing. A cell that is merely scrolled out gets its true rectangle, outside the viewport.
    if (index < store_.HeaderRows() || index >= store_.RowIndexCount()) return {};
    int y = int(rowTopPx(index) - verticalScrollBar()->value()) + headerPx();
    int h = px(store_.RowIndexHeight(index));
    for (const auto& c : columnLayout())
        if (c.col == col) return QRect(c.x - horizontalScrollBar()->value(), y, c.w, h);
    return {};
}

GridHit Grid::HitTest(int x, int y) const {
    return HitTestPx(QPoint(uiTwipsToPx(x), uiTwipsToPx(y)));
}

GridHit Grid::HitTestPx(QPoint pos) const {
    GridHit hit;
    // The layout is in content pixels, so the scroll offset is added before comparing. The test
    // includes the left edge and excludes the right, so neighbouring columns share no pixel.
    int xs = pos.x() + horizontalScrollBar()->value();
    for (const auto& c : columnLayout())
        if (xs >= c.x && xs < c.x + c.w) hit.col = c.col;
    if (pos.y() < headerPx()) {
        hit.rowIndex = 0;
        // Beside the last heading the row is still 0, but the area says that nothing was hit.
        hit.area = hit.col ? garHeading : garNone;
        return hit;
    }
    int64_t offset = int64_t(pos.y() - headerPx() + verticalScrollBar()->value());
    // Below the last row the column found above stays in the answer, while the row and the area
    // keep their defaults.
    if (store_.DisplayRows() == 0 || offset >= px(store_.BodyHeight())) return hit;
    hit.rowIndex = store_.RowIndexAtOffset(offset * TwipsPerPixel);
    int kind = store_.RowKind(hit.rowIndex);
    if (kind == grkGroupHeader || kind == grkGroupFooter) {
        int level = store_.Groups()[size_t(store_.GroupAt(hit.rowIndex))].level;
        // The toggle lies at the group's indent and scrolls with the content. For level 2 with no
        // scrolling it takes pixels 20 to 31, a little more than the box of 9 pixels that paintRow
        // draws there.
        int boxX = level * kLevelIndent - horizontalScrollBar()->value();
        hit.area = kind == grkGroupHeader && pos.x() >= boxX && pos.x() < boxX + kToggleDx ? garGroupToggle
                                                                                            : garGroupRow;
        return hit;
    }
    if (!hit.col) return hit;
    hit.area = garCell;
    // paintRow draws the button in the current cell alone, so it can be hit only there. A first
    // click on a cell therefore makes it current, and the next one reaches the button.
    if (hit.rowIndex == curIndex_ && hit.col == curCol_ && hasCellButton(hit.col)) {
        QRect r = CellRect(hit.rowIndex, hit.col);
        // This edge has to match the one where paintRow starts the button.
        if (pos.x() >= r.right() - kButtonPx) hit.area = garCellButton;
    }
    return hit;
}

// ---------------------------------------------------------------- painting

void Grid::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    paintInto(p, event->rect());
}

QImage Grid::Snapshot() {
    // A queued change is applied at once, otherwise the image would show the old layout. The call
    // already in the queue still runs later and works the same state out again.
    if (pending_) afterChange();
    QImage image(viewport()->size(), QImage::Format_RGB32);
    QPainter p(&image);
    paintInto(p, image.rect());
    return image;
}

void Grid::paintInto(QPainter& p, const QRect& area) {
    p.setClipRect(area);
    // The background covers the area completely, as the viewport is not cleared beforehand. The
    // picture is stretched to the viewport and does not scroll; it shows where rows leave it
    // uncovered.
    p.fillRect(area, uiColor(BackColor()));
    if (!picture_.isNull()) p.drawImage(viewport()->rect(), picture_);
    auto cols = columnLayout();
    int xoff = horizontalScrollBar()->value();
    int head = headerPx();
    // Body rows in view.
    int32_t first = FirstVisibleRow();
    if (first >= 0) {
        int64_t scroll = verticalScrollBar()->value();
        int32_t total = store_.RowIndexCount();
        p.save();
        // The first row can begin above the body when the scroll position falls inside it, so the
        // rows are clipped to the space below the heading. Restoring the painter brings back the
        // wider clip that the heading needs.
        p.setClipRect(area.intersected(QRect(0, head, viewport()->width(), bodyPx())));
        for (int32_t index = first; index < total; ++index) {
            int y = int(rowTopPx(index) - scroll) + head;
            // Painting stops at the first row that starts at or below the viewport's bottom edge,
            // so rows further down cost nothing.
            if (y >= viewport()->height()) break;
            int h = px(store_.RowIndexHeight(index));
            // A row without height takes no space in the layout and is passed over.
            if (h <= 0) continue;
            paintRow(p, index, y, h, cols, xoff);
        }
        p.restore();
    }
    // Heading row.
    if (head > 0) {
        for (const auto& c : cols) {
            const GridColumn& column = cm().Column(c.col);
            QRect r(c.x - xoff, 0, c.w, head);
            if (r.right() < 0 || r.left() > viewport()->width()) continue;
            const GridStyle& st = cm().HeadingStyle(c.col);
            p.fillRect(r, uiColor(st.backColor));
            // Light on the top and left edges and dark on the bottom and right ones make the
            // heading look raised.
            p.setPen(uiColor(st.edgeLight));
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(uiColor(st.edgeDark));
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
            QRect inner = r.adjusted(3, 0, -3, 0);
            if (!column.headingPicture.empty()) {
                // The picture is kept as the bytes of an image file and decoded at each paint.
                // Bytes that Qt cannot read give a null image, and the heading then shows its
                // caption alone.
                QImage pic = QImage::fromData(reinterpret_cast<const uchar*>(column.headingPicture.data()),
                                              int(column.headingPicture.size()));
                if (!pic.isNull()) {
                    QRect pr(0, 0, pic.width(), pic.height());
                    pr.moveCenter(inner.center());
                    p.drawImage(pr.topLeft(), pic);
                }
            }
            p.setFont(styleFont(st));
            p.setPen(uiColor(st.foreColor));
            // A heading with no more than 9 pixels inside shows no mark, so that the caption is
            // not given a negative width.
            if (!sortMarkKey_.empty() && column.key == sortMarkKey_ && inner.width() > kSortMarkPx) {
                // The sort mark at the heading's right end; the caption keeps
                // the rest.
                const QRect mark(inner.right() - kSortMarkPx + 1, inner.top(), kSortMarkPx, inner.height());
                paintSortMark(p, mark, sortMarkDescending_, uiColor(st.foreColor));
                // In a heading 100 pixels wide the inside runs from 3 to 96. The mark takes 88 to
                // 96 and the caption ends at 86.
                inner.setRight(mark.left() - 2);
            }
            const QString caption = p.fontMetrics().elidedText(uiToWidget(column.caption), Qt::ElideRight,
                                                               std::max(0, inner.width()));
            p.drawText(inner, Qt::AlignVCenter | Qt::TextSingleLine |
                                  (st.align == gaLeft ? Qt::AlignLeft
                                   : st.align == gaRight ? Qt::AlignRight
                                                         : Qt::AlignHCenter),
                       caption);
        }
    }
    // Where a dragged heading would go: a bar between the headings.
    if (headDragging_ && dropBefore_ > 0 && !cols.empty()) {
        // The bar starts out at the right end of the last column, which is right for a drop past
        // all columns. The loop replaces it when the drop is before a column in the layout.
        int x = cols.back().x + cols.back().w;
        for (const auto& c : cols)
            if (c.col == dropBefore_) x = c.x;
        p.fillRect(QRect(x - xoff - 1, 0, 3, std::max(head, 1)), palette().color(QPalette::Highlight));
    }
}

void Grid::paintRow(QPainter& p, int32_t index, int y, int h, const std::vector<ColX>& cols, int xoff) {
    int kind = store_.RowKind(index);
    int width = viewport()->width();
    if (kind == grkGroupHeader || kind == grkGroupFooter) {
        int g = store_.GroupAt(index);
        const GridGroup& group = store_.Groups()[size_t(g)];
        const GridStyle& st = cm().Style(kind == grkGroupHeader ? "GroupHeader" : "GroupFooter");
        // The band reaches the viewport's right edge or the end of the columns, whichever is
        // further. Scrolled by 40 with 500 pixels of columns in a viewport of 300, it runs from
        // -40 to 460.
        int right = cols.empty() ? width : std::max(width, cols.back().x + cols.back().w - xoff);
        QRect r(-xoff, y, right + xoff, h);
        p.fillRect(r, uiColor(st.backColor));
        int x = group.level * kLevelIndent - xoff;
        if (kind == grkGroupHeader) {
            QRect box(x + 2, y + (h - 9) / 2, 9, 9);
            p.setPen(uiColor(st.foreColor));
            p.drawRect(box);
            // The horizontal stroke is drawn in both states. The vertical one turns the minus into
            // a plus while the group is collapsed.
            p.drawLine(box.left() + 2, box.center().y(), box.right() - 2, box.center().y());
            if (group.collapsed) p.drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
        }
        if (kind == grkGroupFooter && cm().GroupLevel(group.level).calcLine) {
            p.setPen(uiColor(st.foreColor));
            // The line above the footer starts after the indent, level with the footer's text.
            p.drawLine(x + kToggleDx, y, r.right(), y);
        }
        p.setFont(styleFont(st));
        p.setPen(uiColor(st.foreColor));
        p.drawText(QRect(x + kToggleDx + 2, y, r.right() - x, h), Qt::AlignVCenter | Qt::AlignLeft,
                   uiToWidget(store_.GroupRowText(index)));
        if (gridLines_) {
            p.setPen(uiColor(gridLineColor_));
            p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        }
        // A group row ends here, so it gets neither the selection's colours nor the frame of the
        // current cell.
        return;
    }
    int32_t number = store_.RowNumberAt(index);
    // Without multiple selection the current row counts as selected even when the store's
    // selection does not contain it.
    bool selected = store_.IsSelected(index) || (!multiSelect_ && index == curIndex_);
    const GridStyle& selStyle = cm().Style("Selection");
    for (const auto& c : cols) {
        QRect r(c.x - xoff, y, c.w, h);
        if (r.right() < 0 || r.left() > width) continue;
        const GridColumn& column = cm().Column(c.col);
        const GridStyle& own = store_.CellStyle(number, c.col);
        // A copy, because the selection's colours and the opacity are changed for this paint alone
        // and the stored style has to stay as it is.
        GridStyle st = own;
        if (selected && column.style.selection != gsSelectionNotShown) {
            st.backColor = selStyle.backColor;
            st.backColor2 = selStyle.backColor2;
            st.foreColor = selStyle.foreColor;
            st.fill = selStyle.fill;
            st.opacity = 255;
        } else if (!transparentRows_) {
            // A style's opacity counts only while transparent rows are on. Otherwise a cell with
            // an opacity of 128 is filled solid, and the picture behind the rows stays covered.
            st.opacity = 255;
        }
        GridValue value = store_.Cell(number, c.col);
        // Both forms are passed on: the text is what gets drawn, while the value decides the tick,
        // the list picture and the default alignment.
        paintCell(p, r, st, gridText(value), column.valueType, column, value);
        if (gridLines_ == 1) {
            p.setPen(uiColor(gridLineColor_));
            // Right and bottom edges are enough, since the cells to the left and above bring the
            // other two. Drawing all four would double the lines.
            p.drawLine(r.topRight(), r.bottomRight());
            p.drawLine(r.bottomLeft(), r.bottomRight());
        } else if (gridLines_ == 2) {
            p.setPen(uiColor(st.edgeLight));
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(uiColor(st.edgeDark));
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
        }
        if (index == curIndex_ && c.col == curCol_) {
            if (hasCellButton(c.col)) {
                // The button is painted over the right end of the finished cell, so a long text
                // runs on beneath it. HitTestPx counts on this same place.
                QRect b(r.right() - kButtonPx, r.top(), kButtonPx, r.height());
                p.fillRect(b, palette().button());
                p.setPen(palette().buttonText().color());
                p.drawText(b, Qt::AlignCenter, column.editor.kind == geDropDown ? QStringLiteral("\u25BE")
                                                                                : QStringLiteral("..."));
            }
            p.setPen(QPen(uiColor(st.foreColor), 1, Qt::DotLine));
            // drawRect with a pen of one pixel reaches one pixel past the rectangle's size, so it
            // is made smaller to keep the frame inside the cell.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
}

void Grid::paintCell(QPainter& p, const QRect& r, const GridStyle& st, const std::string& text, int valueType,
                     const GridColumn& column, const GridValue& value) {
    // A style with no fill paints nothing here and leaves the background or the picture to show
    // through.
    if (st.fill == gfGradient) {
        QLinearGradient grad(r.topLeft(), r.bottomLeft());
        grad.setColorAt(0, withOpacity(st.backColor, st.opacity));
        grad.setColorAt(1, withOpacity(st.backColor2, st.opacity));
        p.fillRect(r, grad);
    } else if (st.fill != gfNone) {
        p.fillRect(r, withOpacity(st.backColor, st.opacity));
    }
    int pad = std::max(0, uiTwipsToPx(st.spacing));
    // The text keeps the style's spacing and one more pixel free on both sides. A cell 100 wide
    // with a spacing of 3 leaves 92. WrappedTextHeight takes off the same amount and must change
    // along with this.
    QRect inner = r.adjusted(pad + 1, 0, -pad - 1, 0);
    if (column.editor.kind == geCheckBox) {
        QRect box(0, 0, 13, 13);
        box.moveCenter(r.center());
        // The box is white whatever the cell's colours, so its tick is black.
        p.fillRect(box, Qt::white);
        p.setPen(Qt::black);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        // The tick depends on the value as a number, so anything other than 0 is ticked. The text
        // is not drawn for such a column.
        if (gridNumber(value) != 0) {
            p.setPen(QPen(Qt::black, 2));
            p.drawLine(box.left() + 3, box.center().y(), box.center().x() - 1, box.bottom() - 3);
            p.drawLine(box.center().x() - 1, box.bottom() - 3, box.right() - 3, box.top() + 3);
        }
        return;
    }
    if (valueType == gtPicture || column.listPictures) {
        QImage pic;
        if (column.listPictures) {
            // In a column of list pictures the value is a key into the image list. With no list
            // set, or a value that is not an integer, the cell stays without a picture.
            if (images_ && std::holds_alternative<int32_t>(value)) pic = images_->Image(std::get<int32_t>(value));
        } else if (!text.empty()) {
            // Here the cell's text is not text but the bytes of an image file.
            pic = QImage::fromData(reinterpret_cast<const uchar*>(text.data()), int(text.size()));
        }
        if (pic.isNull()) return;
        if (st.picturePlacement == 9) {
            p.drawImage(inner, pic.scaled(inner.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        } else {
            QRect pr(0, 0, std::min(pic.width(), inner.width()), std::min(pic.height(), inner.height()));
            // Placement 4 centres the picture in the cell. The rest put it at the left, centred in
            // height.
            if (st.picturePlacement == 4) pr.moveCenter(inner.center());
            else pr.moveTopLeft(QPoint(inner.left(), inner.top() + (inner.height() - pr.height()) / 2));
            p.drawImage(pr, pic);
        }
        return;
    }
    if (text.empty()) return;
    Qt::Alignment align = Qt::AlignVCenter;
    switch (st.align) {
    case gaLeft: align |= Qt::AlignLeft; break;
    case gaRight: align |= Qt::AlignRight; break;
    case gaCenter:
    case gaHeading: align |= Qt::AlignHCenter; break;
    default:
        // With no alignment in the style the value's type decides: text and empty values go left,
        // numbers and other types go right.
        align |= std::holds_alternative<std::string>(value) || std::holds_alternative<std::monostate>(value)
                     ? Qt::AlignLeft
                     : Qt::AlignRight;
    }
    QFont font = styleFont(st);
    // A cell shows no more than a few characters per pixel of its area: a
    // longer text (a value of megabytes) is cut before it is measured,
    // since measuring it whole to elide it took seconds at every paint. The
    // cut text is still wider than the cell, so it ends in the ellipsis.
    const size_t most = 4 * static_cast<size_t>(std::max(inner.width(), 0) + 16) *
                        static_cast<size_t>(std::max(inner.height() / 4, 1));
    // For an inside of 84 by 20 pixels the limit is 4 * (84 + 16) * (20 / 4), which is 2000 bytes.
    // The view points into the caller's text, so nothing is copied.
    const std::string_view cut = text.size() > most ? std::string_view(text).substr(0, most) : std::string_view(text);
    QString shown = shownText(column, cut);
    // A font named "Password" shows one bullet per character.
    if (st.font.name == "Password") shown = QString(shown.size(), QChar(0x2022));
    p.setFont(font);
    p.setPen(uiColor(st.foreColor));
    // Wrapping comes before the multi-line setting: when both are on, the text is broken to the
    // width here.
    if (wrap_) {
        // As many broken lines as the cell holds; centred when all fit,
        // else from the top with the last shown line ending in an ellipsis.
        const int step = std::max(1, p.fontMetrics().lineSpacing());
        // The number of whole lines that fit is passed as the limit; a height of 50 with lines of
        // 15 allows 3. The step is at least 1, so the division cannot fail.
        const QStringList lines = uiFitLines(shown, font, inner.width(), inner.height() / step, p.device());
        const int block = int(lines.size()) * step;
        // Three lines of 15 in a height of 50 leave 5 pixels, so the block starts 2 below the top.
        // A block higher than the cell starts at its top.
        int y = inner.top() + std::max(0, (inner.height() - block) / 2);
        const int across = int(align & Qt::AlignHorizontal_Mask);
        for (const QString& line : lines) {
            p.drawText(QRect(inner.left(), y, inner.width(), step), across | Qt::AlignVCenter | Qt::TextSingleLine,
                       line);
            y += step;
        }
        return;
    }
    if (multiLine_ && shown.contains(QLatin1Char('\n'))) {
        // Each line cut to the cell's width, from the top.
        QStringList lines = shown.split(QLatin1Char('\n'));
        for (QString& line : lines) {
            // The split was made at the line feed, so a text with Windows line ends still has a
            // carriage return at the end of a line, and it would be measured as a character.
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
            line.replace(QLatin1Char('\t'), QLatin1Char(' '));
            line = p.fontMetrics().elidedText(line, Qt::ElideRight, std::max(0, inner.width()));
        }
        // The vertical part of the alignment is replaced by the top and the horizontal part is
        // kept. The single-line flag is left out so that Qt breaks at the line feeds.
        p.drawText(inner, int((align & ~Qt::AlignVertical_Mask) | Qt::AlignTop), lines.join(QLatin1Char('\n')));
        return;
    }
    // A text wider than its cell ends in an ellipsis, so that a cut value
    // shows that it goes on; a line break and a tab show as a blank, as on
    // one line (a tab measured to its tab stop would cut a short text).
    shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // The pair is replaced before its single characters, so that a Windows line end becomes one
    // blank and not two.
    shown.replace(QLatin1String("\r\n"), QLatin1String(" "));
    shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    shown = p.fontMetrics().elidedText(shown, Qt::ElideRight, std::max(0, inner.width()));
    p.drawText(inner, int(align) | Qt::TextSingleLine, shown);
}

// ---------------------------------------------------------------- rows

int32_t Grid::Row() const { return curNumber_; }

void Grid::SetWrapText(bool on) {
    if (wrap_ == on) return;
    wrap_ = on;
    viewport()->update();
}

int Grid::WrappedTextHeight(int32_t number, int col) const {
    // A missing row or column gives 0, as do an empty text and a hidden column, so the caller can
    // take 0 as no height wanted.
    if (!store_.RowExists(number) || col < 1 || col > store_.Cols()) return 0;
    const std::string text = gridText(store_.Cell(number, col));
    if (text.empty()) return 0;
    for (const auto& c : columnLayout()) {
        if (c.col != col) continue;
        const GridStyle& st = store_.CellStyle(number, col);
        const int pad = std::max(0, uiTwipsToPx(st.spacing));
        const QFont font = styleFont(st);
        const QString shown = shownText(store_.Column(col), text);
        // The width has to equal the one paintCell draws in, or the text would break into a
        // different number of lines than the height allows for.
        const int lines = uiBrokenLineCount(shown, font, c.w - 2 * pad - 2);
        // The result is in twips, as row heights are: 3 lines with a spacing of 15 pixels give 45
        // pixels, multiplied by the twips per pixel.
        return lines * QFontMetrics(font).lineSpacing() * TwipsPerPixel;
    }
    return 0;
}

void Grid::SetMultiLineText(bool on) {
    if (multiLine_ == on) return;
    multiLine_ = on;
    viewport()->update();
}

bool Grid::SetRow(int32_t number) {
    if (!store_.RowExists(number)) return false;
    // A row that exists but has no place in the layout gives a negative index, which moveTo
    // refuses.
    return SetRowIndex(store_.RowIndexOfNumber(number));
}

bool Grid::SetRowIndex(int32_t index) {
    // The row already current stays so with the selection it has (rows
    // added with Shift or Ctrl): showing its record again selects nothing
    // away.
    if (index >= store_.HeaderRows() && index == curIndex_ && store_.RowNumberAt(index) == curNumber_ &&
        store_.IsSelected(index)) {
        EnsureVisible(index);
        return true;
    }
    return moveTo(index, 0);
}

void Grid::SetCol(int number) {
    // 0 is allowed and means no current column.
    if (number < 0 || number > store_.Cols()) return;
    // A move to another column stores the open edit first. If its text is refused, the editor
    // stays and the column does not change. Naming the current column again leaves the edit open.
    if (EditMode() && number != curCol_ && !commitEdit()) return;
    curCol_ = number;
    viewport()->update();
}

// The search starts one place before the first body row, so that row itself is tried first and
// passed over if it has no height.
bool Grid::MoveFirst() { return store_.DisplayRows() > 0 && moveTo(stepRow(store_.HeaderRows() - 1, 1), 0); }

// Likewise from one place past the end, going up.
bool Grid::MoveLast() { return store_.DisplayRows() > 0 && moveTo(stepRow(store_.RowIndexCount(), -1), 0); }

bool Grid::MoveBy(int delta) {
    if (delta == 0 || store_.DisplayRows() <= 0) return false;
    // With no current row the count starts just above the first one. With one heading row, a step
    // of 2 then lands on row 2.
    const int32_t from = curIndex_ < store_.HeaderRows() ? store_.HeaderRows() - 1 : curIndex_;
    int32_t to = from;
    // Steps past either end stay on the last row reached, so 100 down from row 3 of 5 ends on row
    // 5. Rows without height are not counted.
    for (int i = 0; i < std::abs(delta); ++i) to = stepRow(to, delta < 0 ? -1 : 1);
    return to != from && moveTo(to, 0);
}

int32_t Grid::CurrentPosition() const {
    // The rows with a height up to the current one, from the layout (a walk
    // over the rows would cost a list of a million rows a million calls).
    return store_.ShownRowsThrough(curIndex_);
}

void Grid::ScrollToTop() { verticalScrollBar()->setValue(0); }

void Grid::EnsureVisible(int32_t index) {
    if (index < store_.HeaderRows() || index >= store_.RowIndexCount()) return;
    // After rows were added the bar's range may still be the old one, and a value beyond it would
    // be cut off. The range is brought up to date before the scroll value is read.
    if (pending_) updateScrollBars();
    int64_t top = rowTopPx(index);
    int64_t bottom = top + px(store_.RowIndexHeight(index));
    int64_t value = verticalScrollBar()->value();
    // The view scrolls no further than needed. With a body of 300 scrolled to 100, a row from 390
    // to 410 moves the view to 110.
    if (top < value) verticalScrollBar()->setValue(int(top));
    else if (bottom > value + bodyPx()) verticalScrollBar()->setValue(int(std::max<int64_t>(0, bottom - bodyPx())));
}

void Grid::EnsureColumnVisible(int col) {
    if (pending_) updateScrollBars();
    for (const auto& c : columnLayout()) {
        if (c.col != col) continue;
        const int value = horizontalScrollBar()->value();
        const int width = viewport()->width();
        // A column at least as wide as the viewport cannot be shown whole, so its left edge is put
        // at the view's left edge.
        if (c.x < value || c.w >= width)
            horizontalScrollBar()->setValue(c.x);
        else if (c.x + c.w > value + width)
            horizontalScrollBar()->setValue(c.x + c.w - width);
        return;
    }
}

void Grid::RefreshRow(int32_t number) {
    if (!store_.RowExists(number)) return;
    int32_t index = store_.RowIndexOfNumber(number);
    // The row exists but is not in the layout, so there is nothing of it to repaint.
    if (index < 0) return;
    int y = int(rowTopPx(index) - verticalScrollBar()->value()) + headerPx();
    viewport()->update(QRect(0, y, viewport()->width(), px(store_.RowIndexHeight(index))));
}

// Next row index from `from` in a direction that has a height; `from` itself
// when there is none.
int32_t Grid::stepRow(int32_t from, int delta) const {
    int32_t total = store_.RowIndexCount();
    for (int32_t i = from + delta; i >= store_.HeaderRows() && i < total; i += delta)
        if (store_.RowIndexHeight(i) > 0) return i;
    return from;
}

int32_t Grid::pageRows() const {
    // One row less than a full page, so that a row of the old page stays in view: a body of 300
    // with rows of 20 gives 14. In a very low grid it is still 1, or the page keys would do
    // nothing.
    return std::max(1, bodyPx() / std::max(1, px(store_.DefaultRowHeight())) - 1);
}

// Makes the row at index current: ends an open edit, fires BeforeRowChange
// (a cancel keeps the old row), selects by the modifiers, scrolls it into
// view and fires RowChanged.
bool Grid::moveTo(int32_t index, int modifiers) {
    if (index < store_.HeaderRows() || index >= store_.RowIndexCount()) return false;
    // Bit 1 of the modifiers is Shift and bit 2 is Ctrl. Without multiple selection both are
    // ignored and a move selects the one row.
    bool shift = multiSelect_ && (modifiers & 1);
    bool ctrl = multiSelect_ && (modifiers & 2);
    // A refused text keeps its editor, and the grid stays where it is.
    if (EditMode() && !commitEdit()) return false;
    // After rows were refilled the same index can show another row.
    bool changed = index != curIndex_ || store_.RowNumberAt(index) != curNumber_;
    if (changed) {
        int32_t oldIndex = curIndex_, oldNumber = curNumber_;
        // The new row is in place before the signal, so a handler that asks for Row() gets the row
        // being entered. The old one comes in the signal's index, and a cancel puts both members
        // back.
        curIndex_ = index;
        curNumber_ = store_.RowNumberAt(index);
        bool cancel = false;
        emit BeforeRowChange(oldIndex, index, cancel);
        if (cancel) {
            curIndex_ = oldIndex;
            curNumber_ = oldNumber;
            viewport()->update();
            return false;
        }
    }
    if (shift && anchor_ >= 0) {
        // Shift replaces the last range of the list with the one from the anchor to this row and
        // keeps the others. Ranges 2-3 and 5-5 with the anchor on 5 and a click on 8 become 2-3
        // and 5-8. The anchor stays, so a further Shift click on 6 gives 5-6.
        auto ranges = store_.Selection();
        store_.ClearSelection();
        for (size_t i = 0; i + 1 < ranges.size(); ++i) store_.AddSelection(ranges[i].first, ranges[i].last);
        store_.AddSelection(anchor_, index);
    } else if (ctrl) {
        store_.AddSelection(index, index);
        anchor_ = index;
    } else {
        store_.ClearSelection();
        store_.AddSelection(index, index);
        anchor_ = index;
    }
    // A grid that has had no current column gets its first shown one, since typing and editing
    // need a column.
    if (curCol_ == 0)
        for (int c = 1; c <= store_.Cols(); ++c)
            if (!cm().Column(c).hidden) {
                curCol_ = c;
                break;
            }
    EnsureVisible(index);
    viewport()->update();
    // Sent once the selection, the column and the scroll position are settled, so a handler sees
    // the finished state. Moving to the row already current sends nothing.
    if (changed) emit RowChanged();
    checkVisibleRows();
    return true;
}

// ---------------------------------------------------------------- keyboard

void Grid::keyPressEvent(QKeyEvent* event) {
    // The KeyDown signal goes out before the key is looked at, so a handler can change the grid
    // first. That is why the code below reads the current row only afterwards.
    int code = uiVkFromQtKey(event->key());
    int shift = uiShiftState(event->modifiers());
    emit KeyDown(code, shift);
    QString text = event->text();
    // A letter without a key code of its own ("é" on a French keyboard,
    // "Ł" on a Polish one, a letter from an input method) is typed too.
    const QList<uint> typedLetters = text.toUcs4();
    const bool printable = !typedLetters.isEmpty() && QChar::isPrint(static_cast<char32_t>(typedLetters.front()));
    // A key with neither a code nor a printable character ends here.
    if (code == 0 && !printable) return;
    if (printable) {
        std::string bytes = uiFromWidget(text.left(1));
        // The signal carries the first byte of the letter in the database's text. A letter that
        // comes out as 0 or as nothing is not handled further.
        int ascii = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
        emit KeyPress(ascii);
        if (ascii == 0) return;
        int kind = curIndex_ >= 0 ? store_.RowKind(curIndex_) : grkData;
        if (kind == grkGroupHeader && (ascii == '+' || ascii == '-')) {
            // Plus opens the group and minus collapses it.
            store_.SetGroupCollapsed(store_.GroupAt(curIndex_), ascii == '-');
            return;
        }
        if (ascii == ' ' && (event->modifiers() & Qt::ControlModifier) && multiSelect_ && curIndex_ >= 0) {
            // Ctrl+Space toggles the current row. The selection is rebuilt from its ranges, and
            // the one holding the row is split around it: 3-7 with the current row 5 becomes 3-4
            // and 6-7.
            if (store_.IsSelected(curIndex_)) {
                auto ranges = store_.Selection();
                store_.ClearSelection();
                for (const auto& r : ranges) {
                    if (curIndex_ < r.first || curIndex_ > r.last) store_.AddSelection(r.first, r.last);
                    else {
                        if (r.first < curIndex_) store_.AddSelection(r.first, curIndex_ - 1);
                        if (curIndex_ < r.last) store_.AddSelection(curIndex_ + 1, r.last);
                    }
                }
            } else {
                store_.AddSelection(curIndex_, curIndex_);
            }
            return;
        }
        // Check boxes, locked and read-only cells are kept out by cellEditable. Printable keys end
        // at the return below and never reach the key switch.
        if (curCol_ > 0 && cellEditable(curIndex_, curCol_) && !cm().Column(curCol_).editor.refuseTyping) {
            // The editor starts with the letter itself, as typed: its first
            // byte in the database's text would be "?" for a letter the code
            // page lacks, or half of it in UTF-8. A letter the database
            // lacks is refused, named, when the cell is stored.
            QString typed = text.left(text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1);
            // The pointer is read during the call only. The letter takes the place of the cell's
            // old text in the editor.
            beginEdit(&typed);
        }
        return;
    }
    int mods = uiShiftState(event->modifiers());
    // With no current row, moving starts just above the first one, so Down goes to the first row.
    // Up then stays above it, and moveTo refuses that index.
    int32_t from = curIndex_ >= 0 ? curIndex_ : store_.HeaderRows() - 1;
    auto nextCol = [this](int from, int delta) {
        // Hidden columns are passed over. When no shown column lies that way the starting number
        // comes back; for Home and End that can be 0 or one past the last, and SetCol leaves the
        // column alone for the latter.
        for (int c = from + delta; c >= 1 && c <= store_.Cols(); c += delta)
            if (!cm().Column(c).hidden) return c;
        return from;
    };
    switch (event->key()) {
    case Qt::Key_Up: moveTo(stepRow(from, -1), mods); break;
    case Qt::Key_Down: moveTo(stepRow(from, 1), mods); break;
    case Qt::Key_PageUp: {
        int32_t target = from;
        // The target is worked out first and reached with a single move, so a page sends the row
        // signals once and not for the rows between.
        for (int32_t n = pageRows(); n > 0; --n) target = stepRow(target, -1);
        moveTo(target, mods);
        break;
    }
    case Qt::Key_PageDown: {
        int32_t target = from;
        for (int32_t n = pageRows(); n > 0; --n) target = stepRow(target, 1);
        moveTo(target, mods);
        break;
    }
    // Ctrl+Home and Ctrl+End go to the first and the last row: the Ctrl is
    // part of the key, not the Ctrl that adds a row to the selection (Shift
    // still extends it).
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) moveTo(stepRow(store_.HeaderRows() - 1, 1), mods & ~2);
        else SetCol(nextCol(0, 1));
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) moveTo(stepRow(store_.RowIndexCount(), -1), mods & ~2);
        else SetCol(nextCol(store_.Cols() + 1, -1));
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        bool right = event->key() == Qt::Key_Right;
        if (curIndex_ >= 0 && store_.RowKind(curIndex_) == grkGroupHeader) {
            // On a group header Left collapses the group and Right opens it; the current column
            // does not change.
            store_.SetGroupCollapsed(store_.GroupAt(curIndex_), !right);
            break;
        }
        SetCol(nextCol(curCol_, right ? 1 : -1));
        break;
    }
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (curIndex_ >= 0 && store_.RowKind(curIndex_) == grkGroupHeader) {
            int g = store_.GroupAt(curIndex_);
            store_.SetGroupCollapsed(g, !store_.Groups()[size_t(g)].collapsed);
        } else {
            beginEdit(nullptr);
        }
        break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    // This runs even when the move was refused or there was nowhere to go, so a key brings a
    // current row that was scrolled away back into view.
    EnsureVisible(curIndex_);
}

// ---------------------------------------------------------------- mouse

void Grid::mousePressEvent(QMouseEvent* event) {
    QPoint pos = event->position().toPoint();
    int button = uiMouseButton(event->button());
    int shift = uiShiftState(event->modifiers());
    // The place is worked out before the signal, so a MouseDown handler finds the press already
    // recorded.
    mouse_ = HitTestPx(pos);
    setFocus(Qt::MouseFocusReason);
    // Cleared before the signal, so it can be set at the test below only if something run by
    // MouseDown set it for this press.
    keepSelectionOnPress_ = false;
    dragArmed_ = false;
    emit MouseDown(button, shift, uiPxToTwips(pos.x()), uiPxToTwips(pos.y()));
    headPressCol_ = 0;
    headDragging_ = false;
    // Keeping the selection is about the rows: a press on a heading is
    // always the heading's (its click sorts, its drag moves the column).
    if (keepSelectionOnPress_ && mouse_.area == garHeading) keepSelectionOnPress_ = false;
    if (keepSelectionOnPress_) {
        keepSelectionOnPress_ = false;
        // With the selection kept, the press neither moves the current row nor selects. It can
        // still start a drag from a selected cell.
        dragArmed_ = event->button() == Qt::LeftButton && mouse_.area == garCell && store_.IsSelected(mouse_.rowIndex);
        dragPressPos_ = pos;
        return;
    }
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    if (mouse_.area == garHeading) {
        if (event->button() == Qt::LeftButton) {
            // Near a heading's right border: drag the width.
            for (const auto& c : columnLayout()) {
                int border = c.x + c.w - horizontalScrollBar()->value();
                // The search goes on after a match, so the later of two close borders wins. With
                // borders at 50 and 54 a press at 52 is near both and takes the second column, so
                // a very narrow column can be widened again.
                if (std::abs(pos.x() - border) <= kResizeGrip) {
                    resizingCol_ = c.col;
                    resizeStartX_ = pos.x();
                    resizeStartW_ = c.w;
                }
            }
        }
        if (!resizingCol_) {
            // Elsewhere on a heading: a click, or with the left button a drag
            // that moves the column.
            headPressCol_ = mouse_.col;
            headPressX_ = pos.x();
        }
        return;
    }
    if (mouse_.area == garNone || mouse_.area == garHeading) return;
    if (mouse_.area == garGroupToggle) {
        int g = store_.GroupAt(mouse_.rowIndex);
        // The toggle changes the group alone and leaves the current row where it is.
        store_.SetGroupCollapsed(g, !store_.Groups()[size_t(g)].collapsed);
        return;
    }
    if (event->button() == Qt::RightButton && store_.IsSelected(mouse_.rowIndex)) {
        // A right click inside the selection keeps it (for a popup menu).
        if (mouse_.rowIndex != curIndex_) {
            // moveTo with no modifiers reduces the selection to the clicked row, so the ranges are
            // saved and put back. While the RowChanged signal runs, the store holds just that one
            // row as selected.
            auto keep = store_.Selection();
            moveTo(mouse_.rowIndex, 0);
            store_.ClearSelection();
            for (const auto& r : keep) store_.AddSelection(r.first, r.last);
        }
    } else if (!moveTo(mouse_.rowIndex, shift)) {
        return;
    }
    if (mouse_.col) SetCol(mouse_.col);
    // Checked after the move, which has selected the pressed row, so pressing an unselected row
    // and dragging it works in one go.
    dragArmed_ = event->button() == Qt::LeftButton && mouse_.area == garCell && store_.IsSelected(mouse_.rowIndex);
    dragPressPos_ = pos;
    if (mouse_.area == garCellButton && event->button() == Qt::LeftButton) {
        const GridColumn& column = cm().Column(mouse_.col);
        if (column.editor.kind == geDropDown) {
            // The list opens at once, so the button needs no second click. An edit refused by a
            // handler opens nothing.
            if (beginEdit(nullptr))
                if (auto* combo = qobject_cast<QComboBox*>(editor_.data())) combo->showPopup();
        } else {
            emit CellButtonClick(mouse_.rowIndex, mouse_.col);
        }
    }
}

void Grid::mouseMoveEvent(QMouseEvent* event) {
    QPoint pos = event->position().toPoint();
    // A press becomes a drag only after the pointer has moved the system's drag distance, so a
    // click with a shaky hand stays a click.
    if (dragArmed_ && (event->buttons() & Qt::LeftButton) && !EditMode() &&
        (pos - dragPressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        dragArmed_ = false;
        // The place is set back to the point of the press, so that the DragStart handler sees the
        // cell the drag began on and not the one the pointer has reached.
        mouse_ = HitTestPx(dragPressPos_);
        emit DragStart();
        return;
    }
    mouse_ = HitTestPx(pos);
    if (resizingCol_) {
        // The width is worked out from the start of the drag, so moves do not add up rounding.
        // From 80 wide, a drag 50 to the left gives 30 and one of 100 stops at 4, which leaves a
        // border to take hold of.
        int w = std::max(4, resizeStartW_ + pos.x() - resizeStartX_);
        store_.Column(resizingCol_).width = uiPxToTwips(w);
        modelChanged();
    } else if (headPressCol_ && (event->buttons() & Qt::LeftButton)) {
        // Until this distance is reached the press on the heading still counts as a click;
        // afterwards it stays a drag, even if the pointer returns.
        if (!headDragging_ && std::abs(pos.x() - headPressX_) >= QApplication::startDragDistance())
            headDragging_ = true;
        if (headDragging_) {
            dropBefore_ = dropBeforeAt(pos.x());
            viewport()->update();
        }
    }
}

void Grid::mouseReleaseEvent(QMouseEvent* event) {
    QPoint pos = event->position().toPoint();
    // The state of the press is copied and cleared before any signal goes out. A handler may open
    // a window and run the event loop, and moves arriving then must not go on resizing or
    // dragging.
    int resized = resizingCol_;
    // A press on a border that leaves the width unchanged is not reported.
    bool widthChanged = resized && resized <= store_.Cols() &&
                        uiTwipsToPx(cm().Column(resized).width) != resizeStartW_;
    int pressed = headPressCol_;
    bool dragged = headDragging_;
    dragArmed_ = false;
    resizingCol_ = 0;
    headPressCol_ = 0;
    headDragging_ = false;
    // Removes the bar that showed where the column would go.
    if (dragged) viewport()->update();
    mouse_ = HitTestPx(pos);
    int button = uiMouseButton(event->button());
    int shift = uiShiftState(event->modifiers());
    int x = uiPxToTwips(pos.x());
    int y = uiPxToTwips(pos.y());
    emit MouseUp(button, shift, x, y);
    // The MouseUp handler may have changed the columns.
    if (widthChanged) {
        if (resized <= store_.Cols()) emit AfterColumnResize(resized);
    } else if (dragged) {
        if (pressed <= store_.Cols() && dropBefore_ >= 1 && dropBefore_ <= store_.Cols() + 1) {
            int col = pressed;
            int position = dropPosition(col);
            // Column 2 dropped before column 3 gets position 1, which it already has, so nothing
            // is asked. Dropped before column 5 it gets position 3 and becomes the fourth.
            if (position >= 0 && position != col - 1) {
                bool cancel = false;
                emit BeforeColumnMove(col, position, cancel);
                // The columns are checked again because the handler of BeforeColumnMove may have
                // removed some.
                if (!cancel && col <= store_.Cols() && position < store_.Cols()) MoveColumn(col, position);
            }
        }
    } else if (pressed && mouse_.area == garHeading && mouse_.col == pressed) {
        // A heading is clicked only when the button is released over the column it was pressed on.
        emit HeaderClick(pressed, button, shift, x, y);
    }
}

// The column number a heading dropped at x (viewport pixels) goes before;
// one past the last column when it goes after every column.
int Grid::dropBeforeAt(int x) const {
    auto cols = columnLayout();
    if (cols.empty()) return 0;
    int xs = x + horizontalScrollBar()->value();
    // The middle of a heading decides. For column 2 from 50 to 79, a drop left of 65 goes before
    // it and one from 65 on goes before the next shown column.
    for (const auto& c : cols)
        if (xs < c.x + c.w / 2) return c.col;
    return cols.back().col + 1;
}

// The position (from 0) the pressed heading's column takes when dropped
// before dropBefore_.
int Grid::dropPosition(int col) const { return dropBefore_ <= col ? dropBefore_ - 1 : dropBefore_ - 2; }

void Grid::MoveColumn(int number, int position) {
    (void)cm().Column(number);        // both throw GridError when missing
    (void)cm().Column(position + 1);
    // The editor remembers its column by number, so the edit is stored before the numbers shift;
    // afterwards the text would go into another column.
    if (EditMode()) commitEdit(false);
    int from = number - 1;
    auto moved = [from, position](int c) {
        // With positions from 0, moving 1 to 3 sends 1 to 3, 2 to 1 and 3 to 2, and leaves the
        // rest. The current column stays on the same data this way.
        if (c == from) return position;
        if (from < position && c > from && c <= position) return c - 1;
        if (position < from && c >= position && c < from) return c + 1;
        return c;
    };
    store_.MoveColumn(number, position);
    if (curCol_ > 0) curCol_ = moved(curCol_ - 1) + 1;
    // The remembered place holds a column number from before the move.
    mouse_ = {};
}

void Grid::mouseDoubleClickEvent(QMouseEvent* event) {
    mouse_ = HitTestPx(event->position().toPoint());
    emit DblClick();
    // The press before the double click has normally made this row current. If that move was
    // cancelled, the row differs and no edit starts.
    if (event->button() == Qt::LeftButton && mouse_.area == garCell && mouse_.rowIndex == curIndex_)
        beginEdit(nullptr);
}

// ---------------------------------------------------------------- editing

bool Grid::hasCellButton(int col) const {
    const GridColumn& column = cm().Column(col);
    // A column that refuses typing gets a button too, since its value is chosen elsewhere through
    // CellButtonClick.
    return editAllowed_ && !column.locked && (column.editor.kind == geDropDown || column.editor.refuseTyping);
}

bool Grid::cellEditable(int32_t index, int col) const {
    if (!editAllowed_ || index < 0 || col < 1 || col > store_.Cols()) return false;
    // The index is checked against the layout before the store is asked for the row's kind.
    if (index >= store_.RowIndexCount() || store_.RowKind(index) != grkData) return false;
    const GridColumn& column = cm().Column(col);
    if (column.locked || column.hidden || column.editor.kind == geCheckBox) return false;
    return !store_.CellReadOnly(store_.RowNumberAt(index), col);
}

bool Grid::SetEditMode(bool on) {
    if (on && !EditMode()) {
        // Set during this call alone, so that code run by BeforeEdit can tell an edit begun by the
        // program from one begun by the user.
        editByCode_ = true;
        beginEdit(nullptr);
        editByCode_ = false;
    } else if (!on && EditMode()) {
        // Asked by the program (a save, another view): the edit ends.
        commitEdit(false);
    }
    return EditMode();
}

bool Grid::beginEdit(const QString* typed) {
    // An open edit counts as success and a typed letter passed along is ignored.
    if (EditMode()) return true;
    if (!cellEditable(curIndex_, curCol_)) return false;
    bool cancel = false;
    emit BeforeEdit(curIndex_, curCol_, cancel);
    // Checked again because the BeforeEdit handler may have moved the current cell or locked it.
    // The column and the row are fetched after the signal for the same reason.
    if (cancel || !cellEditable(curIndex_, curCol_)) return false;
    const GridColumn& column = cm().Column(curCol_);
    int32_t number = store_.RowNumberAt(curIndex_);
    std::string current = store_.CellText(number, curCol_);
    const GridStyle& st = store_.CellStyle(number, curCol_);
    QWidget* editor = nullptr;
    if (column.editor.kind == geDropDown) {
        auto* combo = new QComboBox(viewport());
        int selected = -1;
        for (size_t i = 0; i < column.editor.items.size(); ++i) {
            const auto& item = column.editor.items[i];
            // An entry shows one text and carries another as its value; the value is what is
            // compared with the cell and written back.
            combo->addItem(uiToWidget(item.shown), QVariant(QByteArray::fromStdString(item.value)));
            if (item.value == current) selected = int(i);
        }
        // A cell whose value is not in the list starts with nothing chosen, and commitEdit then
        // writes nothing, so the value survives an edit without a choice.
        combo->setCurrentIndex(selected);
        // The list is as high as the column's list height allows.
        int itemPx = std::max(1, combo->fontMetrics().height() + 2);
        int listPx = uiTwipsToPx(column.editor.listHeight > 0 ? column.editor.listHeight : 3000);
        combo->setMaxVisibleItems(std::max(1, listPx / itemPx));
        // activated comes with a choice by the user, not with the index set above, so opening the
        // editor does not end it at once.
        connect(combo, &QComboBox::activated, this, [this] { commitEdit(); });
        editor = combo;
    } else {
        auto* box = new TextBox(viewport());
        box->SetText(current);
        box->setReadOnly(column.editor.refuseTyping);
        // Set after the cell's text and replacing it, so typing overwrites while F2 edits what is
        // there.
        if (typed && !column.editor.refuseTyping) box->setText(*typed);
        box->setFrame(false);
        editor = box;
    }
    editor->setFont(uiFont(st.font));
    editor->installEventFilter(this);
    // editor_ and its cell are set before the editor is placed and focused, since both placeEditor
    // and the focus handler rely on them.
    editor_ = editor;
    editIndex_ = curIndex_;
    editCol_ = curCol_;
    placeEditor();
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    return true;
}

void Grid::placeEditor() {
    if (!editor_) return;
    QRect r = CellRect(editIndex_, editCol_);
    if (r.isEmpty()) r = QRect(-1000, -1000, 10, 10);  // scrolled away: keep it off view
    editor_->setGeometry(r);
}

bool Grid::commitEdit(bool keepRefused) {
    // With no editor there is nothing to store, which counts as success. A call that arrives while
    // the editor is being closed does nothing.
    if (!editor_ || closingEditor_) return !editor_;
    std::string value;
    QString unfit;
    bool write = true;
    if (auto* combo = qobject_cast<QComboBox*>(editor_.data())) {
        if (combo->currentIndex() < 0) write = false;
        else value = combo->currentData().toByteArray().toStdString();
    } else if (auto* box = dynamic_cast<TextBox*>(editor_.data())) {
        // A read-only box was shown for reading, so its text is not written back.
        write = !box->isReadOnly();
        value = box->Text();
        // Letters the database's code page cannot hold are refused, never
        // written as "?": the cell keeps its value.
        if (write) unfit = codecUnfit(box->text());
        if (!unfit.isEmpty()) write = false;
    }
    if (!unfit.isEmpty() && keepRefused) {
        // The editor stays on its cell with the text as typed; the message
        // (another window) takes the focus for a while, and it comes back.
        QPointer<QWidget> editor = editor_;
        stTellUnfit(unfit);
        // The message may let other events run, and these can close the editor or open another.
        // The focus goes back only if the same editor is still open.
        if (editor && editor == editor_) editor->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The cell is copied and the editor closed before the value is written. The write and
    // AfterEdit can lead to a new layout or a new edit, which would change the members or meet a
    // half-closed editor.
    int32_t index = editIndex_;
    int col = editCol_;
    // If the layout has become shorter than the edited index there is no row to write to, and 0
    // stops the write below.
    int32_t number = index < store_.RowIndexCount() ? store_.RowNumberAt(index) : 0;
    closeEditor();
    if (write && number > 0) store_.SetCell(number, col, value);
    // Sent even when nothing was written, so each edit ended by a commit has its closing signal; a
    // cancelled one has none.
    emit AfterEdit(index, col);
    // Here the edit had to end, so the refused letters are told after the editor is gone and the
    // cell keeps its old value.
    if (!unfit.isEmpty()) stTellUnfit(unfit);
    return true;
}

// The typed text is dropped, with neither a write nor AfterEdit.
void Grid::CancelEdit() { closeEditor(); }

void Grid::closeEditor() {
    if (!editor_) return;
    closingEditor_ = true;
    QWidget* editor = editor_;
    // Cleared before the focus moves, so that the focus handler and anything else called from here
    // finds no open editor and does not commit it.
    editor_ = nullptr;
    // The focus goes back to the grid before the editor hides: hiding a
    // focused editor would hand the focus to the next widget of the window,
    // as if the user had left the grid.
    if (editor->hasFocus()) setFocus(Qt::OtherFocusReason);
    editor->removeEventFilter(this);
    editor->hide();
    // Deleted later because this often runs inside the editor's own key event or its activated
    // signal, and the widget must outlive that call.
    editor->deleteLater();
    closingEditor_ = false;
    viewport()->update();
}

bool Grid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* combo = qobject_cast<QComboBox*>(editor_.data());
        switch (key->key()) {
        // Returning true keeps the key from the editor and from the widgets around it.
        case Qt::Key_Escape: closeEditor(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: commitEdit(); return true;
        case Qt::Key_Tab:
        // Tab ends the edit but does not go on to the next widget; the focus returns to the grid.
        case Qt::Key_Backtab: commitEdit(); return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (combo) {
                // Arrows open the list; a choice in the list ends the edit.
                combo->showPopup();
                return true;
            }
            // In a text box the arrow stores the text and is then handed to the grid, which moves
            // to the next row. A refused text keeps the key here and the editor open.
            if (commitEdit()) QApplication::sendEvent(this, key);
            return true;
        default: break;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// ---------------------------------------------------------------- focus

bool Grid::ownsWidget(QWidget* w) const {
    // The walk up the parents covers the viewport and the cell editor. A null widget belongs to
    // nothing, so losing the focus to no widget at all counts as leaving the grid.
    for (; w; w = w->parentWidget())
        if (w == this) return true;
    return false;
}

void Grid::focusChanged(QWidget* old, QWidget* now) {
    // Only a move from inside the grid to outside goes on. Moves between the grid and its editor
    // end here and neither validate nor store anything.
    if (!ownsWidget(old) || ownsWidget(now)) return;
    // A drop-down list's popup window takes the focus while it is open.
    if (now && editor_ && now->window() != window()) return;
    // Leaving the grid ends the edit; a refused text is told and dropped,
    // since the grid may be filled anew for the window the user went to.
    if (editor_) commitEdit(false);
    bool keepFocus = false;
    // The edit was stored or dropped above, so a handler validates the cell values as they now
    // stand.
    emit Validate(keepFocus);
    if (keepFocus) {
        QPointer<Grid> self(this);
        // The focus is still changing hands here, so taking it back waits until the event loop
        // runs again.
        QMetaObject::invokeMethod(
            this, [self] {
                if (self) self->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
        return;
    }
    // Not sent when the handler kept the focus, since the grid then gets it back.
    emit LostFocus();
}

// ---------------------------------------------------------------- removing one column

void Grid::RemoveColumn(int number) {
    (void)cm().Column(number);  // throws GridError when missing
    // Stored while the editor's column number still means the same column.
    if (EditMode()) commitEdit(false);
    store_.RemoveColumn(number);
    // Removing the current column leaves none current. Removing one before it shifts the number:
    // with column 4 current, removing 2 makes it 3.
    if (curCol_ == number) curCol_ = 0;
    else if (curCol_ > number) --curCol_;
    mouse_ = {};
}
