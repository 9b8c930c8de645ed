// tsSet: a record grid built from a table sheet.
#include "sheets/sheetgrid.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/colours.h"
#include "core/dblog.h"
#include "core/fonttext.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/vbnum.h"
#include "grids/gridview.h"
#include "persist/filevalue.h"
#include "persist/lookups.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "sheets/colourrules.h"
#include "sheets/presets.h"
#include "sheets/sheethooks.h"
#include "sheets/tablesheet.h"
#include "ui/geometry.h"
#include "ui/imagelist.h"

// Rebuilds a grid from the parameter text of a table sheet: colours, columns, fonts, selection,
// grid lines and header. tsSet turns drawing off and hands over to configure, which works on its
// own copy of the sheet, lets the column routines complete it, and stores it in the grid's Tag,
// where the colour rules are later read. The maps here are keyed by window handle and tell other
// code which form a grid shows and whether it has no colour rules. The grid ends up without data
// rows; these are added and filled separately.
IdMap GridFormIds;
IdMap GridNoRules;
// 0 means not captured yet. The first grid configured supplies its own back colour, and every
// later grid whose sheet does not switch on ts_back_col_u gets that same colour.
int32_t GridDefaultBackColor = 0;

namespace {

// Combo drop-down list height limits, twips.
constexpr int kListHeightMin = 200;
constexpr int kListHeightMax = 3000;

std::string gridNum(int64_t v) { return std::to_string(v); }

int32_t sheetNum(const std::string& sheet, std::string_view key) {
    return vbCLng(ccVal(ParGet(sheet, key)));
}

// Image bytes (PNG) of a picture of an image list, "" when there is none.
std::string pictureBytes(const ImageList* list, std::string_view key) {
    // Positions in the image list count from 1, so anything lower means the key was not found.
    if (list == nullptr || list->IndexOf(key) < 1) return {};
    const QImage image = list->Image(key);
    QByteArray bytes;
    // The buffer writes into bytes through the pointer, so bytes has to be declared first and
    // outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The background picture named in the sheet, null when there is none or it
// cannot be read.
QImage backgroundPicture(const std::string& sheet) {
    const int32_t id = nePictureIdByName(ParGet(sheet, "ts_back_pic"), -1);
    if (id <= 0) return {};
    const QString path = neExtractFile(id, {}, {}, {});
    QImage image;
    if (!path.isEmpty()) image.load(path);
    return image;
}

void edgesFrom(GridStyle& style, int32_t colour) {
    style.edgeDark = glColorShift(colour, -30);
    style.edgeLight = glColorShift(colour, 30);
}

// The element column's settings with editing allowed: locked, typing
// refused, or a drop-down list of the combo's items.
void elementEditing(GridColumn& column, const FormRec& form, int32_t formIndex, int16_t elIndex) {
    // Needs a valid elIndex and a column whose font is already set: the password case changes that
    // font and the combo case measures with it.
    const ElementRec& el = form.elements[static_cast<size_t>(elIndex)];
    const auto notTyped = [&] { column.editor.refuseTyping = true; };
    switch (el.kind) {
    case ekImage:
        notTyped();
        break;
    case ekText: {
        const int32_t ttype = ParGetNum(el.props, "ttype");
        // Only the font name is replaced; size and the other attributes stay as the sheet's column
        // font gave them.
        if (ttype == 1) column.style.font.name = "Password";
        else if (ttype == 2) column.locked = true;
        break;
    }
    // Values 0 to 2 leave the cell freely editable and 4 locks it; others, such as 3 or -1, only
    // refuse typing.
    case ekLink: {
        const int32_t doing = ParGetNum(el.props, "doing");
        if (doing == 4) column.locked = true;
        else if (doing < 0 || doing > 2) notTyped();
        break;
    }
    case ekCombo: {
        std::vector<std::string> items;
        int32_t count = 0;
        frComboItems(formIndex, elIndex, sheetHooks().currentRecord(), items, count);
        // The count is reported separately from the vector, so it is limited to the vector's size
        // before being used as an index; a negative count gives an empty list.
        count = std::clamp<int32_t>(count, 0, static_cast<int32_t>(items.size()));
        column.editor.kind = geDropDown;
        column.editor.items.clear();
        for (int32_t i = 0; i < count; ++i)
            column.editor.items.push_back({items[static_cast<size_t>(i)], items[static_cast<size_t>(i)]});
        const double line = grFontTextHeightTwips(column.style.font, "Hello World!");
        // Room for two lines more than the items, plus a tenth. With a 240 twip line, 5 items give
        // 7 * 240 * 1.1 = 1848; 20 items would give 5808 and are cut to 3000.
        column.editor.listHeight = std::clamp(
            static_cast<int>(std::lround((count + 2) * line * 1.1)), kListHeightMin, kListHeightMax);
        break;
    }
    case ekRelGrid:
    case ekRichText:
        notTyped();
        break;
    default:
        break;
    }
}

void configure(Grid& grid, const std::string& sheetText) {
    GridStore& m = grid.Model();
    const int32_t formId = ParGetNum(sheetText, "ts_form_id");
    // Without a form the index stays -1, form below is null, and only columns with negative ids
    // are accepted.
    const int32_t formIndex = formId == -1 ? -1 : frFormIndex(formId);

    std::string sheet = sheetText;
    tsCheckColumns(sheet);
    // Set early as well as at the end: if a GridError interrupts the work, the grid still carries
    // the new sheet rather than the previous one.
    grid.Tag = sheet;
    const bool edit = ccVal(ParGet(sheet, "ts_edit_allow")) != 0;
    if (GridDefaultBackColor == 0) GridDefaultBackColor = grid.BackColor();
    const int32_t handle = grid.hWnd();
    txtIdMapSet(GridFormIds, handle, formId);

    grid.SetBackColor(ParGetNum(sheet, "ts_back_col_u") == 1 ? sheetNum(sheet, "ts_back_col")
                                                             : GridDefaultBackColor);
    grid.SetPicture(ParGetNum(sheet, "ts_back_pic_u") == 1 ? backgroundPicture(sheet) : QImage());

    const double transparency = ccVal(ParGet(sheet, "ts_back_rows_transp"));
    // The sheet holds a percentage, turned into opacity from 255 to 0: 40 gives 255 - 102 = 153,
    // and 100 gives 0. Anything under 1 counts as opaque. The heading stays at full opacity either
    // way.
    if (transparency < 1) {
        grid.SetTransparentRows(false);
    } else {
        grid.SetTransparentRows(true);
        m.Style("Normal").opacity = vbCLng(255.0 - transparency * 255.0 / 100.0);
        m.Style("Heading").opacity = 255;
    }

    grid.SetMultiSelect(true);
    grid.SetEditAllowed(edit);
    grid.SetImageList(uiMenuImages());
    m.SetDefaultRowHeight(tsRowHeightPixels(sheet) * TwipsPerPixelY);

    m.RemoveAllRows();
    m.ClearGrouping();
    m.RemoveAllColumns();
    // These hidden bookkeeping columns must be added before any sheet column, because grFillCell
    // counts sheet columns from 4. "-100" holds the fill state.
    const std::pair<const char*, int> keys[] = {{"-1", gtInt32}, {"-100", gtInt16}, {"-200", gtText}};
    for (const auto& [key, type] : keys) {
        const int n = m.AddColumn(key);
        m.SetValueType(n, type);
        m.Column(n).hidden = true;
    }

    // Assumes no rules until a column in the loop reports some; row filling skips colouring while
    // this stays 1.
    txtIdMapSet(GridNoRules, handle, 1);
    grClearColorRuleCache();
    const RecordRec current = sheetHooks().currentRecord();

    const FormRec* form =
        formIndex >= 1 && static_cast<size_t>(formIndex) < FormsTable.size()
            ? &FormsTable[static_cast<size_t>(formIndex)]
            : nullptr;
    const int32_t gridColour = sheetNum(sheet, "ts_grid_col");
    const bool fitLast = ParGetNum(sheet, "ts_nofitlastcol") != 1;
    std::string lastFont;
    bool haveLastFont = false;

    GridStyle& heading = m.Style("Heading");
    heading.fill = gfSolid;
    heading.picturePlacement = 4;

    const int32_t colCount = ParGetNum(sheet, "ts_col_n");
    for (int32_t i = 0; i < colCount; ++i) {
        const int32_t c = ParGetNum(sheet, "ts_col_id" + gridNum(i));
        tsEnsureColDefaults(sheet, c);
        int16_t rules = 0;
        int32_t back = -1;
        int32_t fore = -1;
        // Only the number of rules matters here; the colours returned for the current record are
        // not used.
        grRuleColors(current, sheet, c, back, fore, rules);
        if (rules > 0) txtIdMapSet(GridNoRules, handle, 0);

        int16_t elIndex = -1;
        // Negative ids need no form. Other ids must name an element of the sheet's form that is
        // not marked is_system.
        bool accepted = c < 0;
        if (!accepted && form != nullptr && neFormHasElement(formId, c)) {
            elIndex = frElIndex(c, *form);
            accepted = elIndex >= 0 &&
                       ParGetNum(form->elements[static_cast<size_t>(elIndex)].props, "is_system") != 1;
        }
        if (!accepted) continue;
        const std::string key = gridNum(c);
        // A repeated id is reported and skipped, so the first occurrence wins. A match among the
        // hidden columns is not treated as a repeat.
        if (const int same = m.ColumnNumber(key); same >= kGridFirstSheetCol) {
            suReportFault("tsSet", "field " + key + " already has column " + gridNum(same) + " of " +
                                                gridNum(m.Cols()));
            continue;
        }

        const int n = m.AddColumn(key);
        GridColumn& column = m.Column(n);
        column.caption.clear();
        // The sheet's last entry keeps the default width when the last column is to be stretched
        // to fit.
        if (!(i == colCount - 1 && fitLast)) column.width = sheetNum(sheet, tsColKey("ts_col_width", c));

        GridStyle& style = column.style;
        style.backColor = sheetNum(sheet, tsColKey("ts_col_colb", c));
        style.foreColor = sheetNum(sheet, tsColKey("ts_col_colf", c));
        style.fill = gfSolid;
        edgesFrom(style, gridColour);
        if (rules > 0 && ParGetNum(sheet, "ts_sel_hide") == 1) style.selection = gsSelectionNotShown;
        style.spacing = TwipsPerPixelX;
        switch (ParGetNum(sheet, tsColKey("ts_col_align", c))) {
        case 0: style.align = gaLeft; break;
        case 1: style.align = gaRight; break;
        case 2: style.align = gaCenter; break;
        default: break;
        }
        column.locked = true;

        const ElementRec* el = elIndex >= 0 ? &form->elements[static_cast<size_t>(elIndex)] : nullptr;
        if (c == -3) {
            m.SetValueType(n, gtInt32);
            column.listPictures = true;
            style.picturePlacement = 4;
            column.headingPicture = pictureBytes(uiMenuImages(), "dbnext");
        } else if (c == -41 || c == -40) {
            column.headingPicture = pictureBytes(sheetHooks().columnHeaderImages(), "attach");
        } else if (c == -51 || c == -50) {
            column.headingPicture = pictureBytes(sheetHooks().columnHeaderImages(), "link");
        } else {
            column.caption = tsColTitle(sheet, formId, c, true);
            // Only an image element whose value is a stored file becomes a picture column; other
            // image elements keep an ordinary cell with a font.
            if (el != nullptr && el->kind == ekImage && adFieldValueKind(*form, c, 0) == kValueFile) {
                m.SetValueType(n, gtPicture);
                style.picturePlacement = 9;
                style.spacing = 0;
            }
        }
        if (column.valueType != gtPicture) {
            const std::string fontText = ParGet(sheet, tsColKey("ts_col_font", c));
            grSetStyleFont(style, suTextToFont(fontText));
            lastFont = fontText;
            haveLastFont = true;
        }
        // Must come before elementEditing, which may lock the column again; the reverse order
        // would undo that.
        column.locked = c <= 0 || !edit;
        if (c > 0 && edit && el != nullptr) elementEditing(column, *form, formIndex, elIndex);
    }

    GridStyle& sel = m.Style("Selection");
    // The selection takes the font of the last accepted column that shows no pictures.
    if (haveLastFont) grSetStyleFont(sel, suTextToFont(lastFont));
    sel.backColor = sheetNum(sheet, "ts_sel_colb");
    sel.foreColor = sheetNum(sheet, "ts_sel_colf");
    sel.spacing = TwipsPerPixelX;
    edgesFrom(sel, gridColour);
    if (ccVal(ParGet(sheet, "ts_sel_gradient")) != 0) {
        sel.fill = gfGradient;
        sel.backColor2 = sheetNum(sheet, "ts_sel_colb2");
    } else {
        sel.fill = gfSolid;
    }

    grid.SetStretchLastColumn(ParGetNum(sheet, "ts_nofitlastcol") == 0);
    // ts_grid3d counts only when ts_grid is on: 0 is no lines, 1 plain, 2 the 3D setting.
    if (ccVal(ParGet(sheet, "ts_grid")) != 0)
        grid.SetGridLines(ccVal(ParGet(sheet, "ts_grid3d")) != 0 ? 2 : 1);
    else
        grid.SetGridLines(0);
    grid.SetGridLineColor(gridColour);

    m.SetHeaderRows(ParGetNum(sheet, "ts_header") != 0 ? 1 : 0);
    if (m.HeaderRows() == 1) {
        heading.backColor = sheetNum(sheet, "ts_header_colb");
        heading.foreColor = sheetNum(sheet, "ts_header_colf");
        edgesFrom(heading, heading.backColor);
        grSetStyleFont(heading, suTextToFont(ParGet(sheet, "ts_header_font")));
        heading.spacing = 0;
        // The measuring font has to be set before the height is taken. A 240 twip text at 15 twips
        // per pixel gives a header of 240 + 45 = 285.
        grSetMeasureFont(heading.font);
        m.SetHeaderHeight(grTextHeightTwips("Ww12346789gkqry") + 3 * TwipsPerPixelY);
        heading.align = gaHeading;
    }
    m.RemoveAllRows();
    // A new sheet or folder: the rows are in the folder's own order.
    grid.SetSortMark("", false);
    // The copy as the loop left it: every column's defaults filled in.
    grid.Tag = sheet;
}

}  // namespace

void grSetStyleFont(GridStyle& style, const FontRec& font) { style.font = font; }


// A missing form is reported but does not stop the set-up. A GridError is logged and not passed
// on, so the caller gets no sign that the grid may be only partly configured. Drawing is switched
// on afterwards whatever its setting was before.
void tsSet(Grid& grid, const std::string& sheet) {
    const int32_t formId = ParGetNum(sheet, "ts_form_id");
    if (formId != -1 && frFormIndex(formId) < 1)
        suReportFault("tsSet", "the sheet names form " + std::to_string(formId) + ", which does not exist");
    grid.SetRedraw(false);
    try {
        configure(grid, sheet);
    } catch (const GridError& e) {
        txtDbLog(std::string("tsSet: ") + e.what(), "error");
    }
    grid.SetRedraw(true);
}
