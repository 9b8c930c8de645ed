// Defaults of new forms, elements, sheets, folders and cleared records.
#include "newobjects.h"

#include "core/partext.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "headhooks.h"

namespace {

constexpr int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }
constexpr int32_t kSysWindow = static_cast<int32_t>(0x80000005u);
constexpr int32_t kSysWindowText = static_cast<int32_t>(0x80000008u);
constexpr int32_t kLastFolderNumber = 2147482999;

FormRec* newFormAt(int16_t index) {
    const int pos = index + 1;
    if (pos < 1 || pos >= kFormSlots) return nullptr;
    if (FormsTable.size() < static_cast<size_t>(kFormSlots)) FormsTable.resize(kFormSlots);
    return &FormsTable[static_cast<size_t>(pos)];
}

}  // namespace

void neInitNewElement(int16_t index, int16_t p, int16_t k) {
    FormRec* f = newFormAt(index);
    if (!f || p < 0) return;
    if (static_cast<size_t>(p) + 1 >= f->elements.size()) f->elements.resize(static_cast<size_t>(p) + 3);
    ElementRec& e = f->elements[static_cast<size_t>(p)];
    e = ElementRec{};
    e.kind = k;
    e.left = 100;
    e.top = 500;
    e.font = headHooks().defaultFont();
    e.alignment = 0;
    e.id = f->nextElementId++;
    e.option1 = 0;
    e.backColour = kSysWindow;
    e.foreColour = kSysWindowText;
    e.hScaling = 4;
    e.vScaling = 4;
    e.option2 = 0;
    e.sheetId = 0;
    e.transparent = 0;
    e.borderStyle = 2;
    const int16_t firstThree = p <= 2 ? -1 : 0;
    auto size = [&](int32_t w, int32_t h) {
        e.width = w;
        e.height = h;
    };
    const std::string twoValues = "Value A\r\nValue B";
    switch (k) {
        case ekImage:
            size(1000, 1000);
            e.backColour = rgb(255, 255, 255);
            ParSet(e.props, "imsize", "1");
            break;
        case ekLabel:
            size(2000, 250);
            e.borderStyle = 0;
            e.left = 100;
            e.transparent = -1;
            break;
        case ekText:
            size(3000, 250);
            ParSet(e.props, "ttype", "0");
            e.left = 800;
            e.option1 = firstThree;
            e.option2 = -1;
            break;
        case ekLink:
            size(1500, 250);
            ParSet(e.props, "doing", "1");
            e.foreColour = rgb(0, 0, 200);
            e.backColour = f->backColour;
            e.font.bold = true;
            e.transparent = -1;
            e.option1 = firstThree;
            e.option2 = -1;
            e.borderStyle = 0;
            break;
        case ekCombo:
            size(1000, 300);
            ParSet(e.props, "canedit", "1");
            ParSet(e.props, "liststr", twoValues);
            e.option1 = firstThree;
            break;
        case ekFlag:
            size(1000, 300);
            e.backColour = f->backColour;
            ParSet(e.props, "boxalign", "0");
            ParSet(e.props, "fstyle", "1");
            e.option1 = firstThree;
            break;
        case ekMultiLine:
            size(3000, 500);
            e.left = 800;
            ParSet(e.props, "tlimit", "32767");
            e.option1 = firstThree;
            e.option2 = -1;
            break;
        case ekList:
            size(2000, 500);
            ParSet(e.props, "liststr", twoValues);
            ParSet(e.props, "selcol", "255");
            ParSet(e.props, "fstyle", "0");
            e.option1 = firstThree;
            break;
        case ekButton: size(1500, 400); break;
        case ekRelGrid: size(1500, 1000); break;
        case ekActionText: size(2000, 250); break;
        case ekShape:
            size(1000, 500);
            e.name = "shape" + std::to_string(e.id);
            e.borderStyle = 1;
            ParSet(e.props, "gr_shape", "4");
            ParSet(e.props, "gr_borderwidth", "0");
            ParSet(e.props, "gr_borderstyle", "1");
            break;
        case ekStaticImage:
            size(1000, 1000);
            e.name = "image" + std::to_string(e.id);
            e.borderStyle = 0;
            break;
        case ekRichText:
            size(3000, 1000);
            e.option2 = -1;
            break;
        default: break;
    }
}

void neInitNewSheet(FormRec& form, int16_t s) {
    if (s < 0) return;
    if (form.sheets.size() <= static_cast<size_t>(s)) form.sheets.resize(static_cast<size_t>(s) + 2);
    SheetRec& sheet = form.sheets[static_cast<size_t>(s)];
    sheet.props.clear();
    sheet.id = form.nextSheetId++;
    sheet.name = "Sheet " + std::to_string(sheet.id);
}

void neInitNewForm(int16_t& index) {
    FormRec* fp = newFormAt(index);
    if (!fp) return;
    FormRec& f = *fp;
    f = FormRec{};
    f.elements.resize(5);
    f.sheets.resize(2);
    f.elementCount = 0;
    f.id = Head.nextFormId++;
    f.nextElementId = 1;
    f.name = txtGet(14, 0);
    neInitNewElement(index, 0, ekText);
    f.elements[0].name = txtGet(14, 1);
    f.elementCount = 1;
    f.designWidth = 6000;
    f.designHeight = 4500;
    f.positionMode = 1;
    f.icon = "<ico>record";
    f.border = 1;
    f.pictureOff = 0;
    f.backColour = rgb(255, 255, 255);
    f.backPicture.clear();
    f.titleElementId = 1;
    f.frameStyle = 1;
    f.chooserFlagA = f.chooserFlagB = -1;
    f.hidden = 0;
    f.defaultCount = 0;
    f.defaultIds.assign(1, 0);
    f.defaultTexts.assign(1, std::string());
    f.legacyColCount = 0;
    f.legacyTextA = "Form " + std::to_string(index);
    f.legacyTextB = "Table " + std::to_string(index);
    f.legacyNumA = f.legacyNumB = 0;
    f.legacyFlagA = f.legacyFlagB = f.legacyFlagC = -1;
    f.legacyFlagD = 0;
    f.legacyNumC = f.legacyNumD = 200;
    f.legacyTextC = "Forms";
    f.legacyFontC = FontRec{"Arial Black", 24, false, true};
    f.legacyFontA = f.legacyFontC;
    f.legacyNumE = 270;
    f.legacyNumF = f.legacyNumG = 0;
    f.legacyFontB = headHooks().defaultFont();
    f.legacyColourA = rgb(240, 240, 240);
    f.legacyColourB = rgb(220, 220, 220);
    f.legacyNumH = 1000;
    f.legacyTextD = "Report";
    f.legacyFlagE = f.legacyFlagF = 0;
    f.legacyShort = 1;
    f.props.clear();
    ParSet(f.props, "just_created", "1");
    f.sheets[0] = SheetRec{f.nextSheetId, "Sheet A", {}};
    f.sheetCount = 1;
    ++f.nextSheetId;
    f.templates.assign(1, TextOutTemplate{});
    f.templateCount = 0;
    f.nextTemplateNumber = 1;
}

void neInitNewFolder(FolderRec& folder, const std::string& userPos) {
    folder = FolderRec{};
    folder.id = 0;
    folder.parentId = 3;
    folder.name = txtGet(12, 1);
    folder.icon = "<ico>root";
    folder.subfolderCount = 0;
    folder.recordCount = 0;
    folder.tableSheetId = -2;
    folder.backColour = rgb(240, 240, 240);
    const double pos = vbVal(userPos);
    int32_t owner = 0;
    if (pos >= 0 && pos < UserList.count && static_cast<size_t>(pos) < UserList.items.size())
        owner = UserList.items[static_cast<size_t>(pos)].id;
    ParSet(folder.props, "!o", std::to_string(owner));
    folder.sequence = Head.nextFolderNumber;
    Head.nextFolderNumber =
        Head.nextFolderNumber >= kLastFolderNumber ? 1 : Head.nextFolderNumber + 1;
}

void neInitRecord(RecordRec& record) {
    record.id = 0;
    record.folderId = 3;
    record.formId = 0;
    record.fieldCount = 0;
    record.editSlot = -1;
}
