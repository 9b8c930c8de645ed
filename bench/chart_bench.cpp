// Speed of the chart engine, with Google Benchmark: making and painting a
// two-data-set bar chart of 20 arguments with a legend, and a 3-D pie of 12
// sectors, at 640 x 480 and 1600 x 1200, against two baselines in the same
// run: QPainter drawing as many rectangles and text runs on an image of that
// size, and the chart's own display list drawn with bare QPainter calls
// (each item's pen, brush or font set and its shape drawn; no shading,
// bevels or rotation). Then chart data gathering on a database of 100,000
// records of the benchmarks' form: three data sets (two sharing a source)
// over 500 distinct arguments, a day chart of 513 intervals, restarts from
// stages 4, 5 and 6, and drawing the gathered chart at 1600 x 1200 with a
// legend, against its display list drawn bare; the gathering's baseline is
// loading the same records once.
// Each runner keeps the least processor time of the thread over its rounds
// (leasttime.h); after the runs the program prints the ratios with their
// goals: the full gathering at most 2.5 times the load pass, a restart from
// stage 5 under 10 ms, the gathered chart's drawing at most 2 times its
// display list drawn bare (its time printed beside it), and whether the
// pictures at 1600 x 1200 stay under 30 ms. A ratio over its goal is marked
// "OVER"; the exit status says only whether the results were right.
// KZM_BENCH_SPLIT=1 also prints each picture's layout and paint, the
// gathering's stages, and a gathering into fresh memory.
// --small runs each once (10,000 records), checks the results and prints
// the ratios without judging them. Google Benchmark's options (as
// --benchmark_filter) apply to the runners.
#include <QDate>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "benchdb.h"
#include "leasttime.h"
#include "charts/chartdata.h"
#include "charts/chartdraw.h"
#include "charts/chartengine.h"
#include "charts/chartfonts.h"
#include "charts/chartnew.h"
#include "core/datetext.h"
#include "core/partext.h"
#include "persist/access.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/storelib.h"
#include "records/install.h"
#include "storefix.h"

namespace {

std::unique_ptr<ChChart> barChart(int w, int h) {
    ChartMain m;
    auto c = m.makeXYChart(w, h, kChDefaultBack, kChTransparent, 0);
    c->setPlotArea(50, 20, w - 180, h - 60, cdColor(0xF0F0F0), -1, kChTransparent, cdColor(0xC0C0C0), kChTransparent);
    ChLayer& l = c->addBarLayer(kChSide, 0);
    std::vector<double> a, b;
    std::vector<std::string> labels;
    for (int i = 0; i < 20; ++i) {
        a.push_back(10 + (i * 7) % 23);
        b.push_back(5 + (i * 11) % 19);
        labels.push_back("A" + std::to_string(i));
    }
    l.addDataSet(a, cdColor(0xCC6633), "First");
    l.addDataSet(b, cdColor(0x3366CC), "Second");
    c->xAxis().setLabels(labels);
    std::string def;
    ParSet(def, "cd_legend_border", "1");
    cdAddLegend(*c, def, w - 120, 20);
    return c;
}

std::unique_ptr<ChChart> pieChart(int w, int h) {
    ChartMain m;
    auto p = m.makePieChart(w, h, kChDefaultBack, kChTransparent, 0);
    std::vector<double> v;
    std::vector<std::string> labels;
    for (int i = 0; i < 12; ++i) {
        v.push_back(3 + i % 5);
        labels.push_back("Sector " + std::to_string(i));
    }
    const double r = std::min(w, h) * 0.3;
    p->setPieSize(w / 2.0, h / 2.0, r);
    p->set3D(std::min(w, h) / 30.0, 45);
    p->setData(v, labels);
    p->setLabelPos(r / 9 + 8, -1);
    p->setLineColor(kChTransparent, 0);
    p->setLabelFormat("{label}, {value}");
    p->setStartAngle(135, true);
    return p;
}

// The same number of rectangles and text runs drawn straight with QPainter.
void baseline(int w, int h, size_t rects, size_t texts) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 8));
    for (size_t i = 0; i < rects; ++i) {
        p.setBrush(QColor(static_cast<int>(i * 37 % 255), 100, 150));
        p.drawRect(QRectF(10 + i * 7 % (w - 40), 10 + i * 13 % (h - 40), 20, 30));
    }
    for (size_t i = 0; i < texts; ++i)
        p.drawText(QPointF(10 + i * 17 % (w - 60), 20 + i * 29 % (h - 40)), QStringLiteral("Label %1").arg(i));
}

// The display list's primitives drawn with bare QPainter calls on an image
// of its size: each item's pen, brush (or font) set and its shape drawn, no
// shading, bevels or rotation. The baseline of painting the list.
QImage paintBare(const DisplayList& dl) {
    QImage img(dl.width, dl.height, QImage::Format_ARGB32);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (const DlItem& it : dl.items) {
        if (it.points.empty()) continue;
        if (it.kind == DlKind::Text) {
            p.setFont(dlFont(it.family, it.bold, it.italic, it.size));
            p.setPen(it.fill);
            p.drawText(it.points[0], it.text);
            continue;
        }
        p.setPen(it.edge.isValid() ? QPen(it.edge, it.width) : QPen(Qt::NoPen));
        p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
        const QPointF& c = it.points[0];
        switch (it.kind) {
        case DlKind::Grid:
        case DlKind::Tick:
        case DlKind::Line: p.drawPolyline(it.points.data(), static_cast<int>(it.points.size())); break;
        case DlKind::Sector:
            p.drawPie(QRectF(c.x() - it.radius, c.y() - it.radiusY, 2 * it.radius, 2 * it.radiusY),
                      static_cast<int>(it.start * 16), static_cast<int>(it.span * 16));
            break;
        case DlKind::Symbol: p.drawEllipse(c, it.radius, it.radius); break;
        default:
            if (it.points.size() > 2)
                p.drawPolygon(it.points.data(), static_cast<int>(it.points.size()));
            else if (it.points.size() == 2) {
                // A rectangle drawn as a plain painter would: upright, not
                // antialiased.
                p.setRenderHint(QPainter::Antialiasing, false);
                p.drawRect(QRectF(it.points[0], it.points[1]));
                p.setRenderHint(QPainter::Antialiasing, true);
            }
            break;
        }
    }
    p.end();
    return img;
}

// ---- Gathering chart data from records.

struct GatherDb {
    int32_t a = 0, b = 0;
    std::vector<int32_t> ids;
};

// Folder a of n records and folder b of n / 2: field 1 one of 500
// arguments, field 4 a number, field 7 one of 513 consecutive days.
GatherDb makeGatherDb(const StrovaneApi& api, int32_t n) {
    GatherDb db;
    api.ffBatchBegin();
    while (benchdb::reserve(api) < 3) {
    }
    db.a = benchdb::reserve(api);
    db.b = benchdb::reserve(api);
    std::vector<int32_t> inA, inB;
    const QDate first(2024, 1, 1);
    for (int32_t i = 0; i < n + n / 2; ++i) {
        const int32_t id = benchdb::reserve(api);
        const bool toA = i < n;
        const QDate day = first.addDays(i % 513);
        std::vector<storefix::Field> fields;
        for (int f = 0; f < benchdb::kFields; ++f) fields.emplace_back(f + 1, benchdb::fieldText(i, f));
        fields[0].second = "Arg " + std::to_string(i % 500);
        fields[6].second = ieDateText(day.year(), day.month(), day.day());
        benchdb::writeEl(api, id, storefix::recordContent(id, benchdb::kForm, toA ? db.a : db.b, fields));
        (toA ? inA : inB).push_back(id);
        db.ids.push_back(id);
    }
    storefix::FolderSpec main;
    main.id = 3;
    main.name = "Main";
    main.parentId = -1;
    main.properties.clear();
    main.subfolderIds = {db.a, db.b};
    benchdb::writeEl(api, 3, storefix::folderContent(main));
    for (auto [id, ids, name] : {std::tuple{db.a, &inA, "A"}, std::tuple{db.b, &inB, "B"}}) {
        storefix::FolderSpec f;
        f.id = id;
        f.name = name;
        f.properties.clear();
        f.recordIds = *ids;
        benchdb::writeEl(api, id, storefix::folderContent(f));
    }
    api.ffBatchEnd();
    return db;
}

std::string gatherDef(const GatherDb& db, bool dayChart) {
    std::string def;
    cdWriteNewChartDefaults(def);
    ParSet(def, "cd_ds_n", "3");
    const int32_t sources[] = {db.a, db.a, db.b};
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        ParSet(def, "cd_ds_src" + n, "9 F " + std::to_string(sources[i]));
        ParSet(def, "cd_ds_form" + n, std::to_string(benchdb::kForm));
        ParSet(def, "cd_ds_arg" + n, dayChart ? "7" : "1");
        ParSet(def, "cd_ds_val" + n, i == 1 ? "0" : "4");
        ParSet(def, "cd_ds_op" + n, i == 2 ? "2" : "0");
    }
    ParSet(def, "cd_legend", "1");
    if (dayChart) {
        ParSet(def, "cd_date", "1");
        ParSet(def, "cd_date_user", "1");
    }
    return def;
}

// Whether the results the runners made were right.
bool gResultsRight = true;

void wrong(const char* what) {
    gResultsRight = false;
    std::fprintf(stderr, "wrong result: %s\n", what);
}

// The pictures: each kind and size made and painted by the engine, the
// same number of rectangles and texts drawn plainly, and the chart's
// display list drawn bare. Names "Picture/<kind>/<w>x<h>/{engine,plain,bare}".
void addPictures(int rounds, bool split) {
    for (auto [w, h] : {std::pair{640, 480}, std::pair{1600, 1200}}) {
        for (int kind = 0; kind < 2; ++kind) {
            const auto make = [kind, w = w, h = h] { return kind == 0 ? barChart(w, h) : pieChart(w, h); };
            const std::string name = std::string("Picture/") + (kind == 0 ? "bars" : "pie") + "/" +
                                     std::to_string(w) + "x" + std::to_string(h);
            size_t rects = 0, texts = 0;
            const auto dl = make()->layoutPicture();
            if (!dl) wrong(name.c_str());
            else
                for (const DlItem& it : dl->items) (it.kind == DlKind::Text ? texts : rects) += 1;
            leasttime::add(name + "/engine", rounds, [make, name] {
                if (!make()->makePicture().has_value()) wrong(name.c_str());
            });
            leasttime::add(name + "/plain", rounds, [w = w, h = h, rects, texts] { baseline(w, h, rects, texts); });
            if (dl) leasttime::add(name + "/bare", rounds, [list = *dl] { (void)paintBare(list); });
            if (split) {
                auto c = std::shared_ptr<ChChart>(make());
                auto laid = std::make_shared<std::optional<DisplayList>>();
                leasttime::add(name + "/layout", rounds, [c, laid] { *laid = c->layoutPicture(); });
                leasttime::add(name + "/paint", rounds, [laid] {
                    if (*laid) (void)(*laid)->toImage();
                });
            }
        }
    }
}

// The gathering's database and what its runners made.
struct Gathering {
    QTemporaryDir dir;
    GatherDb db;
    std::string def, days;
    RecordRec none;
    ChartData data, dayData;
    size_t loaded = 0;
};

// Makes the database (not timed) and registers the gathering's runners
// ("Gather/..."); false when the store is missing.
bool addGathering(Gathering& g, int32_t n, int rounds, bool split) {
    const StrovaneApi* api = benchdb::openStore(g.dir);
    if (api == nullptr) return false;
    benchdb::makeForm();
    lookupHooks().databaseReady = [] { return true; };
    adInstallHooks();
    benchdb::logInAdmin();
    g.db = makeGatherDb(*api, n);
    g.def = gatherDef(g.db, false);
    g.days = gatherDef(g.db, true);
    g.none.id = -1;
    g.dayData.DateFrom = "2024-01-01";
    g.dayData.DateTo = "2025-12-31";
    const auto cold = [] { neClearRecordCache(); };
    leasttime::add("Gather/LoadPass", rounds, [&g] {
        RecordRec r;
        for (int32_t id : g.db.ids) {
            neLoadAdRec(id, r, false, false);
            g.loaded += static_cast<size_t>(r.fieldCount);
        }
    }, cold);
    leasttime::add("Gather/Full", rounds, [&g] { cdPrepareChartData(g.def, g.data, VarFrame{}, g.none, 0); }, cold);
    leasttime::add("Gather/DayChart", rounds,
                   [&g] { cdPrepareChartData(g.days, g.dayData, VarFrame{}, g.none, 0); }, cold);
    for (int stage : {4, 5, 6})
        leasttime::add("Gather/From" + std::to_string(stage), rounds,
                       [&g, stage] { cdPrepareChartData(g.def, g.data, VarFrame{}, g.none, stage); });
    leasttime::add("Gather/Draw", rounds, [&g] {
        const ChartPicture made = cdMakeChart(g.def, g.data, 1600, 1200);
        if (made.list) (void)made.list->toImage();
        else wrong("the gathered chart drew nothing");
    });
    // The display list of the chart as the runs before made it.
    auto list = std::make_shared<std::optional<DisplayList>>();
    leasttime::add("Gather/DrawBare", rounds, [list] {
        if (*list) (void)paintBare(**list);
    }, [&g, list] {
        if (!*list) {
            const ChartPicture made = cdMakeChart(g.def, g.data, 1600, 1200);
            if (made.list) *list = *made.list;
        }
    });
    if (split) {
        auto d = std::make_shared<ChartData>();
        leasttime::add("Gather/Split/Load", rounds, [&g, d] { cdLoadRecords(g.def, *d, g.none); },
                       [&g, d] {
                           neClearRecordCache();
                           cdInitData(g.def, *d, VarFrame{});
                       });
        leasttime::add("Gather/Split/Filter", rounds, [&g, d] { cdFilterRecords(g.def, *d, g.none); });
        leasttime::add("Gather/Split/Values", rounds, [&g, d] { cdFillValues(g.def, *d); });
        // Into memory the process has not used for records before.
        leasttime::add("Gather/Split/FreshFull", 1, [&g] {
            ChartData e;
            cdPrepareChartData(g.def, e, VarFrame{}, g.none, 0);
        }, cold);
        leasttime::add("Gather/Split/FreshLoadHeld", 1, [&g] {
            std::vector<RecordRec> held(g.db.ids.size());
            for (size_t k = 0; k < g.db.ids.size(); ++k) neLoadAdRec(g.db.ids[k], held[k], false, false);
        }, cold);
    }
    return true;
}

// The gathering's results after its runners: the arguments, the shown
// values and the data sets sharing a source.
void checkGathering(const Gathering& g) {
    if (leasttime::ms("Gather/Full") > 0) {
        const ChartData& d = g.data;
        if (d.IsSample || d.ArgN != 500 || d.FinalN != 21 || d.DS[1].OwnerI != 0 || d.DS[2].OwnerI != 2) {
            std::fprintf(stderr, "gathering: %s%s, %d arguments, %d shown\n", d.IsSample ? "sample data: " : "",
                         d.SampleErrText.c_str(), d.ArgN, d.FinalN);
            wrong("the gathering");
        }
    }
    if (leasttime::ms("Gather/DayChart") > 0 && (g.dayData.IsSample || g.dayData.FinalN != 513)) {
        std::fprintf(stderr, "day chart: %d days\n", g.dayData.FinalN);
        wrong("the day chart");
    }
    if (leasttime::ms("Gather/LoadPass") > 0 && g.loaded == 0) wrong("the load pass read no fields");
}

void printPictures(bool judged) {
    using leasttime::ms;
    bool fast = true;
    std::printf("\npictures, least processor time of the thread (ms):\n");
    for (auto [w, h] : {std::pair{640, 480}, std::pair{1600, 1200}})
        for (const char* kind : {"bars", "pie"}) {
            const std::string name =
                std::string("Picture/") + kind + "/" + std::to_string(w) + "x" + std::to_string(h);
            if (ms(name + "/engine") <= 0) continue;
            std::printf("  %-4s %4dx%-4d  engine %7.2f  plain drawing %7.2f  ratio %5.2f  list's primitives bare "
                        "%7.2f  ratio %5.2f\n",
                        kind, w, h, ms(name + "/engine"), ms(name + "/plain"),
                        leasttime::ratio(name + "/engine", name + "/plain"), ms(name + "/bare"),
                        leasttime::ratio(name + "/engine", name + "/bare"));
            if (ms(name + "/layout") > 0)
                std::printf("      layout %.2f ms, paint %.2f ms\n", ms(name + "/layout"), ms(name + "/paint"));
            if (w == 1600 && ms(name + "/engine") >= 30) fast = false;
        }
    if (judged) std::printf("  1600 x 1200 under 30 ms: %s\n", fast ? "yes" : "no");
}

void printGathering(int32_t records, bool judged) {
    using leasttime::ms;
    if (ms("Gather/LoadPass") <= 0) return;
    std::printf("\ngathering %d records (3 data sets, 500 arguments), least processor time of the thread:\n",
                records);
    std::printf("  load pass %8.1f ms\n  full      %8.1f ms\n  day chart %8.1f ms  (513 intervals)\n",
                ms("Gather/LoadPass"), ms("Gather/Full"), ms("Gather/DayChart"));
    std::printf("  from 4    %8.2f ms\n  from 5    %8.2f ms (goal < 10)\n  from 6    %8.3f ms\n", ms("Gather/From4"),
                ms("Gather/From5"), ms("Gather/From6"));
    std::printf("  drawing 1600 x 1200 with a legend %.2f ms, its display list's primitives with bare QPainter "
                "calls %.2f ms\n",
                ms("Gather/Draw"), ms("Gather/DrawBare"));
    if (ms("Gather/Split/Load") > 0)
        std::printf("  split: load %.1f ms, filter %.1f ms, values %.1f ms; fresh: full %.1f ms, every record "
                    "loaded and held %.1f ms\n",
                    ms("Gather/Split/Load"), ms("Gather/Split/Filter"), ms("Gather/Split/Values"),
                    ms("Gather/Split/FreshFull"), ms("Gather/Split/FreshLoadHeld"));
    leasttime::judge("gathering / load pass", leasttime::ratio("Gather/Full", "Gather/LoadPass"), 2.5, judged);
    leasttime::judge("drawing / its display list drawn bare", leasttime::ratio("Gather/Draw", "Gather/DrawBare"), 2.0,
                     judged);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const bool small = benchdb::smallRun(argc, argv);
    const bool split = std::getenv("KZM_BENCH_SPLIT") != nullptr;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i)
        if (i == 0 || std::strcmp(argv[i], "--small") != 0) rest.push_back(argv[i]);
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;

    const int32_t n = small ? 10000 : 100000;
    addPictures(small ? 1 : 20, split);
    Gathering gathering;
    if (!addGathering(gathering, n, small ? 1 : 3, split)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    checkGathering(gathering);
    printPictures(!small);
    printGathering(n + n / 2, !small);
    return gResultsRight ? 0 : 1;
}
