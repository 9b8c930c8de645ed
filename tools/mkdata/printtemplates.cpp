// The print templates of the template database: report styles named
// "TABL ..." (tables) and "FORM ..." (forms) whose model items, tagged by
// their "specname" key, the report-style wizard copies once per chosen
// field; and their preview pictures icons/rstemplates/rs<id>.gif.
#include <QDir>
#include <QImage>
#include <QPainter>

#include "core/partext.h"
#include "starter.h"

#ifdef KZM_MKDATA_REPORTS
#include "reports/repmodel.h"
#endif

namespace starter {

namespace {

#ifdef KZM_MKDATA_REPORTS

// The light grey behind titles and totals (a colour number, blue in the
// high byte).
constexpr const char* kShade = "15790320";

// Finds the area in two steps: the report's slot gives an area id, and repAreaIndex turns that id
// into a position in ReportAreaList. An id without a position gives area 0. The result refers into
// the global list, so changes to it need no copying back.
ReportArea& areaOf(int32_t report, int slot) {
    const int32_t id = ReportTemplateList.items[static_cast<size_t>(report)].areaIds[static_cast<size_t>(slot)];
    return ReportAreaList.items[static_cast<size_t>(repAreaIndex(id).value_or(0))];
}

// Appends an item: repNewItem prepares position itemCount, and only then is the count raised. The
// callers set further properties through the returned reference before they add the next item. An
// empty specname leaves the key out, as for the page number, which is no model item.
ReportItem& addItem(ReportArea& area, const std::string& specname, int16_t kind, int32_t x, int32_t y,
                    int32_t width, int32_t height) {
    repNewItem(area, area.itemCount);
    ReportItem& item = area.items[static_cast<size_t>(area.itemCount)];
    ++area.itemCount;
    item.kind = kind;
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    if (!specname.empty()) ParSet(item.props, "specname", specname);
    return item;
}

// A page number at the foot of every page.
void addPageNumber(int32_t report) {
    ReportArea& footer = areaOf(report, kRepSlotPageFooter);
    footer.size = 500;
    ReportItem& page = addItem(footer, "", kRepItemSpecial, 0, 100, 3000, 300);
    ParSet(page.props, "spec", "1");
}

// Returns the report's position in ReportTemplateList, not its id; areaOf and addPrintTemplates
// index with it. A grouped list is the simple one with three shaded group items added to the
// record area.
int32_t addTableTemplate(int32_t formId, const std::string& name, bool grouped) {
    const int32_t r = repNewFormReport(formId, name);
    ReportArea& record = areaOf(r, kRepSlotRecord);
    record.size = 400;
    ParSet(addItem(record, "column_data", kRepItemData, 0, 50, 1000, 300).props, "text", "");
    if (grouped) {
        ReportItem& header = addItem(record, "group_header", kRepItemData, 0, 200, 4000, 350);
        ParSet(header.props, "bkcol", kShade);
        ReportItem& label = addItem(record, "group_label", kRepItemText, 0, 0, 2000, 300);
        ParSet(label.props, "bkcol", kShade);
        ReportItem& sum = addItem(record, "group_sum", kRepItemFormula, 0, 0, 1000, 300);
        ParSet(sum.props, "bkcol", kShade);
    }
    ReportArea& titles = areaOf(r, kRepSlotColumnHeader);
    titles.size = 450;
    ReportItem& title = addItem(titles, "column_title", kRepItemText, 0, 50, 1000, 350);
    ParSet(title.props, "bkcol", kShade);
    ReportArea& totals = areaOf(r, kRepSlotSummary);
    totals.size = 500;
    ReportItem& total = addItem(totals, "column_total", kRepItemFormula, 0, 100, 1000, 300);
    ParSet(total.props, "bkcol", kShade);
    addPageNumber(r);
    return r;
}

// Cards need neither column titles nor totals, so all model items go into the record area. It is
// 2000 high and the box 1500, which leaves 500 free below the box. Returns a list position, as
// addTableTemplate does.
int32_t addFormTemplate(int32_t formId, const std::string& name) {
    const int32_t r = repNewFormReport(formId, name);
    ReportArea& record = areaOf(r, kRepSlotRecord);
    record.size = 2000;
    // The frame first, so that the captions and values are drawn over it.
    ReportItem& box = addItem(record, "box", kRepItemText, 0, 0, 4000, 1500);
    ParSet(box.props, "text", "");
    ParSet(box.props, "linew", "1");
    // White, in the same colour numbering as kShade.
    ParSet(box.props, "bkcol", "16777215");
    addItem(record, "field_title", kRepItemText, 100, 100, 1500, 300);
    ParSet(addItem(record, "field_data", kRepItemData, 1500, 100, 2000, 300).props, "text", "");
    addPageNumber(r);
    return r;
}

#endif

const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
// The same grey as kShade: 15790320 is 240 in each of the three colour bytes.
const QColor kShadeColour(240, 240, 240);
const QColor kBlue(40, 90, 170);

// 240 x 150: the wizard's preview box (3600 x 2250 twips) shows it whole.
QImage previewPicture(int kind) {
    QImage img(240, 150, QImage::Format_RGB32);
    img.fill(QColor(200, 200, 200));
    QPainter p(&img);
    p.fillRect(20, 6, 200, 138, kPaper);
    p.setPen(QPen(kInk, 1));
    // One less than the filled size each way, so that the outline falls on the paper's own edge
    // pixels.
    p.drawRect(20, 6, 199, 137);
    if (kind == 2) {  // cards, two side by side
        for (int col = 0; col < 2; ++col)
            for (int row = 0; row < 2; ++row) {
                // The second card starts at x 124 and y 78 and ends at 212 and 134, still inside
                // the page.
                const int x = 28 + col * 96, y = 14 + row * 64;
                p.setPen(QPen(kInk, 1));
                p.drawRect(x, y, 88, 56);
                for (int line = 0; line < 3; ++line) {
                    p.fillRect(x + 6, y + 8 + line * 16, 22, 6, kBlue);
                    p.fillRect(x + 34, y + 8 + line * 16, 46, 6, QColor(150, 150, 150));
                }
            }
        return img;
    }
    p.fillRect(28, 14, 184, 12, kShadeColour);
    for (int c = 0; c < 3; ++c) p.fillRect(32 + c * 60, 17, 36, 6, kBlue);
    int y = 32;
    // The limit on y matters only for the grouped list: its two group headings take 14 each, so
    // after six rows y is 132 and the seventh is left out. The plain list ends its seven rows at
    // 116.
    for (int row = 0; row < 7 && y < 130; ++row) {
        if (kind == 1 && (row == 0 || row == 4)) {
            p.fillRect(28, y, 184, 10, kShadeColour);
            p.fillRect(32, y + 2, 60, 6, kInk);
            y += 14;
        }
        // Under a group heading the first column is indented by 6.
        for (int c = 0; c < 3; ++c) p.fillRect(32 + c * 60 + (kind == 1 && c == 0 ? 6 : 0), y + 2, 40, 5,
                                               QColor(150, 150, 150));
        y += 12;
    }
    p.setPen(QPen(kInk, 1));
    p.drawLine(28, 134, 212, 134);
    // The total, placed under the third column, which also starts at x 152.
    p.fillRect(152, 137, 40, 5, kInk);
    return img;
}

}  // namespace

bool addPrintTemplates(const QString& root) {
#ifdef KZM_MKDATA_REPORTS
    // The templates are made for the database's first form, so that form must exist by now.
    // makeTemplateDatabase calls this before closeGenerated, which saves and closes the database.
    const int32_t formId = FormsTable[1].id;
    const struct {
        const char* name;
        int kind;  // 0 a list, 1 a grouped list, 2 cards
    } templates[] = {{"TABL Simple list", 0}, {"TABL Grouped list", 1}, {"FORM Cards", 2}};
    bool ok = true;
    QDir().mkpath(root + "icons/rstemplates");
    for (const auto& t : templates) {
        const int32_t r = t.kind == 2 ? addFormTemplate(formId, t.name) : addTableTemplate(formId, t.name, t.kind == 1);
        // The picture is named after the id, not the position: id 7 would give rs7.gif.
        const int32_t id = ReportTemplateList.items[static_cast<size_t>(r)].id;
        ok = writeGif(previewPicture(t.kind), root + QStringLiteral("icons/rstemplates/rs%1.gif").arg(id)) && ok;
    }
    return ok;
#else
    (void)root;
    (void)&previewPicture;
    // Without the report code there is nothing to make, and that counts as success, so that
    // makeTemplateDatabase does not fail over it.
    return true;
#endif
}

}  // namespace starter
