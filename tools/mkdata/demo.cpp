// The demo database: a small translation bureau with its clients,
// translators and orders, made like a database a user built in the
// program: the built-in table sheets and a sheet per form, and each folder
// showing its records in the sheet of their form.
#include <QFile>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <string>

#include "core/codec.h"
#include "core/services.h"
#include "persist/textstore.h"
#include "core/partext.h"
#include "persist/dbclose.h"
#include "persist/dbcreate.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/headhooks.h"
#include "persist/model.h"
#include "persist/lookups.h"
#include "persist/newobjects.h"
#include "persist/picimport.h"
#include "records/recadd.h"
#ifdef KZM_MKDATA_CHARTS
#include "charts/chartnew.h"
#endif
#ifdef KZM_MKDATA_SHEETS
#include "sheets/tablesheet.h"
#endif
#ifdef KZM_MKDATA_REPORTS
#include "reports/repmodel.h"
#endif
#include "starter.h"

namespace starter {

namespace {

// The table sheets as the program keeps them: the built-in simple list
// (1001) and search results (1002), then a default sheet per form (ids from
// 2001), as the program gives every form without a sheet.
void addTableSheets() {
#ifdef KZM_MKDATA_SHEETS
    TextList& list = TableSheetList;
    list = TextList{};
    std::string simple = "Simple List", found = "Search Results";
    tsSetDefaults(list.texts[0], -1, 1001, 2, simple);
    tsSetDefaults(list.texts[1], -1, 1002, 3, found);
    list.count = 2;
    list.counter = kTsFirstCounter;
    for (int32_t f = 1; f <= Head.formCount; ++f)
        if (tsNewDefaultSheet(f, -1)) ParSet(list.texts[static_cast<size_t>(list.count - 1)], "ts_name", "Table");
    // The columns a user widens after the first look at the client list:
    // the names, contacts and addresses the demo's clients have shown whole
    // (the default width cuts them); the notes take the rest.
    struct Width {
        const char* field;
        int32_t twips;
    };
    constexpr Width kClientWidths[] = {{"Name", 2600}, {"Contact person", 2200}, {"E-mail", 3200}};
    const FormRec& clients = FormsTable[1];
    for (int32_t s = 0; s < list.count; ++s) {
        std::string& sheet = list.texts[static_cast<size_t>(s)];
        if (ParGetNum(sheet, "ts_form_id") != clients.id) continue;
        for (const Width& w : kClientWidths)
            for (const ElementRec& el : clients.elements)
                if (el.name == w.field) ParSet(sheet, tsColKey("ts_col_width", el.id), std::to_string(w.twips));
    }
    neSaveForms();
#endif
}

// Gives folderId the sheet its first record of form formId gives a folder
// in the program.
void giveFolderSheet(int32_t folderId, int32_t formId) {
    FolderRec folder;
    neLoadFolder(folderId, folder, false, true);
    adChooseFolderSheet(folder, formId);
    neSaveFolder(folderId, folder, false);
}

// Flags are stored as the program stores a ticked box ("1", and nothing
// when clear); the list shows them as Yes and No.
constexpr const char* kTicked = "1";
constexpr const char* kClear = "";
constexpr const char* kFlagFormat = "bool Yes/No";

// The sub-kinds ("ttype") of a text field holding a date or a number.
constexpr int16_t kDateText = 3;
constexpr int16_t kNumberText = 5;

// The clients' export templates: an HTML table (kind 0) and a text list
// (kind 2), with the settings a new template of the kind gets.
void addClientTemplates(FormRec& form) {
    TextOutTemplate table;
    table.name = "Client table";
    table.kind = 0;
    ParSet(table.settings, "wordcreate", "1");
    ParSet(table.settings, "brreturn", "1");
    ParSet(table.settings, "ext", "html");
    ParSet(table.settings, "brtext", "<BR>");
    ParSet(table.settings, "htmlrep", "1");
    table.parts[0] =
        "<html><head><title>Clients</title></head><body>\r\n<h1>Clients</h1>\r\n"
        "<table border=\"1\" cellpadding=\"4\" cellspacing=\"0\">\r\n"
        "<tr><th>Name</th><th>Contact person</th><th>E-mail</th><th>Country</th></tr>\r\n";
    table.parts[1] = "<tr><td>[Name]</td><td>[Contact person]</td><td>[E-mail]</td><td>[Country]</td></tr>\r\n";
    table.parts[2] = "</table>\r\n</body></html>\r\n";
    TextOutTemplate list;
    list.name = "Client list";
    list.kind = 2;
    ParSet(list.settings, "wordcreate", "1");
    ParSet(list.settings, "ext", "txt");
    list.parts[0] = "Clients[BR][BR]";
    list.parts[1] = "[Name], [Contact person], [Country][BR]";
    for (TextOutTemplate* t : {&table, &list}) {
        t->number = form.nextTemplateNumber++;
        form.templates.resize(static_cast<size_t>(form.templateCount));
        form.templates.push_back(*t);
        ++form.templateCount;
    }
}

// A chart folder under the orders: the pages to translate per source
// language, the open orders beside the done ones, as a bar chart with a
// legend. It starts from the settings the chart designer gives a new chart.
void addPagesChart(int32_t parentId, int32_t formPos, int32_t openId, int32_t doneId) {
#ifdef KZM_MKDATA_CHARTS
    const int32_t id = addFolder(parentId, "Pages by language");
    FolderRec folder;
    neLoadFolder(id, folder, false, true);
    std::string& def = folder.props;
    cdWriteNewChartDefaults(def);
    const FormRec& form = FormsTable[static_cast<size_t>(formPos)];
    const std::string formId = std::to_string(form.id);
    const std::string language = std::to_string(form.elements[2].id);
    const std::string pages = std::to_string(form.elements[4].id);
    const std::pair<std::string, int32_t> sets[] = {{"Open", openId}, {"Done", doneId}};
    for (size_t i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i);
        ParSet(def, "cd_ds_name" + n, sets[i].first);
        ParSet(def, "cd_ds_src" + n, "9 F " + std::to_string(sets[i].second));
        ParSet(def, "cd_ds_form" + n, formId);
        ParSet(def, "cd_ds_arg" + n, language);
        ParSet(def, "cd_ds_val" + n, pages);
        ParSet(def, "cd_ds_op" + n, "0");
    }
    ParSet(def, "cd_ds_n", "2");
    ParSet(def, "cd_type", "0");
    ParSet(def, "cd_legend", "1");
    ParSet(def, "root_content_type", "4");
    neSaveFolder(id, folder, false);
#else
    (void)parentId, (void)formPos, (void)openId, (void)doneId;
#endif
}

// The bureau's logo: two speech bubbles, one over the other, on a round
// blue badge, on the form's white.
QImage bureauLogo() {
    QImage img(72, 72, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 70, 150));
    p.drawEllipse(6, 6, 60, 60);
    const auto bubble = [&p](QColor fill, int x, int y, bool tailLeft) {
        p.setBrush(fill);
        p.drawRoundedRect(x, y, 30, 20, 6, 6);
        const int tx = tailLeft ? x + 6 : x + 24;
        const QPoint tail[] = {QPoint(tx - 4, y + 18), QPoint(tx + 4, y + 18),
                               QPoint(tailLeft ? tx - 6 : tx + 6, y + 27)};
        p.drawPolygon(tail, 3);
    };
    bubble(QColor(255, 255, 255), 15, 18, true);
    bubble(QColor(250, 190, 60), 25, 31, false);
    p.end();
    return img;
}

// The orders show the bureau's logo in a frame: the logo goes into the
// picture library as a user adds one, the picture element shows it, and the
// frame (drawn over the picture, clear inside) lies round it. False when
// the picture could not be stored.
constexpr const char* kLogoCode = "bureau_logo";
constexpr int32_t kLogoTwips = 1080;  // the picture's 72 pixels
constexpr int32_t kLogoMargin = 60;

bool giveLogoItsFrame(FormRec& form, size_t frameAt, size_t logoAt) {
    const QString file = suSessionTempFolder() + QStringLiteral("bureau_logo.png");
    if (!bureauLogo().save(file, "PNG")) return false;
    glAddPictureEl(file, kLogoCode, "Bureau logo");
    QFile::remove(file);
    if (nePictureIdByName(kLogoCode, -1) <= 0) return false;
    ElementRec& frame = form.elements[frameAt];
    ElementRec& logo = form.elements[logoAt];
    ParSet(logo.props, "stim_pic", kLogoCode);
    logo.width = logo.height = kLogoTwips;
    frame.width = frame.height = kLogoTwips + 2 * kLogoMargin;
    frame.transparent = -1;
    return true;
}

// After the layout: the logo inside its frame (the layout set them side by
// side in one row, the frame first).
void putLogoInFrame(FormRec& form, size_t frameAt, size_t logoAt) {
    const ElementRec& frame = form.elements[frameAt];
    ElementRec& logo = form.elements[logoAt];
    logo.left = frame.left + kLogoMargin;
    logo.top = frame.top + kLogoMargin;
}

}  // namespace

// One print template per form, named after it and used by default: the
// record area laid out like the form, every element below the one before
// it, and a page footer showing "page n of m".
void addFormReports(std::initializer_list<int32_t> formPositions) {
#ifdef KZM_MKDATA_REPORTS
    for (const int32_t pos : formPositions) {
        const FormRec& form = FormsTable[static_cast<size_t>(pos)];
        const int32_t r = repNewFormReport(form.id, form.name);
        ReportTemplate& report = ReportTemplateList.items[static_cast<size_t>(r)];
        ParSet(report.props, "use_by_default", "1");
        const auto areaOf = [&report](int slot) -> ReportArea& {
            const int32_t id = report.areaIds[static_cast<size_t>(slot)];
            return ReportAreaList.items[static_cast<size_t>(repAreaIndex(id).value_or(0))];
        };
        repAreaFromForm(pos, areaOf(kRepSlotRecord), -1);
        ReportArea& footer = areaOf(kRepSlotPageFooter);
        repNewItem(footer, footer.itemCount);
        ReportItem& pageItem = footer.items[static_cast<size_t>(footer.itemCount)];
        ++footer.itemCount;
        pageItem.kind = kRepItemSpecial;
        pageItem.x = 0;
        pageItem.y = 100;
        pageItem.width = 3000;
        pageItem.height = 300;
        ParSet(pageItem.props, "spec", "1");
    }
#else
    (void)formPositions;
#endif
}

bool makeDemoDatabase(const QString& path) {
    if (!createDatabase(path)) return false;
    // The demo stands for a database made by an older version: its texts
    // are single bytes in the code page (no UTF-8 mark in its head).
    neUnmarkUnicode(Head);
    neApplyTextStorage(Head);
    // A small translation bureau: clients, translators and their orders.
    FormsTable[1].name = "Clients";
    FormsTable[1].elements[0].name = "Name";
    int16_t clients = 0;
    const auto addEl = [](int16_t index, int16_t kind, const std::string& name,
                          const std::string& items = {}) {
        FormRec& form = FormsTable[static_cast<size_t>(index) + 1];
        const auto p = form.elementCount;
        neInitNewElement(index, p, kind);
        form.elementCount = static_cast<int16_t>(p + 1);
        ElementRec& el = form.elements[static_cast<size_t>(p)];
        el.name = name;
        stackElement(form, p);
        if (!items.empty()) ParSet(el.props, "liststr", items);
    };
    addEl(clients, 2, "Contact person");
    addEl(clients, 3, "E-mail");
    addEl(clients, 4, "Country", "Germany\r\nFrance\r\nSpain\r\nItaly\r\nUnited Kingdom");
    addEl(clients, 5, "Regular client");
    addEl(clients, 6, "Notes");
    neSaveForms();

    const int32_t translators = addForm(
        "Translators", {{2, "Name", {}},
                        {7, "Languages", "English\r\nGerman\r\nFrench\r\nSpanish\r\nItalian"},
                        {2, "Rate per page", {}},
                        {5, "Available", {}},
                        {0, "Photo", {}},
                        {13, "CV", {}}});
    const int32_t orders = addForm(
        "Orders", {{2, "Order", {}},
                   {1, "Translation order", {}},
                   {4, "Source language", "English\r\nGerman\r\nFrench\r\nSpanish\r\nItalian"},
                   {4, "Target language", "English\r\nGerman\r\nFrench\r\nSpanish\r\nItalian"},
                   {2, "Pages", {}},
                   {2, "Deadline", {}},
                   {6, "Comments", {}},
                   {8, "Done", {}},
                   {10, "Status text", {}},
                   {11, "Frame", {}},
                   {12, "Logo", {}},
                   {9, "Translators", {}}});

    // The orders' grid of translators lists records of the Translators form
    // with the sheet the designer gives a new grid: the icon and title
    // columns under a heading, in the standard colours.
    // (The grid is the orders' last element; the layout appends captions.)
    const auto gridAt = static_cast<size_t>(FormsTable[static_cast<size_t>(orders)].elementCount - 1);
    {
        const int32_t translatorsForm = FormsTable[static_cast<size_t>(translators)].id;
        ElementRec& grid = FormsTable[static_cast<size_t>(orders)].elements[gridAt];
#ifdef KZM_MKDATA_SHEETS
        std::string sheetName = "Translators";
        tsSetDefaults(grid.props, translatorsForm, 0, 1, sheetName);
#endif
        ParSet(grid.props, "ts_form_id", std::to_string(translatorsForm));
        ParSet(grid.props, "rel_rectype", std::to_string(translatorsForm));
        ParSet(grid.props, "onevent_use3", "2");
    }
    // Numbers, money and dates as the designer makes them: a number or date
    // text field (its "ttype"; numbers right-aligned). The numbers have a
    // format for showing them; the date shows as the user's short date,
    // which calendars and searches read back as a date.
    {
        struct Typed {
            int32_t formPos;
            size_t element;
            int16_t ttype;
            const char* format;
        };
        // Thousands are grouped with a comma, as the messages asking for
        // a number write them ("1,250.75").
        const Typed typed[] = {{translators, 2, kNumberText, "math #,##0.00 \u20ac"},
                               {orders, 4, kNumberText, "math #,##0"},
                               {orders, 5, kDateText, ""}};
        for (const Typed& t : typed) {
            ElementRec& el = FormsTable[static_cast<size_t>(t.formPos)].elements[t.element];
            ParSet(el.props, "ttype", std::to_string(t.ttype));
            if (*t.format) ParSet(el.props, "tformat", codecFromQString(QString::fromUtf8(t.format)));
            if (t.ttype == kNumberText) el.alignment = 1;
        }
    }
    // The e-mail is a mail link field: a click writes a mail to the address.
    ParSet(FormsTable[1].elements[2].props, "doing", "0");
    ParSet(FormsTable[1].elements[4].props, "tformat", kFlagFormat);
    ParSet(FormsTable[static_cast<size_t>(translators)].elements[3].props, "tformat", kFlagFormat);
    // The orders' frame (element 9) and logo (element 10).
    constexpr size_t kFrameAt = 9, kLogoAt = 10;
    if (!giveLogoItsFrame(FormsTable[static_cast<size_t>(orders)], kFrameAt, kLogoAt)) return false;
    for (const int32_t pos : {1, translators, orders}) layOutForm(pos);
    putLogoInFrame(FormsTable[static_cast<size_t>(orders)], kFrameAt, kLogoAt);
    // The compact rich-text bar: it fits above the translators' CV, which
    // the layout leaves room for.
    ParSet(Head.props, "rtfbox_butt", "1");
    // The tool bar's one button shows what a button does; its message has
    // no title of its own, so its box is titled as the program's are.
    Head.toolbar.count = 1;
    Head.toolbar.buttons[0] = ToolbarButton{};
    Head.toolbar.buttons[0].caption = "Show Message";
    Head.toolbar.buttons[0].tip = "Shows a message: what a tool bar button does";
    Head.toolbar.buttons[0].action =
        neActionLine("show", "This button runs one action: it shows this message. Make buttons of your own with "
                             "Tools > Edit the toolbar...");
    neSaveHead(Head);
    addClientTemplates(FormsTable[1]);
    neSaveForms();
    addTableSheets();

    // The first folder of the new database holds the clients: the demo
    // opens on them.
    const int32_t clientsFolder = renameFolder(kFirstFolderId, "Clients");
    const int32_t translatorsFolder = addFolder(kMainFolderId, "Translators");
    const int32_t ordersFolder = addFolder(kMainFolderId, "Orders");
    // The Recycle Bin goes below the bureau's folders.
    {
        FolderRec main;
        neLoadFolder(kMainFolderId, main, false, true);
        const auto first = main.subfolderIds.begin();
        const auto last = first + main.subfolderCount;
        const auto bin = std::find(first, last, Head.recycleBinId);
        if (bin != last) {
            std::rotate(bin, bin + 1, last);
            neSaveFolder(kMainFolderId, main, false);
        }
    }
    const int32_t openOrders = addFolder(ordersFolder, "Open");
    const int32_t doneOrders = addFolder(ordersFolder, "Done");

    addRecord(clientsFolder, 1, {{0, "Nordlicht GmbH"}, {1, "Anna Weber"},
                                 {2, "office@nordlicht.example"}, {3, "Germany"},
                                 {4, kTicked}, {5, "Technical manuals, every month."}});
    addRecord(clientsFolder, 1, {{0, "Atelier Lumière"}, {1, "Claire Martin"},
                                 {2, "claire@lumiere.example"}, {3, "France"},
                                 {4, kClear}, {5, "Catalogues for two fairs a year."}});
    addRecord(clientsFolder, 1, {{0, "Sol y Mar S.L."}, {1, "Javier Ruiz"},
                                 {2, "javier@solymar.example"}, {3, "Spain"},
                                 {4, kTicked}, {5, ""}});
    addRecord(translatorsFolder, translators,
              {{0, "Maria Rossi"}, {1, "Italian\r\nEnglish"}, {2, "18"}, {3, kTicked}});
    addRecord(translatorsFolder, translators,
              {{0, "Peter Schulz"}, {1, "German\r\nEnglish\r\nFrench"}, {2, "21"}, {3, kTicked}});
    addRecord(translatorsFolder, translators,
              {{0, "Lucía Gómez"}, {1, "Spanish\r\nEnglish"}, {2, "17"}, {3, kClear}});
    addRecord(openOrders, orders, {{0, "2026-041"}, {2, "German"}, {3, "English"},
                                   {4, "35"}, {5, "2026-12-18"},
                                   {6, "Operating manual, chapters 1 to 4."}});
    addRecord(openOrders, orders, {{0, "2026-042"}, {2, "French"}, {3, "German"},
                                   {4, "12"}, {5, "2026-12-21"}, {6, ""}});
    addRecord(doneOrders, orders, {{0, "2026-038"}, {2, "Spanish"}, {3, "English"},
                                   {4, "8"}, {5, "2026-11-30"}, {6, "Delivered on time."}});
    // The orders' Done button moves the order it shows into the Done folder
    // (the action "moverec": the folder, then the record set "1", the
    // record the form shows).
    {
        const char sep = '\x08';
        const std::string moveToDone = std::string(1, sep) + "ACTmoverec" + sep + std::to_string(doneOrders) + sep +
                                       "1" + sep + sep;
        ElementRec& done = FormsTable[static_cast<size_t>(orders)].elements[7];
        ParSet(done.props, "action", moveToDone);
        neSaveForms();
    }
    // The grid links translators from their folder, and a translator made
    // from the grid goes there too (the grid's folder button sets both).
    {
        ElementRec& grid = FormsTable[static_cast<size_t>(orders)].elements[gridAt];
        ParSet(grid.props, "rel_root", std::to_string(translatorsFolder));
        ParSet(grid.props, "inputrec_rootid", std::to_string(translatorsFolder));
        neSaveForms();
    }
    giveFolderSheet(clientsFolder, FormsTable[1].id);
    giveFolderSheet(translatorsFolder, FormsTable[static_cast<size_t>(translators)].id);
    giveFolderSheet(openOrders, FormsTable[static_cast<size_t>(orders)].id);
    giveFolderSheet(doneOrders, FormsTable[static_cast<size_t>(orders)].id);
    addPagesChart(ordersFolder, orders, openOrders, doneOrders);
    addFormReports({1, translators, orders});
    return closeGenerated();
}

}  // namespace starter
