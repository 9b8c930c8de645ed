// Acceptance checks of texts shown whole or cut plainly, and of drawing at
// the screen's resolution: a script line longer than the list is broken
// over the row (which grows when it needs to) instead of being cut; the
// action dialog's result row has no stray line end right of its separator;
// a calendar event too long for its box ends in an ellipsis instead of
// stopping mid-number; at a screen scale of 1.5 the print preview's page is
// drawn with 1.5 image pixels per screen pixel. Each check runs in its own
// run of the program (CTest entries acceptance.s30_*); see
// docs/acceptance.md.
#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "actions/catalog.h"
#include "actions/scriptlines.h"
#include "core/partext.h"
#include "dialogs/selectfield.h"
#include "forms/hostform.h"
#include "forms/selectroot.h"
#include "forms/formglobals.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "props/optionsform.h"
#include "reports/areaform.h"
#include "reports/printerform.h"
#include "responder.h"
#include "scriptwin/scriptform.h"
#include "scriptwin/selectact.h"
#include "steps.h"
#include "ui/calendar.h"
#include "ui/geometry.h"
#include "ui/picbox.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

// The least share of a sharp text's ink in full colour (see
// S30MailLinkSharpWhenScaled): about 0.5 for the link drawn at the screen's
// resolution, 0.4 for one drawn at 96 dpi and stretched.
constexpr double kS30SharpInkShare = 0.46;

QAction* scriptDesignerItem() { return acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Script designer")}); }

// The rows (top, bottom, in the image) between which the image has dark
// ink in the columns from left to right.
std::pair<int, int> inkRows(const QImage& image, int left, int right) {
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(0, left); x <= std::min(right, image.width() - 1); ++x)
            if (qGray(image.pixel(x, y)) < 110) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    return {top, bottom};
}

// The "Add a record" action line, with a result variable in front.
ScriptLine addRecordLine() {
    ScriptLine line;
    line.type = stAction;
    for (const ActionDef& def : ActionCatalog)
        if (def.name.ends_with("Add a record")) line.text = bbBuildActionLine(def.key, ActionParams{});
    ParSet(line.props, "varname", "NewOrder");
    return line;
}

}  // namespace

// A script line longer than the list's width shows whole: its text is
// broken over the row, and in a narrow editor the row grows to hold every
// line of it.
TEST(Accept, S30ScriptLineShowsWhole) {
    QAction* designer = scriptDesignerItem();
    ASSERT_NE(designer, nullptr) << "Tools has no Script designer item";
    std::string wide, narrow;
    acc::PathResponder path({"ScriptForm"});
    path.expect("ScriptForm", [&](QWidget& w) {
        auto& script = static_cast<ScriptForm&>(w);
        idle();
        const ScriptLine line = addRecordLine();
        ASSERT_FALSE(line.text.empty()) << "the catalog has no \"Add a record\"";
        script.Lines = {line};
        script.ScriptLineCount = 1;
        script.RefreshLineList(0);
        idle();
        // What the row shows: the ink of its text reaches over more than
        // one line, and all of it lies inside the row.
        const auto look = [&](const std::string& name) -> std::string {
            Grid& list = script.sLineList;
            const QRect cell = list.CellRect(0, 3);
            if (cell.isEmpty()) return "the line's row is not in view";
            const QImage image = list.viewport()->grab(cell).toImage();
            shot(name);
            const auto [top, bottom] = inkRows(image, 0, image.width() - 1);
            const int line = QFontMetrics(list.font()).lineSpacing();
            std::string faults;
            if (top < 0) return "the row shows no text";
            if (bottom - top < line) faults += " the text shows on one line only (cut);";
            const int needed = uiTwipsToPx(list.WrappedTextHeight(1, 3));
            if (needed > cell.height())
                faults += " the row is " + std::to_string(cell.height()) + " px high for a text of " +
                          std::to_string(needed) + " px;";
            return faults;
        };
        wide = look("s30-script-line-wide");
        // Narrow: the text needs more lines than the row's three.
        script.resize(420, script.height());
        idle();
        narrow = look("s30-script-line-narrow");
        click(script.CancelButt);
    });
    designer->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(wide, "");
    EXPECT_EQ(narrow, "");
}

// The action dialog of an action with a result: nothing is drawn right of
// the rows' strips (the bottom strip's frame left a short line stub right
// of "Store the result in the variable:").
TEST(Accept, S30ActionDialogHasNoStrayLine) {
    QAction* designer = scriptDesignerItem();
    ASSERT_NE(designer, nullptr) << "Tools has no Script designer item";
    std::string stray = "the action dialog did not open";
    acc::PathResponder path({"ScriptForm"});
    path.expect("ScriptForm", [](QWidget& w) {
        auto& script = static_cast<ScriptForm&>(w);
        idle();
        click(script.ActionButt);
        click(script.CancelButt);
    });
    acc::pickText(path, "Add a record");
    path.expect("SelectActForm", [&stray](QWidget& w) {
        auto& form = static_cast<SelectActForm&>(w);
        idle();
        shot("s30-action-dialog");
        stray.clear();
        if (!form.VarPic.isVisible()) stray = "the result row is not shown";
        // Right of the strips, from the result row down: the dialog's face.
        const QImage image = form.grab().toImage();
        const double ratio = image.width() / static_cast<double>(std::max(1, form.width()));
        const int right = form.VarPic.geometry().right();
        const int top = form.VarPic.geometry().top();
        const QColor face = form.palette().color(QPalette::Window);
        for (int y = top; y < form.height() && stray.empty(); ++y)
            for (int x = right + 1; x < form.width(); ++x) {
                const QPoint at(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
                if (image.valid(at) && image.pixelColor(at) != face) {
                    stray = "a line is drawn at x " + std::to_string(x) + ", y " + std::to_string(y);
                    break;
                }
            }
        click(form.CancelButt);
    });
    designer->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(stray, "");
}

// In a 700x500 main window the full week's event of an order, too long for
// its box, ends in an ellipsis: its ink stops short of the box's right edge
// instead of running into it cut ("2026-04").
TEST(Accept, S30CalendarEventTextCutPlainly) {
    // Open, under Orders: Orders opened in the tree first.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Orders")));
    for (QTreeWidgetItem* node : acc::mainWindow().MainList.findItems(QStringLiteral("Orders"), Qt::MatchExactly))
        node->setExpanded(true);
    idle();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Open")));
    idle();
    QAction* item = acc::menuItem({QStringLiteral("Add"), QStringLiteral("Special folder"), QStringLiteral("Calendar")});
    ASSERT_NE(item, nullptr);
    acc::PathResponder path;
    acc::pickText(path, "Records of a folder...");
    acc::pickFolder(path, "Open");
    path.expect("OptionsForm", [](QWidget& w) {
        idle();
        click(static_cast<OptionsForm&>(w).OkButt);
    });
    item->trigger();
    idle();
    ASSERT_EQ(path.problems(), "");
    ASSERT_EQ(ParGet(RootNow.props, "root_content_type"), "3") << "no calendar was made";
    acc::resizeMain(700, 500);
    MainForm& m = acc::mainWindow();
    m.xCal.SetViewType(kCalFullWeekView);
    m.xCal.SetDate(QDate(2026, 12, 18));  // the week of an order's deadline
    idle();
    shot("s30-calendar-event-text");
    // The event boxes in view: where the hit test meets an event.
    std::vector<QRect> boxes;
    for (int y = 0; y < m.xCal.height(); y += 2)
        for (int x = 0; x < m.xCal.width(); x += 2) {
            const CalendarHit h = m.xCal.HitTest(uiPxToTwips(x), uiPxToTwips(y));
            if (h.kind != CalendarHit::Kind::Event) continue;
            const auto r = m.xCal.EventRect(h.Handle);
            if (r && std::find(boxes.begin(), boxes.end(), *r) == boxes.end()) boxes.push_back(*r);
        }
    ASSERT_FALSE(boxes.empty()) << "no order shows in the week";
    const QImage view = m.xCal.grab().toImage();
    const double ratio = view.width() / static_cast<double>(std::max(1, m.xCal.width()));
    std::string cut;
    for (const QRect& box : boxes) {
        // The text's last two columns inside the box's padding.
        const int from = static_cast<int>((box.right() - 4) * ratio), to = static_cast<int>((box.right() - 2) * ratio);
        const QImage part = view.copy(QRect(QPoint(from, static_cast<int>(box.top() * ratio) + 2),
                                            QPoint(to, static_cast<int>(box.bottom() * ratio) - 2)));
        if (inkRows(part, 0, part.width() - 1).first >= 0)
            cut += " a box " + std::to_string(box.width()) + " px wide";
    }
    EXPECT_EQ(cut, "") << "text runs into the edge of";
}

// At a screen scale of 1.5 (the check's own environment) the print
// preview's page is drawn at the screen's resolution: its picture has 1.5
// image pixels per logical pixel, not a 96-dpi page stretched (blurred).
TEST(Accept, S30PrintPreviewSharpWhenScaled) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    double ratio = 0, expected = 0;
    QSize picture, shown;
    acc::PathResponder path({"PrinterForm"});
    path.expect("PrinterForm", [&](QWidget& w) {
        auto& f = static_cast<PrinterForm&>(w);
        idle();
        shot("s30-print-preview-scaled");
        expected = f.devicePixelRatioF();
        ratio = f.PageImage.Picture().devicePixelRatio();
        picture = f.PageImage.Picture().size();
        shown = f.PageImage.contentsRect().size();
        QTest::mouseClick(&f.CancelButt, Qt::LeftButton);
        idle();
    });
    acc::menuItem({QStringLiteral("File"), QStringLiteral("Print...")})->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    ASSERT_GT(expected, 1.0) << "the check runs at a screen scale above 1";
    EXPECT_DOUBLE_EQ(ratio, expected);
    EXPECT_NEAR(picture.width(), shown.width() * expected, 2.0) << "the page is not drawn at the screen's pixels";
}

// At a screen scale of 1.5 (the check's own environment) the e-mail link
// of a client is drawn at the screen's resolution: most of its text's ink
// is in full colour, as text drawn on the screen is, not the soft edges of
// a 96-dpi drawing stretched by 1.5.
TEST(Accept, S30MailLinkSharpWhenScaled) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    HostForm* host = frMainHost();
    PicBox* face = host ? host->SomeButt.find(0) : nullptr;
    ASSERT_TRUE(face && face->isVisible()) << "the client's form shows no e-mail link";
    ASSERT_GT(face->devicePixelRatioF(), 1.0) << "the check runs at a screen scale above 1";
    shot("s30-mail-link-scaled");
    const QImage image = face->grab().toImage();
    const QColor back = image.pixelColor(1, 1);
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    // The ink's own colour: the pixel furthest from the background.
    QColor ink = back;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (distance(image.pixelColor(x, y), back) > distance(ink, back)) ink = image.pixelColor(x, y);
    const int full = distance(ink, back);
    ASSERT_GT(full, 100) << "the link shows no text";
    int inked = 0, solid = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int d = distance(image.pixelColor(x, y), back);
            if (d < full / 8) continue;
            ++inked;
            if (d > full * 3 / 4) ++solid;
        }
    ASSERT_GT(inked, 0);
    const double share = static_cast<double>(solid) / inked;
    EXPECT_GT(share, kS30SharpInkShare) << "the link's text is blurred";
}

// At a screen scale of 1.5 (the check's own environment) the report style
// editor fits the screen: "Grouping and sorting..." lies whole inside the
// window, and the canvas's scroll bars are on top of the page, which is
// wider than the room for it.
TEST(Accept, S30ReportStyleEditorFitsAScaledScreen) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    MainForm& m = acc::mainWindow();
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), acc::plainCaption(m.mnuDesigner.Item(4).text())});
    ASSERT_NE(entry, nullptr) << "no report editor item in the Tools menu";
    std::string faults;
    double ratio = 0;
    acc::PathResponder path;
    path.expect("AreaForm", [&](QWidget& w) {
        auto& f = static_cast<AreaForm&>(w);
        idle();
        shot("s30-report-style-editor-scaled");
        ratio = f.devicePixelRatioF();
        const QRect button(f.RepModButt[1].mapTo(&f, QPoint(0, 0)), f.RepModButt[1].size());
        if (!f.rect().contains(button))
            faults += " \"Grouping and sorting...\" reaches past the window (" + std::to_string(button.right()) +
                      " of " + std::to_string(f.width()) + ");";
        for (auto [bar, name] : {std::pair<QWidget*, const char*>{&f.VScroll1, "the upright bar"},
                                 {&f.HScroll1, "the bar across"}}) {
            if (!bar->isVisible()) continue;
            const QPoint middle = bar->mapTo(&f, bar->rect().center());
            if (f.childAt(middle) != bar) faults += std::string(" ") + name + " is covered;";
        }
        f.close();
        idle();
    });
    entry->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    ASSERT_GT(ratio, 1.0) << "the check runs at a screen scale above 1";
    EXPECT_EQ(faults, "");
}
