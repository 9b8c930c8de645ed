// The first form of a new database (see formbuilder.h).
#include "wizards/formbuilder.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "actions/actionline.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "designer/clipboard.h"
#include "persist/lookups.h"
#include "persist/newobjects.h"
#include "sheets/gridlists.h"
#include "sheets/tablesheet.h"
#include "ui/geometry.h"

namespace {

// The name a new form gives its one page.
constexpr const char* kFbFirstSheetName = "Sheet A";


// Layout constants, twips unless named pixels.
constexpr int32_t kFbCaptionColumn = 1500;
constexpr int32_t kFbCaptionWidth = 1400;
constexpr int32_t kFbCaptionPadding = 60;  // beside the measured caption
constexpr int32_t kFbColumnGap = 400;
constexpr int32_t kFbRowSpacing = 180;
constexpr int32_t kFbMargin = 200;
constexpr int32_t kFbImageHeight = 2000;
constexpr int32_t kFbMultiLineHeight = 1000;
constexpr int32_t kFbCaptionMinHeight = 250;
constexpr int32_t kFbCaptionMaxHeight = 500;
constexpr int32_t kFbSideThreshold = 3500;
constexpr int32_t kFbSideBand = 2000;
constexpr int32_t kFbMinValueWidth = 1000;
constexpr int32_t kFbMinDesignHeight = 1000;
constexpr int32_t kFbBottomBand = 700;
constexpr int32_t kFbButtonWidth = 1500;
// The list column of the record's title and its width in a new form's
// table sheet (twips; the sheet's default, 1500, cut most names).
constexpr int32_t kFbTitleColumnId = -2;
constexpr int32_t kFbTitleColumnWidth = 3300;
constexpr int32_t kFbButtonBottom = 300;
constexpr int kFbHintLeftPx = 15, kFbHintMarginPx = 30, kFbHintHeightPx = 40;
constexpr int kFbButtonLeftPx = 20, kFbButtonGapPx = 5;
constexpr int16_t kFbCentred = 2;

int32_t fbHundreds(double x) { return 100 * static_cast<int32_t>(std::floor(x / 100.0)); }
int32_t fbRowStep(const ElementRec& e) { return fbHundreds(kFbRowSpacing + e.height); }

// The element kind a field becomes; a template field whose element is
// missing becomes a plain text field (typed, type 0).
int16_t fbFieldKind(FirstFormField& field, const FormRec& templ) {
    if (field.sourceFormId != -1) {
        if (templ.id != 0 && templ.id == field.sourceFormId) {
            const size_t n = std::min(static_cast<size_t>(std::max<int16_t>(templ.elementCount, 0)), templ.elements.size());
            for (size_t k = 0; k < n; ++k)
                if (templ.elements[k].id == field.sourceElementId) return templ.elements[k].kind;
        }
        field.sourceFormId = -1;
        field.fieldType = 0;
    }
    return wzFieldElement(field.fieldType).kind;
}

const ElementRec* fbTemplateElement(const FormRec& templ, int32_t id) {
    const size_t n = std::min(static_cast<size_t>(std::max<int16_t>(templ.elementCount, 0)), templ.elements.size());
    for (size_t k = 0; k < n; ++k)
        if (templ.elements[k].id == id) return &templ.elements[k];
    return nullptr;
}

// Appends a new element of kind k at the end of the form; its index.
int16_t fbAppendElement(int32_t formIndex, int16_t k) {
    FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    const int16_t at = form.elementCount;
    neInitNewElement(static_cast<int16_t>(formIndex - 1), at, k);
    FormsTable[static_cast<size_t>(formIndex)].elementCount = static_cast<int16_t>(at + 1);
    return at;
}

}  // namespace

ElementRec wzFieldElement(int16_t fieldType) {
    ElementRec e;
    if (fieldType >= 0 && fieldType <= 5) {
        e.kind = ekText;
        ParSet(e.props, "ttype", std::to_string(fieldType));
    } else if (fieldType == 6) {
        e.kind = ekCombo;
    } else if (fieldType == 7) {
        e.kind = ekMultiLine;
    } else if (fieldType == 8) {
        e.kind = ekImage;
    } else if (fieldType == 9) {
        e.kind = ekFlag;
    } else {
        e.kind = ekImage;
    }
    return e;
}

FirstFormScreen wzCurrentScreen() {
    FirstFormScreen s;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize(1024, 768);
    s.widthTwips = size.width() * s.twipsPerPixelX;
    s.heightTwips = size.height() * s.twipsPerPixelY;
    return s;
}

void wzBuildFirstForm(int32_t formIndex, const FirstFormInput& input, const FirstFormScreen& screen) {
    if (formIndex < 1 || static_cast<size_t>(formIndex) >= FormsTable.size()) return;
    const int16_t slot = static_cast<int16_t>(formIndex - 1);
    auto form = [formIndex]() -> FormRec& { return FormsTable[static_cast<size_t>(formIndex)]; };
    form().name = input.typeName;

    // Kinds, and the extra text field when none is one.
    std::vector<FirstFormField> fields(input.fields.begin(),
                                       input.fields.begin() + std::min<size_t>(input.fields.size(), kFirstFormMaxFields));
    std::vector<int16_t> kinds;
    for (FirstFormField& f : fields) kinds.push_back(fbFieldKind(f, input.templateForm));
    if (std::find(kinds.begin(), kinds.end(), static_cast<int16_t>(ekText)) == kinds.end()) {
        fields.push_back({"Comment", -1, 0, 0});
        kinds.push_back(ekText);
    }
    const int16_t n = static_cast<int16_t>(fields.size());

    // The element array: 2N new elements.
    form().elements.clear();
    form().elements.resize(static_cast<size_t>(2 * n));
    form().elementCount = static_cast<int16_t>(2 * n);

    // First pass: the elements, their heights and the total height T.
    double total = 0;
    for (int16_t i = 0; i < n; ++i) {
        const FirstFormField& f = fields[static_cast<size_t>(i)];
        neInitNewElement(slot, i, kinds[static_cast<size_t>(i)]);
        ElementRec& e = form().elements[static_cast<size_t>(i)];
        if (f.sourceFormId != -1) {
            if (const ElementRec* t = fbTemplateElement(input.templateForm, f.sourceElementId)) e.props = t->props;
        } else if (e.kind == ekText) {
            ParSet(e.props, "ttype", std::to_string(f.fieldType));
        }
        e.name = f.name;
        if (e.kind == ekImage) e.height = kFbImageHeight;
        if (e.kind == ekMultiLine) e.height = kFbMultiLineHeight;
        const int32_t height = e.height;
        neInitNewElement(slot, static_cast<int16_t>(n + i), ekLabel);
        form().elements[static_cast<size_t>(n + i)].name = f.name + ":";
        total += fbHundreds(kFbRowSpacing + height);
    }
    form().titleElementId = form().elements[0].id;
    form().elements[0].font.bold = true;

    // The captions' column: wide enough for the widest caption as its
    // letters show in the label's font (a long name, or one in another
    // script, is not cut), never narrower than the standard one.
    int32_t captionWidth = kFbCaptionWidth;
    for (int16_t i = 0; i < n; ++i) {
        const ElementRec& l = form().elements[static_cast<size_t>(n + i)];
        captionWidth = std::max(captionWidth, uiTextWidthTwips(l.font, l.name) + kFbCaptionPadding);
    }
    captionWidth = 100 * ((captionWidth + 99) / 100);
    const int32_t captionColumn = captionWidth + (kFbCaptionColumn - kFbCaptionWidth);

    // Columns: as few as the screen's height allows, each value at least
    // 1000 wide (one column at the least).
    const double h0 = screen.heightTwips * 0.5;
    const double w0 = screen.widthTwips * 0.6;
    int32_t c = h0 > 0 ? static_cast<int32_t>(std::floor(total / h0)) + 1 : 1;
    double q = 0;
    int32_t v = 0;
    for (;;) {
        q = total / c;
        v = fbHundreds((w0 - c * captionColumn - (c - 1) * kFbColumnGap) / c);
        if (v >= kFbMinValueWidth || c <= 1) break;
        --c;
    }
    if (v < kFbMinValueWidth) v = kFbMinValueWidth;
    if (c == 1) v /= 2;
    form().designWidth = c * (captionColumn + v) + (c - 1) * kFbColumnGap + kFbColumnGap;

    // Second pass: the places.
    const int32_t firstSheet = form().sheetCount >= 1 && !form().sheets.empty() ? form().sheets[0].id : 0;
    int32_t x = kFbMargin, y = kFbMargin, vw = v, sideHeight = 0, bottom = 0;
    bool side = false;
    int16_t anchor = -1;
    std::vector<int16_t> dropped;
    for (int16_t i = 0; i < n; ++i) {
        ElementRec& e = form().elements[static_cast<size_t>(i)];
        ElementRec& l = form().elements[static_cast<size_t>(n + i)];
        e.sheetId = firstSheet;
        l.sheetId = firstSheet;
        l.left = x;
        l.top = y;
        l.width = captionWidth;
        l.height = std::clamp(e.height, kFbCaptionMinHeight, kFbCaptionMaxHeight);
        if (e.kind == ekLink || e.kind == ekFlag) e.backColour = form().backColour;
        if (e.kind == ekFlag) dropped.push_back(static_cast<int16_t>(n + i));
        e.left = x + captionColumn;
        e.top = y;
        e.width = vw;
        if (e.kind == ekImage && e.height * 1.7 < v) e.width = static_cast<int32_t>(vbRound(1.4 * e.height));
        if (c == 1 && !side && v - e.width - kFbColumnGap > kFbSideThreshold) {
            side = true;
            anchor = i;
            x = kFbMargin + captionColumn + e.width + kFbColumnGap;
            vw = v - e.width - captionColumn - kFbColumnGap;
            sideHeight = 0;
        } else {
            const int32_t step = fbRowStep(e);
            y += step;
            if (side) sideHeight += step;
            // The rows used so far (below the top margin) decide: every
            // column but the last then holds more than Q, so the fields
            // never run into a column past the form's width.
            if (y - kFbMargin > q) {
                y = kFbMargin;
                x += captionColumn + vw + kFbColumnGap;
            }
        }
        if (side && sideHeight > kFbSideBand) {
            ElementRec& a = form().elements[static_cast<size_t>(anchor)];
            a.height = e.top + e.height - a.top;
            side = false;
            x = kFbMargin;
            vw = v;
        }
        bottom = std::max(bottom, e.top + e.height);
    }

    // The flags' captions go, the last first (the form's last element
    // takes each freed place).
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) edDeleteElement(formIndex, *it);

    form().designHeight = std::max(fbHundreds(bottom + kFbMargin), kFbMinDesignHeight);

    // The hint on the second sheet. The two pages are named alike, each by
    // its number ("Sheet 1", "Sheet 2"): the first keeps the name a new form
    // gives it only while it is the one page.
    if (form().sheetCount < 2) {
        neInitNewSheet(form(), 1);
        form().sheetCount = 2;
        if (form().sheets[0].name == kFbFirstSheetName) form().sheets[0].name = "Sheet " + std::to_string(form().sheets[0].id);
    }
    const int32_t secondSheet = form().sheets[1].id;
    {
        const int16_t at = fbAppendElement(formIndex, ekLabel);
        ElementRec& hint = form().elements[static_cast<size_t>(at)];
        hint.left = static_cast<int32_t>(vbRound(kFbHintLeftPx * screen.twipsPerPixelX));
        hint.width = static_cast<int32_t>(vbRound(form().designWidth - kFbHintMarginPx * screen.twipsPerPixelX));
        hint.height = static_cast<int32_t>(vbRound(kFbHintHeightPx * screen.twipsPerPixelY));
        hint.top = static_cast<int32_t>(vbRound((form().designHeight - hint.height) / 2.0));
        hint.sheetId = secondSheet;
        hint.name = txtGet(1975, 1);
        ParSet(hint.props, "mlinetext", txtGet(1975, 2));
        hint.alignment = kFbCentred;
    }
    form().designHeight += kFbBottomBand;

    // The buttons to the previous and the next record.
    static const char* const kFbButtonActions[] = {"prevrec", "nextrec"};
    for (int16_t j = 0; j < 2; ++j) {
        const int16_t at = fbAppendElement(formIndex, ekButton);
        ElementRec& b = form().elements[static_cast<size_t>(at)];
        b.width = kFbButtonWidth;
        b.left = static_cast<int32_t>(vbRound(kFbButtonLeftPx * screen.twipsPerPixelX +
                                              j * (kFbButtonWidth + kFbButtonGapPx * screen.twipsPerPixelX)));
        b.top = form().designHeight - b.height - kFbButtonBottom;
        b.sheetId = firstSheet;
        b.name = txtGet(1987, j);
        ParSet(b.props, "action", bbBuildActionLine(kFbButtonActions[j], {}));
    }
    ParSet(form().props, "just_created", "1");
    // No spare element slots stay behind the last element.
    form().elements.resize(static_cast<size_t>(form().elementCount));

    // The form's default table sheet takes the new fields.
    int32_t sheet = grSheetIndexByForm(TableSheetList, form().id);
    if (sheet < 0 || sheet >= TableSheetList.count ||
        ParGetNum(TableSheetList.texts[static_cast<size_t>(sheet)], "ts_form_id") != form().id)
        sheet = -1;
    if (!tsNewDefaultSheet(formIndex, sheet)) return;
    // The record's title (a name, a subject) gets room for its words beside
    // the last column, which takes the rest of the list's width.
    std::string& made = TableSheetList.texts[static_cast<size_t>(sheet >= 0 ? sheet : TableSheetList.count - 1)];
    ParSet(made, tsColKey("ts_col_width", kFbTitleColumnId), std::to_string(kFbTitleColumnWidth));
}
