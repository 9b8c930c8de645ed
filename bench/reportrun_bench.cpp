// Speed of a whole print run on a generated database: n records (20,000) of
// one form with a title, a group word, three numbers and a date, and a
// grouped, sorted report of eleven items (four data fields, two formulas,
// a wrapped text of 500 characters, three special values and the group
// header) with a group total, measured on the PDF printer surface.
//
// PB1: collection, form selection, preparation with the sort, value texts
// and pagination. PB2: drawing the first 500 pages into a PDF file. The
// baseline in the same run: a plain loop that loads the same records and
// reads the same field values. The ratios to the baseline (PB1 at most 20,
// PB2 at most 15 seconds) and the memory of the value texts are printed,
// and the resident memory before the job and after it with the window
// closed (goal: at most 1.5 times plus 100 MB).
//
// Options:
//   --n=N     records (20000)
//   --small   the test suite's run: 300 records, checks the run's results
//             (every record selected, in group order, paginated, a page
//             drawn), times nothing (exit status 1 on a mismatch)
#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/memtrim.h"
#include "core/partext.h"
#include "formula/compiler.h"
#include "formula/mathcatalog.h"
#include "persist/access.h"
#include "persist/lookups.h"
#include "records/recaccess.h"
#include "persist/mathvalue.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/storelib.h"
#include "records/fieldvalues.h"
#include "records/install.h"
#include "reports/install.h"
#include "reports/repmodel.h"
#include "reports/reppages.h"
#include "reports/repprint.h"
#include "reports/repvalues.h"
#include "testpaths.h"
#include "ui/drawsurface.h"
#include "benchstore.h"

namespace {

constexpr int32_t kForm = 2;
constexpr int kFields = 6;  // 1 title, 2 group, 3..5 numbers, 6 date
int32_t gFolder = 0;
std::vector<int32_t> gIds;

using benchdb::Bytes;

const StrovaneApi& api() { return *strovaneApi(); }
int32_t createEl(const std::string& content) { return benchdb::createEl(api(), content); }
void writeEl(int32_t id, const std::string& content) { benchdb::writeEl(api(), id, content); }

std::string fieldValue(int32_t i, int f) {
    switch (f) {
    case 1: return "Record " + std::to_string(i);
    case 2: return "Group " + std::to_string((i * 37) % 50);
    case 3: return std::to_string((i * 7919) % 1000);
    case 4: return std::to_string(i % 97) + ".25";
    case 5: return std::to_string((i * 13) % 500);
    default: return "2024-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 10);
    }
}

void buildModel() {
    Head.formCount = 1;
    FormRec& f = FormsTable[1];
    f = FormRec{};
    f.id = kForm;
    f.name = "Item";
    const char* names[kFields] = {"Title", "Group", "Qty", "Price", "Pages", "Date"};
    const char* types[kFields] = {"0", "0", "5", "5", "5", "3"};
    for (int k = 1; k <= kFields; ++k) {
        ElementRec e;
        e.id = k;
        e.kind = ekText;
        e.name = names[k - 1];
        ParSet(e.props, "ttype", types[k - 1]);
        f.elements.push_back(e);
    }
    f.elementCount = kFields;
    f.titleElementId = 1;
    lookupHooks().databaseReady = [] { return true; };
    lookupHooks().folderAccess = [](int32_t) -> int16_t { return 3; };
    adInstallHooks();
    // One user of a group with full rights, logged in.
    GroupRec admins;
    admins.id = 1;
    admins.name = "Admins";
    admins.access = kAccessFull;
    GroupList.items = {admins};
    GroupList.count = 1;
    UserRec user;
    user.id = 1;
    user.groupId = 1;
    user.login = "bench";
    user.active = 1;
    UserList.items = {user};
    UserList.count = 1;
    neUpdateUserGroupIndexes();
    CurrentUserIndex = 0;
    CurrentGroupIndex = UserList.items[0].groupIndex;
    adClearAccessCache();
}

bool buildData(const std::string& path, int32_t n) {
    if (!strovaneApi()) return false;
    api().ffCreate(path.c_str());
    int32_t w0 = 200, w1 = 101, w2 = 7, w3 = 123;
    api().ffWriteHeadBytes(&w0, &w1, &w2, &w3);
    createEl(std::string(4, '\0'));
    api().ffBatchBegin();
    gFolder = createEl(Bytes{}.i4(0x60000001).i4(0).b);
    gIds.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = createEl(std::string(4, '\0'));
        Bytes b;
        b.i4(kTypeRecord).i4(id).i4(kForm).i4(gFolder).i2(kFields);
        std::string texts;
        std::vector<int32_t> ends;
        for (int f = 1; f <= kFields; ++f) {
            b.i4(f);
            texts += fieldValue(i, f);
            ends.push_back(static_cast<int32_t>(texts.size()));
        }
        for (int32_t e : ends) b.i4(e);
        b.b += texts;
        writeEl(id, b.b);
        gIds.push_back(id);
    }
    Bytes folder;
    folder.i4(kTypeFolder).str("").i4(0xF0F0F0).str("<ico>root").i4(gFolder);
    folder.str("Items").i4(gFolder);
    folder.i4(n).i4(0).i4(-1).i4(-2);
    for (int32_t id : gIds) folder.i4(id);
    writeEl(gFolder, folder.b);
    api().ffBatchEnd();
    buildModel();
    return true;
}

ReportItem& addItem(ReportArea& area, int16_t kind, int32_t x, int32_t y, int32_t w,
                    const std::vector<std::pair<std::string, std::string>>& keys) {
    repNewItem(area, area.itemCount);
    ReportItem& item = area.items[static_cast<size_t>(area.itemCount++)];
    item.kind = kind;
    item.x = x;
    item.y = y;
    item.width = w;
    item.height = 300;
    for (const auto& [k, v] : keys) ParSet(item.props, k, v);
    return item;
}

std::string formula(const std::string& text) {
    CompiledFormula compiled;
    ccCompile(text, compiled);
    return neMakeMathValue(text, compiled);
}

// The report: grouped by the group word, sorted by it, eleven items.
int32_t buildReport() {
    repResetModel();
    const int32_t r = repNewFormReport(kForm, "Bench");
    ReportTemplate& report = ReportTemplateList.items[static_cast<size_t>(r)];
    ParSet(report.props, "group_by", "2");
    ParSet(report.props, "sort_on", "1");
    ParSet(report.props, "sort", std::to_string(kForm) + ";2;0;");
    const auto area = [&report](int slot) -> ReportArea& {
        return ReportAreaList.items[static_cast<size_t>(*repAreaIndex(report.areaIds[static_cast<size_t>(slot)]))];
    };
    ReportArea& records = area(kRepSlotRecord);
    addItem(records, kRepItemData, 0, 200, 3000, {{"field", "2"}});  // group header band
    ParSet(report.props, "group_line0", "450");
    ParSet(report.props, "group_line1", "1800");
    addItem(records, kRepItemData, 0, 500, 2000, {{"field", "1"}});
    addItem(records, kRepItemData, 2100, 500, 1000, {{"field", "3"}});
    addItem(records, kRepItemData, 3200, 500, 1000, {{"field", "4"}});
    addItem(records, kRepItemData, 4300, 500, 1500, {{"field", "6"}});
    addItem(records, kRepItemFormula, 5900, 500, 1000, {}).text2 = formula("field(3)*2+field(5)");
    addItem(records, kRepItemSpecial, 7000, 500, 1000, {{"spec", "9"}});
    std::string words;
    while (words.size() < 500) words += "wrapped words of a longer note ";
    words.resize(500);
    addItem(records, kRepItemText, 0, 850, 9000, {{"text", words}, {"vary", "1"}});
    addItem(records, kRepItemFormula, 8000, 1900, 1000, {}).text2 = formula("groupagg(5, 0)");
    addItem(area(kRepSlotPageFooter), kRepItemSpecial, 0, 100, 3000, {{"spec", "1"}});
    addItem(area(kRepSlotSummary), kRepItemSpecial, 0, 100, 3000, {{"spec", "7"}});
    return r;
}

double secondsOf(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The baseline: the same records loaded and the same fields read.
size_t baseline() {
    size_t bytes = 0;
    for (int32_t id : gIds) {
        RecordRec r;
        neLoadAdRec(id, r, false, false);
        for (int f = 1; f <= kFields; ++f) bytes += adGetFieldValue(r, f, 0, 0, "").size();
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    bool small = false;
    int32_t n = 20000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--small") == 0) small = true;
        if (std::strncmp(argv[i], "--n=", 4) == 0) n = std::atoi(argv[i] + 4);
    }
    if (small) n = 300;
    QFile catalog(QString::fromStdString(kzmtest::sourceData() + "/math.dat"));
    if (!catalog.open(QIODevice::ReadOnly) || !ccReadCatalog(catalog.readAll().toStdString(), MathCatalog)) {
        std::fprintf(stderr, "the function catalog cannot be read (set KZM_SOURCE_DIR)\n");
        return 1;
    }
    QTemporaryDir dir;
    if (!dir.isValid() || !buildData((dir.path() + "/bench.db").toStdString(), n)) {
        std::fprintf(stderr, "no store library or temporary folder\n");
        return 1;
    }
    repInstallHooks();
    const int32_t report = buildReport();
    // The resident memory before the job, and after it with the window
    // closed as the print window ends a job (repEndPrintJob).
    coReleaseJobMemory();
    const long long beforeJob = coResidentBytes();
    VarFrame vars;
    RecordRec caller;
    repSetRunSource(vars, caller);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("run.pdf"));
    PrinterSurface paper(printer);
    const auto pageHeight = static_cast<int32_t>(paper.Height());

    const double base = secondsOf([] { (void)baseline(); });
    double stages[4] = {0, 0, 0, 0};
    const double pb1 = secondsOf([&] {
        stages[0] = secondsOf([] {
            repClearCollection();
            for (int32_t id : gIds) repCollectRecord(id);
            repSelectForm(kForm);
        });
        stages[1] = secondsOf([&] { repPreparePrint(report); });
        stages[2] = secondsOf([] { repPrepareValues(false); });
        stages[3] = secondsOf([&] { PaginateReport(paper, pageHeight); });
    });
    const PrintState& s = repPrintState();
    const int32_t pages = std::min<int32_t>(s.PageCount, small ? 2 : 500);
    const double pb2 = secondsOf([&] {
        for (int32_t page = 0; page < pages; ++page) {
            if (page > 0) paper.NewPage();
            DrawReportPage(paper, page, true, pageHeight);
        }
        paper.EndDoc();
    });
    size_t valueBytes = 0;
    for (const auto& texts : s.RecordValues)
        for (const std::string& t : texts) valueBytes += t.capacity() + sizeof(std::string);

    // The results: every record selected, sorted by its group word, pages.
    bool ok = s.SelectedCount == n && s.PageCount > 0 && pages > 0;
    RecordRec previous;
    std::string last;
    for (int32_t i = 0; i < s.SelectedCount && ok; ++i) {
        RecordRec r;
        neLoadAdRec(s.SelectedIds[static_cast<size_t>(i)], r, false, false);
        const std::string word = adGetFieldValue(r, 2, 0, 0, "");
        if (word < last) ok = false;
        last = word;
    }
    const int32_t selected = s.SelectedCount, pageCount = s.PageCount;
    repEndPrintJob();
    const long long afterJob = coResidentBytes();
    if (small) {
        std::printf("records %d, pages %d, results %s\n", selected, pageCount, ok ? "as expected" : "WRONG");
        return ok ? 0 : 1;
    }
    std::printf("records %d  pages %d  baseline %.3f s\n", selected, pageCount, base);
    std::printf("PB1 collection to pagination  %.3f s  ratio %.1f (goal at most 20)\n", pb1, base > 0 ? pb1 / base : 0);
    std::printf("    collection %.3f s, preparation and sort %.3f s, value texts %.3f s, pagination %.3f s\n",
                stages[0], stages[1], stages[2], stages[3]);
    std::printf("PB2 %d pages into a PDF        %.3f s  ratio %.1f to the baseline, %.2f to PB1 (goal at most 15 s)\n",
                pages, pb2, base > 0 ? pb2 / base : 0, pb1 > 0 ? pb2 / pb1 : 0);
    std::printf("value texts in memory: %.1f MB\n", static_cast<double>(valueBytes) / 1e6);
    const double mb = 1024.0 * 1024.0;
    std::printf("resident memory: before the job %.0f MB, after it with the window closed %.0f MB (after / before "
                "%.2f; goal: at most 1.5 times plus 100 MB)\n",
                static_cast<double>(beforeJob) / mb, static_cast<double>(afterJob) / mb,
                static_cast<double>(afterJob) / static_cast<double>(std::max(beforeJob, 1LL)));
    return ok ? 0 : 1;
}
