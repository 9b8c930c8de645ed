// The demo database: a small translation bureau with its clients,
// translators and orders, made like a database a user built in the
// program: the built-in table sheets and a sheet per form, and each folder
// showing its records in the sheet of their form.
#include <QFile>

#include <string>

#include "core/partext.h"
#include "persist/dbclose.h"
#include "persist/dbcreate.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/model.h"
#include "persist/newobjects.h"
#include "records/recadd.h"
#ifdef KZM_MKDATA_SHEETS
#include "sheets/tablesheet.h"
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

}  // namespace

bool makeDemoDatabase(const QString& path) {
    if (!createDatabase(path)) return false;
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
    // (the grid takes the icon and title columns of a sheet without any).
    {
        const std::string translatorsForm = std::to_string(FormsTable[static_cast<size_t>(translators)].id);
        FormRec& form = FormsTable[static_cast<size_t>(orders)];
        ElementRec& grid = form.elements[static_cast<size_t>(form.elementCount - 1)];
        ParSet(grid.props, "ts_form_id", translatorsForm);
        ParSet(grid.props, "rel_rectype", translatorsForm);
    }
    addTableSheets();


    const int32_t clientsFolder = addFolder(kMainFolderId, "Clients");
    const int32_t translatorsFolder = addFolder(kMainFolderId, "Translators");
    const int32_t ordersFolder = addFolder(kMainFolderId, "Orders");
    const int32_t openOrders = addFolder(ordersFolder, "Open");
    const int32_t doneOrders = addFolder(ordersFolder, "Done");

    addRecord(clientsFolder, 1, {{0, "Nordlicht GmbH"}, {1, "Anna Weber"},
                                 {2, "office@nordlicht.example"}, {3, "Germany"},
                                 {4, "True"}, {5, "Technical manuals, every month."}});
    addRecord(clientsFolder, 1, {{0, "Atelier Lumière"}, {1, "Claire Martin"},
                                 {2, "claire@lumiere.example"}, {3, "France"},
                                 {4, "False"}, {5, "Catalogues for two fairs a year."}});
    addRecord(clientsFolder, 1, {{0, "Sol y Mar S.L."}, {1, "Javier Ruiz"},
                                 {2, "javier@solymar.example"}, {3, "Spain"},
                                 {4, "True"}, {5, ""}});
    addRecord(translatorsFolder, translators,
              {{0, "Maria Rossi"}, {1, "Italian\r\nEnglish"}, {2, "18"}, {3, "True"}});
    addRecord(translatorsFolder, translators,
              {{0, "Peter Schulz"}, {1, "German\r\nEnglish\r\nFrench"}, {2, "21"}, {3, "True"}});
    addRecord(translatorsFolder, translators,
              {{0, "Lucía Gómez"}, {1, "Spanish\r\nEnglish"}, {2, "17"}, {3, "False"}});
    addRecord(openOrders, orders, {{0, "2026-041"}, {2, "German"}, {3, "English"},
                                   {4, "35"}, {5, "2026-12-18"},
                                   {6, "Operating manual, chapters 1 to 4."}});
    addRecord(openOrders, orders, {{0, "2026-042"}, {2, "French"}, {3, "German"},
                                   {4, "12"}, {5, "2026-12-21"}, {6, ""}});
    addRecord(doneOrders, orders, {{0, "2026-038"}, {2, "Spanish"}, {3, "English"},
                                   {4, "8"}, {5, "2026-11-30"}, {6, "Delivered on time."}});
    giveFolderSheet(clientsFolder, FormsTable[1].id);
    giveFolderSheet(translatorsFolder, FormsTable[static_cast<size_t>(translators)].id);
    giveFolderSheet(openOrders, FormsTable[static_cast<size_t>(orders)].id);
    giveFolderSheet(doneOrders, FormsTable[static_cast<size_t>(orders)].id);
    return neCloseDB();
}

}  // namespace starter
