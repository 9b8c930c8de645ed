// Upgrades of the model read from older databases.
// records.h comes before any Qt header (its member "slots" is a Qt keyword).
#include "records.h"

#include "dbupgrade.h"

#include <QImage>

#include "core/colours.h"
#include "core/fonttext.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/vbnum.h"
#include "f2dll.h"
#include "forms.h"
#include "formsupgrade.h"
#include "headhooks.h"
#include "lookups.h"
#include "oldvalues.h"
#include "sortkeys.h"
#include "storedfiles.h"
#include "storelib.h"

namespace {

// Returns item i, growing the table's storage first if it is too short; count is left alone. i
// must be zero or more. Growth can move the items, so a reference from here must not be used after
// another append to the same table.
template <typename T, typename C>
T& slot(HeadTable<T, C>& t, int32_t i) {
    if (t.items.size() <= static_cast<size_t>(i)) t.items.resize(static_cast<size_t>(i) + 1);
    return t.items[static_cast<size_t>(i)];
}

// ReportAreaList and AreaWidthList are matched by position, so both get an entry at the old count.
// With count 2, the area goes to position 2, the result is 2 and count becomes 3.
int32_t defaultAppendArea() {
    auto& t = ReportAreaList;
    if (t.count < 0) t.count = 0;
    ReportArea& a = slot(t, t.count);
    // Storage may already reach past count, so the slot is reset to drop anything left in it.
    a = ReportArea{};
    a.id = t.nextId++;
    a.name = "Simple Area";
    if (AreaWidthList.size() <= static_cast<size_t>(t.count))
        AreaWidthList.resize(static_cast<size_t>(t.count) + 1);
    AreaWidthList[static_cast<size_t>(t.count)] = 0;
    return t.count++;
}

// Item ids continue from the area's own nextItemId even though its old items are cleared. formPos
// is not checked here, so callers must pass a valid FormsTable position.
void defaultAreaFromForm(int32_t formPos, ReportArea& area) {
    const FormRec& f = FormsTable[static_cast<size_t>(formPos)];
    area.formId = f.id;
    area.size = f.designHeight;
    area.items.clear();
    area.itemCount = 0;
    for (int32_t e = 0; e < f.elementCount && static_cast<size_t>(e) < f.elements.size(); ++e) {
        const ElementRec& el = f.elements[static_cast<size_t>(e)];
        ReportItem it;
        it.id = area.nextItemId++;
        it.x = el.left;
        it.y = el.top;
        it.width = el.width;
        it.height = el.height;
        it.kind = 1;
        // Kind 1 together with "field" ties the item to its form element; defaultItemDataKind
        // follows the same pair back.
        ParSet(it.props, "field", std::to_string(el.id));
        area.items.push_back(it);
        ++area.itemCount;
    }
    ParSet(area.props, "onlyform", "1");
}

int32_t areaIndex(int32_t id) {
    for (int32_t i = 0; i < ReportAreaList.count; ++i)
        if (slot(ReportAreaList, i).id == id) return i;
    return -1;
}

// Builds the report in a local and stores it once its six areas exist. Areas come through the
// hook, so a replaced appendArea is used here too, and each is addressed by position because
// appending can move the list.
int32_t defaultNewFormReport(int32_t formId, const std::string& name) {
    auto& t = ReportTemplateList;
    if (t.count < 0) t.count = 0;
    const int32_t pos = t.count++;
    ReportTemplate rep;
    rep.id = t.nextId++;
    rep.name = name;
    ParSet(rep.props, "formid", std::to_string(formId));
    for (int32_t k = 0; k < 6; ++k) {
        const int32_t a = upgradeHooks().appendArea();
        slot(ReportAreaList, a).formId = formId;
        rep.areaIds[static_cast<size_t>(k)] = slot(ReportAreaList, a).id;
    }
    slot(t, pos) = rep;
    return pos;
}

// Erases the same position from both lists so that later widths still line up with their areas. An
// unknown id changes nothing.
void defaultDeleteArea(int32_t areaId) {
    auto& t = ReportAreaList;
    const int32_t i = areaIndex(areaId);
    if (i < 0) return;
    t.items.erase(t.items.begin() + i);
    if (static_cast<size_t>(i) < AreaWidthList.size()) AreaWidthList.erase(AreaWidthList.begin() + i);
    --t.count;
}

// Kinds 4 to 6 give 2 directly. Kind 1 depends on the form element it names: "field" 12 in an area
// whose form has element 12 of kind ekRelGrid gives 3, the value neUpgradeSortAndSheetKeys looks
// for. A missing form or element gives 0.
int16_t defaultItemDataKind(const ReportArea& area, int32_t index) {
    if (index < 0 || index >= area.itemCount || static_cast<size_t>(index) >= area.items.size())
        return 0;
    const ReportItem& it = area.items[static_cast<size_t>(index)];
    if (it.kind == 4 || it.kind == 5 || it.kind == 6) return 2;
    if (it.kind != 1) return 0;
    const int32_t elId = static_cast<int32_t>(ccVal(ParGet(it.props, "field")));
    const int32_t pos = frFormIndex(area.formId);
    if (pos < 1) return 0;
    for (const ElementRec& el : neFormElements(FormsTable[static_cast<size_t>(pos)])) {
        if (el.id != elId) continue;
        if (el.kind == ekImage) return 1;
        if (el.kind == ekRelGrid) return 3;
        if (el.kind == ekRichText) return 4;
        return 0;
    }
    return 0;
}

UpgradeHooks defaultUpgradeHooks() {
    UpgradeHooks h;
    h.appendArea = defaultAppendArea;
    h.areaFromForm = defaultAreaFromForm;
    h.newFormReport = defaultNewFormReport;
    h.deleteArea = defaultDeleteArea;
    h.itemDataKind = defaultItemDataKind;
    return h;
}

// Repaints one old icon: its background colours become the key colour.
void upgradeIconPicture(int32_t id) {
    const StrovaneApi* a = strovaneApi();
    if (!a) return;
    QImage buf(16, 16, QImage::Format_ARGB32);
    // Starting from the key colour means that pixels the load leaves untouched come out as
    // background.
    buf.fill(QColor(255, 0, 255));
    // px points straight into buf's own pixels, so the library draws into the image that the loop
    // below reads.
    StrovanePixels px{16, 16, static_cast<int32_t>(buf.bytesPerLine()), buf.bits()};
    int32_t rid = id;
    a->ffLoadEltoHDC(&rid, &px);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QRgb p = buf.pixel(x, y);
            if (neIsOldIconBackground(static_cast<int16_t>(qRed(p)), static_cast<int16_t>(qGreen(p)),
                                      static_cast<int16_t>(qBlue(p))))
                buf.setPixel(x, y, qRgb(255, 0, 255));
        }
    const QString file = suSessionTempFolder() + "ico.bmp";
    if (!buf.convertToFormat(QImage::Format_RGB888).save(file, "BMP")) return;
    neStoreFile(2, file, id, false);
}

}  // namespace

UpgradeHooks& upgradeHooks() {
    static UpgradeHooks hooks = defaultUpgradeHooks();
    return hooks;
}

void upgradeHooksReset() { upgradeHooks() = defaultUpgradeHooks(); }

bool neIsOldIconBackground(int16_t red, int16_t green, int16_t blue) {
    // The bounds are exclusive: 188 to 199 pass, 187 and 200 do not. Components are tested
    // separately, so (188, 199, 192) counts as background although it is not an even grey.
    auto grey = [](int16_t c) { return c > 187 && c < 200; };
    return (grey(red) && grey(green) && grey(blue)) || (red == 255 && green == 255 && blue == 255);
}

// Step 2 must come before step 3, which removes hidden forms and shifts the later ones to lower
// positions.
void neUpgradeIcons() {
    // 1: icon pictures.
    for (int32_t i = 0; i < Head.iconCount && i < kIconSlots; ++i) {
        const int32_t id = Head.iconIds[static_cast<size_t>(i)];
        if (neIsFileElement(id)) upgradeIconPicture(id);
    }
    // 2: form background pictures into the picture library.
    StoredFileHooks& sf = storedFileHooks();
    for (int32_t pos = 1; pos <= Head.formCount && pos < kFormSlots; ++pos) {
        FormRec& f = FormsTable[static_cast<size_t>(pos)];
        if (f.backPicture.empty()) continue;
        const int32_t i = pos - 1;
        const int32_t fileId = ieOldAttachmentText(f.backPicture);
        // A background that names no stored file, or that finds the picture library full, is
        // dropped, so the form keeps no old-style reference.
        if (!neIsFileElement(fileId) || Head.pictureCount >= kIconSlots - 1) {
            f.backPicture.clear();
            continue;
        }
        // For the form at position 3, a timer value of 100 and a random value of 0.25 give "pp" +
        // "100" + "250" + "2", that is "pp1002502".
        const std::string code = "pp" + std::to_string(static_cast<int64_t>(sf.timer())) +
                                 std::to_string(static_cast<int32_t>(sf.random() * 1000)) +
                                 std::to_string(i);
        const size_t p = static_cast<size_t>(Head.pictureCount);
        Head.pictureIds[p] = fileId;
        Head.pictureCodes[p] = code;
        Head.pictureCaptions[p] = "Form Back " + std::to_string(i);
        ++Head.pictureCount;
        f.backPicture = code;
    }
    // 3: every form into a report of its own (hidden forms into their owner's).
    for (int32_t pos = Head.formCount; pos >= 1; --pos) {
        if (pos >= kFormSlots) continue;
        const int32_t ai = upgradeHooks().appendArea();
        upgradeHooks().areaFromForm(pos, slot(ReportAreaList, ai));
        const FormRec& f = FormsTable[static_cast<size_t>(pos)];
        int32_t formId = f.id;
        if (f.hidden >= 1) {
            // hidden holds the owner's form id. It is copied before the shift, since f refers to a
            // table position that the shift overwrites with the next form.
            formId = f.hidden;
            for (int32_t j = pos; j < Head.formCount && j + 1 < kFormSlots; ++j)
                FormsTable[static_cast<size_t>(j)] = FormsTable[static_cast<size_t>(j + 1)];
            FormsTable[static_cast<size_t>(Head.formCount)] = FormRec{};
            --Head.formCount;
        }
        ReportArea& area = slot(ReportAreaList, ai);
        area.formId = formId;
        // The id is copied because newFormReport appends areas, which can move the list and leave
        // the area reference dangling.
        const int32_t areaId = area.id;
        const int32_t r = upgradeHooks().newFormReport(formId, "Tmp" + std::to_string(pos - 1));
        // The form's area replaces the first of the six that newFormReport made. The replaced area
        // then belongs to no report, and neUpgradeReportAreas deletes such areas when it runs.
        slot(ReportTemplateList, r).areaIds[0] = areaId;
    }
}

void neUpgradeFormLists() {
    for (int32_t pos = 1; pos <= Head.formCount && pos < kFormSlots; ++pos) {
        FormRec& f = FormsTable[static_cast<size_t>(pos)];
        const int32_t id = f.oldDefaultListEl;
        if (!neIsElOfType(id, kTypeRecord)) continue;
        RecordRec rec;
        neLoadAdRec(id, rec, true, true);
        // On a failed load the form keeps its old id and the record is not deleted, so nothing is
        // lost.
        if (RecordLoadFailed) continue;
        const int16_t n = rec.fieldCount;
        f.defaultCount = n;
        // One entry more than the field count: three fields give four entries, the last staying 0
        // or empty. Lists shorter than fieldCount leave the same blanks.
        f.defaultIds.assign(static_cast<size_t>(n) + 1, 0);
        f.defaultTexts.assign(static_cast<size_t>(n) + 1, std::string{});
        for (int16_t k = 0; k < n; ++k) {
            if (static_cast<size_t>(k) < rec.fieldIds.size())
                f.defaultIds[static_cast<size_t>(k)] = rec.fieldIds[static_cast<size_t>(k)];
            if (static_cast<size_t>(k) < rec.texts.size())
                f.defaultTexts[static_cast<size_t>(k)] = rec.texts[static_cast<size_t>(k)];
        }
        // Deleted only after its values are copied; the id is then zeroed so that the form no
        // longer names a deleted element.
        f2DeleteEl(id);
        f.oldDefaultListEl = 0;
    }
}

void neUpgradeReportAreas() {
    if (HeadVersion >= 0x10000006) return;
    UpgradeHooks& h = upgradeHooks();
    // Indexed by area position: true once a report slot has claimed that area. It has to grow with
    // each appended area, which markSize does.
    std::vector<bool> used(static_cast<size_t>(std::max(ReportAreaList.count, 0)), false);
    auto markSize = [&] {
        if (used.size() < static_cast<size_t>(ReportAreaList.count))
            used.resize(static_cast<size_t>(ReportAreaList.count), false);
    };
    for (int32_t r = 0; r < ReportTemplateList.count; ++r) {
        const int32_t formId = static_cast<int32_t>(ccVal(ParGet(slot(ReportTemplateList, r).props, "formid")));
        for (size_t s = 0; s < 6; ++s) {
            int32_t& areaId = slot(ReportTemplateList, r).areaIds[s];
            int32_t ai = areaId == -1 ? -1 : areaIndex(areaId);
            if (ai < 0) {  // an empty slot, or one naming no area
                ai = h.appendArea();
                markSize();
                areaId = slot(ReportAreaList, ai).id;
            }
            ReportTemplate& rep = slot(ReportTemplateList, r);
            const int32_t legacy =
                static_cast<size_t>(ai) < AreaWidthList.size() ? AreaWidthList[static_cast<size_t>(ai)] : 0;
            // Raises the report's width to the largest old width among its areas: widths 300 and
            // 500 with no "width" set give 300, then 500. This is read before any copy is made, as
            // an area from the default append has width 0.
            if (ccVal(ParGet(rep.props, "width")) < legacy) ParSet(rep.props, "width", std::to_string(legacy));
            // The area already belongs to an earlier slot, so this one gets a duplicate. If two
            // reports name area 7 and the next id is 12, the first keeps 7 and the second gets a
            // copy with id 12.
            if (used[static_cast<size_t>(ai)]) {
                const int32_t ni = h.appendArea();
                markSize();
                ReportArea copy = slot(ReportAreaList, ai);
                // The copy takes over the new area's id; keeping the source's id would leave two
                // areas that areaIndex cannot tell apart.
                copy.id = slot(ReportAreaList, ni).id;
                slot(ReportAreaList, ni) = copy;
                slot(ReportTemplateList, r).areaIds[s] = copy.id;
                ai = ni;
            }
            used[static_cast<size_t>(ai)] = true;
            slot(ReportAreaList, ai).formId = formId;
        }
    }
    // Goes from the end because each deletion moves later areas down, while used still holds the
    // original positions.
    for (int32_t i = ReportAreaList.count - 1; i >= 0; --i)
        if (static_cast<size_t>(i) >= used.size() || !used[static_cast<size_t>(i)])
            h.deleteArea(slot(ReportAreaList, i).id);
    neSaveForms();
}

void neUpgradeSortAndSheetKeys() {
    // 1: multi-relational tables of report areas.
    for (int32_t a = 0; a < ReportAreaList.count; ++a) {
        ReportArea& area = slot(ReportAreaList, a);
        for (int32_t k = 0; k < area.itemCount && static_cast<size_t>(k) < area.items.size(); ++k) {
            if (upgradeHooks().itemDataKind(area, k) != 3) continue;
            std::string& p = area.items[static_cast<size_t>(k)].props;
            neSortKeyOption(p, "ts_sort", static_cast<int32_t>(ccVal(ParGet(p, "ts_form_id"))),
                            static_cast<int32_t>(ccVal(ParGet(p, "ts_sort_id"))), ParGet(p, "ts_sort_za"));
        }
    }
    // 2: queries.
    TableSheetHooks& ts = tableSheetHooks();
    const std::string font = suFontToText(headHooks().defaultFont());
    for (int32_t i = 0; i < Head.queryCount && i < kQuerySlots; ++i) {
        QueryRec& q = Head.queries[static_cast<size_t>(i)];
        if (HeadVersion < 0x10000009)
            neSortKeyOption(q.props, "sort", q.formId, static_cast<int32_t>(ccVal(ParGet(q.props, "sort_by_id"))),
                            ParGet(q.props, "sort_za"));
        // A query that already has "ts_form_id" keeps its table-sheet keys; the defaults below
        // would otherwise overwrite them.
        if (!ParGet(q.props, "ts_form_id").empty()) continue;
        const int32_t s = static_cast<int32_t>(ccVal(ParGet(q.props, "show_by_id")));
        const int32_t t = static_cast<int32_t>(ccVal(ParGet(q.props, "sort_by_id")));
        ts.setDefaults(q.props, q.formId, 0, 1, "N-N-M");
        // With show id 5 and sort id 9, "ts_col_n" is 3 and the column ids are 5 and 9. With both
        // 5, it is 2 and only "ts_col_id1" is set, so the element is not listed twice.
        if (t != s) {
            ParSet(q.props, "ts_col_n", "3");
            ts.columnDefaults(q.props, s);
            ts.columnDefaults(q.props, t);
            ParSet(q.props, "ts_col_id1", std::to_string(s));
            ParSet(q.props, "ts_col_id2", std::to_string(t));
        } else {
            ParSet(q.props, "ts_col_n", "2");
            ts.columnDefaults(q.props, s);
            ParSet(q.props, "ts_col_id1", std::to_string(s));
        }
        // Font keys end in the element id, not the column number; when s equals t both lines write
        // the same key.
        ParSet(q.props, "ts_col_font" + std::to_string(s), font);
        ParSet(q.props, "ts_col_font" + std::to_string(t), font);
    }
}
