// Expander benchmark, with Google Benchmark: a template of 20 bracket
// references (named fields with and without formats, a field by id, a
// formula, a variable, a nested "[[x]]") expanded for generated records,
// against a baseline in the same run that reads the same 20 values through
// the same services (field values, the precompiled formula, the variable,
// the formats) and concatenates them (goal: expansion at most 2 times the
// baseline).
//
// Then an export run: a kind-2 template over 50,000 generated records of ten
// fields into a file, against the same 50,000 expansions of its body part
// and one buffered write of the same bytes (goal 1.25).
//
// Then a mail of all records (kind 8) to a mail service that only keeps the
// mail: the body collected over 5,000 and over 50,000 records; the time per
// record may differ by at most 1.5 times (the body must not grow
// quadratically).
//
// Each runner keeps the least processor time of the thread over its three
// rounds (leasttime.h); the ratios are printed with their goals after the
// runs, one over its goal marked "OVER" (and the exit status 1).
//
// Options:
//   --n=N     expansions (100000)
//   --small   the test suite's run: 300 expansions checked against the
//             baseline's text, a kind-2 run of 300 records against its
//             expansions written at once, a kind-8 body of 300 records
//             against their bodies joined; each runner once on those
//             sizes, no time judged (exit status 1 on a mismatch)
// Google Benchmark's options (as --benchmark_filter) apply to the runners.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "actions/variables.h"
#include "core/mailhooks.h"
#include "core/partext.h"
#include "core/txtutil.h"
#include "export/expander.h"
#include "export/run.h"
#include "formula/compiler.h"
#include "formula/formatstring.h"
#include "formula/mathcatalog.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/model.h"
#include "persist/recvalues.h"
#include "records/calcfields.h"
#include "records/fieldvalues.h"
#include "records/install.h"
#include "leasttime.h"
#include "testpaths.h"

namespace {

constexpr int32_t kForm = 2;
constexpr int kFields = 8;  // ids 1..8: text fields f1..f8; 9 number "qty"; 10 "pointer"
constexpr int32_t kQty = 9, kPointer = 10;
constexpr int kRecords = 500;

const char* const kTemplate =
    "<tr><td>[f1]</td><td>[f2^text UCASE]</td><td>[f3]</td><td>[f4^text LEFT 3]</td>"
    "<td>[f5]</td><td>[f6]</td><td>[f7^text UCASE]</td><td>[f8]</td>"
    "<td>[qty^math #0.00]</td><td>[9#qty#]</td><td>[%2*3+1^math #0.0]</td><td>[$city]</td>"
    "<td>[[pointer]]</td><td>[f1^text LEFT 2]</td><td>[f2]</td><td>[f3^text UCASE]</td>"
    "<td>[f4]</td><td>[f5^text LEFT 4]</td><td>[f6^text UCASE]</td><td>[qty]</td></tr>";

ElementRec element(int32_t id, const std::string& name, const char* ttype) {
    ElementRec e;
    e.id = id;
    e.kind = ekText;
    e.name = name;
    ParSet(e.props, "ttype", ttype);
    return e;
}

void buildModel() {
    Head.formCount = 1;
    FormRec& f = FormsTable[1];
    f = FormRec{};
    f.id = kForm;
    f.name = "Item";
    for (int i = 1; i <= kFields; ++i) f.elements.push_back(element(i, "f" + std::to_string(i), "0"));
    f.elements.push_back(element(kQty, "qty", "5"));
    f.elements.push_back(element(kPointer, "pointer", "0"));
    f.elementCount = static_cast<int16_t>(f.elements.size());
    adInstallHooks();
    exInstallExpander();
}

std::vector<RecordRec> makeRecords() {
    std::vector<RecordRec> records(kRecords);
    for (int r = 0; r < kRecords; ++r) {
        RecordRec& rec = records[static_cast<size_t>(r)];
        rec.id = 100 + r;
        rec.formId = kForm;
        for (int i = 1; i <= kFields; ++i)
            adStoreData(rec, i, "value " + std::to_string(i) + " of record " + std::to_string(r), -2);
        adStoreData(rec, kQty, std::to_string(r % 97) + ".5", -2);
        adStoreData(rec, kPointer, "f" + std::to_string(1 + r % kFields), -2);
    }
    return records;
}

// The same 20 values read directly and concatenated.
std::string baseline(const RecordRec& rec, const VarFrame& vars, const CompiledFormula& formula) {
    const auto v = [&](int32_t id) { return adGetFieldValue(rec, id, 0, 0, std::string()); };
    const auto f = [&](int32_t id, const char* fmt) {
        return tfApplyFormat(adGetFieldValue(rec, id, 0, -1, std::string()), fmt);
    };
    const int32_t pointed = suFieldIdByName(1, adGetFieldValue(rec, kPointer, 0, 0, std::string()));
    std::string s = "<tr><td>" + v(1) + "</td><td>" + f(2, "text UCASE") + "</td><td>" + v(3) + "</td><td>" +
                    f(4, "text LEFT 3") + "</td><td>" + v(5) + "</td><td>" + v(6) + "</td><td>" +
                    f(7, "text UCASE") + "</td><td>" + v(8) + "</td><td>" + f(kQty, "math #0.00") + "</td><td>" +
                    v(kQty) + "</td><td>" + tfApplyFormat(ccCalcField(rec, -1, formula, vars), "math #0.0") +
                    "</td><td>" + bbGetVar(vars, "city") + "</td><td>" + v(pointed) + "</td><td>" +
                    f(1, "text LEFT 2") + "</td><td>" + v(2) + "</td><td>" + f(3, "text UCASE") + "</td><td>" +
                    v(4) + "</td><td>" + f(5, "text LEFT 4") + "</td><td>" + f(6, "text UCASE") + "</td><td>" +
                    v(kQty) + "</td></tr>";
    return s;
}

// The kind-2 run: its template, the records and where both ways write.
struct Kind2 {
    std::vector<RecordRec> many;
    TextOutTemplate t;
    VarFrame vars;
    QTemporaryDir dir;
    std::string path;
    QString basePath;
    ExpandOptions options;
};

void makeKind2(Kind2& k, int records) {
    k.many.resize(static_cast<size_t>(records));
    for (int r = 0; r < records; ++r) {
        RecordRec& rec = k.many[static_cast<size_t>(r)];
        rec.id = 1000 + r;
        rec.formId = kForm;
        for (int i = 1; i <= kFields; ++i) adStoreData(rec, i, "v" + std::to_string(i) + "-" + std::to_string(r), -2);
        adStoreData(rec, kQty, std::to_string(r % 97), -2);
        adStoreData(rec, kPointer, "p" + std::to_string(r), -2);
    }
    k.t.kind = 2;
    k.t.parts[1] = "[f1];[f2];[f3];[f4];[f5];[f6];[f7];[f8];[qty];[pointer][BR]";
    ParSet(k.t.settings, "ext", "txt");
    ParSet(k.t.settings, "noopen", "1");
    k.path = k.dir.path().toStdString() + "/run.txt";
    k.basePath = k.dir.path() + "/base.txt";
    k.options.relativeFolder = "run.files";
    k.options.outputFolder = k.dir.path().toStdString() + "/run.files";
    k.options.fileValues = false;
}

// The run into its file.
void kind2Run(Kind2& k) {
    std::vector<RecordRec> list = k.many;
    toRunTemplate(k.path, list, static_cast<int32_t>(k.many.size()), k.t, k.vars, false);
    k.options.settings = k.t.settings;  // as the run left them (htmlrep and brreturn empty)
}

// Its baseline: the body part expanded for every record and one write.
void kind2Baseline(Kind2& k) {
    std::vector<RecordRec> list = k.many;  // the run's copy of its list, too
    std::string out;
    for (const RecordRec& rec : list) out += toExpandText(k.t.parts[1], rec, k.vars, k.options);
    QFile f(k.basePath);
    if (f.open(QIODevice::WriteOnly)) f.write(out.data(), static_cast<qint64>(out.size()));
}

// Both ways wrote the same bytes.
bool kind2Same(const Kind2& k) {
    QFile a(QString::fromStdString(k.path)), b(k.basePath);
    const bool same = a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
    if (!same) std::fprintf(stderr, "the kind-2 run's file differs from its expansions written at once\n");
    return same;
}

std::vector<RecordRec> mailRecords(int n) {
    std::vector<RecordRec> list(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        RecordRec& rec = list[static_cast<size_t>(r)];
        rec.id = 1000 + r;
        rec.formId = kForm;
        for (int i = 1; i <= kFields; ++i) adStoreData(rec, i, "v" + std::to_string(i) + "-" + std::to_string(r), -2);
        adStoreData(rec, kQty, std::to_string(r % 97), -2);
    }
    return list;
}

// A kind-8 run over list into a mail service that keeps the one mail's body.
std::string mailBody(const std::vector<RecordRec>& records) {
    std::string body;
    mailHooks().prepare = [](std::string&) { return true; };
    mailHooks().send = [&body](const std::string&, const OutgoingMail& mail) { body = mail.body; };
    mailHooks().end = [](const std::string&) {};
    TextOutTemplate t;
    t.kind = 8;
    t.parts[0] = "list@example.test";
    t.parts[3] = "Head\r\n";
    t.parts[4] = "[f1];[f2];[f3];[f4];[f5];[f6];[f7];[f8];[qty][BR]";
    t.parts[5] = "End";
    ParSet(t.settings, "mail_send_via", "9");  // nothing to connect
    std::vector<RecordRec> list = records;
    toRunTemplate("", list, static_cast<int32_t>(records.size()), t, VarFrame{}, false);
    mailHooksReset();
    return body;
}

bool checkMailBody() {
    const std::vector<RecordRec> list = mailRecords(300);
    std::string expected = "Head\r\n";
    ExpandOptions options;
    for (const RecordRec& rec : list)
        expected += toExpandText("[f1];[f2];[f3];[f4];[f5];[f6];[f7];[f8];[qty][BR]", rec, VarFrame{}, options);
    expected += "End";
    const bool same = mailBody(list) == expected;
    if (!same) std::fprintf(stderr, "the kind-8 body differs from the joined record bodies\n");
    return same;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    long n = 100000;
    bool small = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--small") == 0) small = true;
        else if (i > 0 && std::strncmp(argv[i], "--n=", 4) == 0) n = std::atol(argv[i] + 4);
        else rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;
    if (small) n = 300;
    QFile file(QString::fromStdString(kzmtest::sourceData() + "/math.dat"));
    if (!file.open(QIODevice::ReadOnly) || !ccReadCatalog(file.readAll().toStdString(), MathCatalog)) {
        std::fprintf(stderr, "the function catalog could not be read\n");
        return 1;
    }
    buildModel();
    const std::vector<RecordRec> records = makeRecords();
    VarFrame vars;
    bbSetVar(vars, "city", "Oslo", true);
    CompiledFormula formula;
    if (ccCompile("2*3+1", formula).code != -1) return 1;
    const std::string text = kTemplate;
    const ExpandOptions options;

    for (long i = 0; i < std::min<long>(n, kRecords); ++i) {
        const RecordRec& rec = records[static_cast<size_t>(i)];
        const std::string a = toExpandText(text, rec, vars, options);
        const std::string b = baseline(rec, vars, formula);
        if (a != b) {
            std::fprintf(stderr, "record %d differs:\n  expanded %s\n  baseline %s\n", rec.id, a.c_str(), b.c_str());
            return 1;
        }
    }
    if (!checkMailBody()) return 1;

    const int rounds = small ? 1 : 3;
    const int runRecords = small ? 300 : 50000;
    const int mailFew = small ? 100 : 5000, mailMany = small ? 1000 : 50000;
    size_t sink = 0;
    leasttime::add("Expand/DirectReads", rounds, [&] {
        for (long i = 0; i < n; ++i) sink += baseline(records[static_cast<size_t>(i % kRecords)], vars, formula).size();
    });
    leasttime::add("Expand/Expander", rounds, [&] {
        for (long i = 0; i < n; ++i)
            sink += toExpandText(text, records[static_cast<size_t>(i % kRecords)], vars, options).size();
    });
    Kind2 kind2;
    makeKind2(kind2, runRecords);
    leasttime::add("Kind2/Run", rounds, [&] { kind2Run(kind2); });
    leasttime::add("Kind2/ExpansionsAndOneWrite", rounds, [&] { kind2Baseline(kind2); });
    const std::vector<RecordRec> few = mailRecords(mailFew), many = mailRecords(mailMany);
    leasttime::add("Mail/Few", rounds, [&] { sink += mailBody(few).size(); });
    leasttime::add("Mail/Many", rounds, [&] { sink += mailBody(many).size(); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchmark::DoNotOptimize(sink);

    // The results: the kind-2 run wrote what its baseline wrote.
    bool right = true;
    if (leasttime::ms("Kind2/Run") > 0 && leasttime::ms("Kind2/ExpansionsAndOneWrite") > 0) right = kind2Same(kind2);
    using leasttime::ms;
    std::printf("\nleast processor time of the thread over %d round(s)\n", rounds);
    std::printf("%ld expansions of 20 references: expander %.1f ms, direct reads %.1f ms\n", n, ms("Expand/Expander"),
                ms("Expand/DirectReads"));
    std::printf("kind-2 run over %d records: run %.1f ms, expansions and one write %.1f ms\n", runRecords,
                ms("Kind2/Run"), ms("Kind2/ExpansionsAndOneWrite"));
    std::printf("kind-8 mail body: %.2f us per record over %d, %.2f us over %d\n", ms("Mail/Few") * 1000 / mailFew,
                mailFew, ms("Mail/Many") * 1000 / mailMany, mailMany);
    bool within = true;
    within &= leasttime::judge("expander / direct reads", leasttime::ratio("Expand/Expander", "Expand/DirectReads"),
                               2.0, !small);
    within &= leasttime::judge("kind-2 run / expansions and one write",
                               leasttime::ratio("Kind2/Run", "Kind2/ExpansionsAndOneWrite"), 1.25, !small);
    const double perFew = ms("Mail/Few") / mailFew, perMany = ms("Mail/Many") / mailMany;
    within &= leasttime::judge("kind-8 body: time per record, many / few", perFew > 0 ? perMany / perFew : 0.0, 1.5,
                               !small);
    if (small) std::printf("export_bench --small: %ld expansions match the baseline; the kind-8 body and the kind-2 "
                           "file match theirs\n", std::min<long>(n, kRecords));
    return right && within ? 0 : 1;
}
