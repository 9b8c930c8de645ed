// Speed of the chart engine: making and painting a two-data-set bar chart
// of 20 arguments with a legend, and a 3-D pie of 12 sectors, at 640 x 480
// and 1600 x 1200, against two baselines in the same run: QPainter drawing
// as many rectangles and text runs on an image of that size, and the
// chart's own display list drawn with bare QPainter calls (each item's pen,
// brush or font set and its shape drawn; no shading, bevels or rotation).
// Prints the times (the least processor time of the thread over the
// rounds), the ratios, and whether 1600 x 1200 stays under 30 ms.
// Then chart data gathering on a database of 100,000 records of the
// benchmarks' form: three data sets (two sharing a source) over 500
// distinct arguments, a day chart of 513 intervals, restarts from stages
// 4, 5 and 6, and drawing the gathered chart at 1600 x 1200 with a legend,
// against its display list drawn bare; the gathering's baseline is loading
// the same records once. Goals: the full gathering at most 2.5 times the
// load pass, a restart from stage 5 under 10 ms, the drawing at most 2
// times its display list drawn bare (its time printed beside it).
// KZM_BENCH_SPLIT=1 also prints each picture's layout and paint, the
// gathering's stages, and a gathering into fresh memory.
// --small runs each once (10,000 records) and checks the results.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <tuple>
#include <vector>
#include <string>

#include <QDate>
#include <QTemporaryDir>

#include "benchdb.h"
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

// The least processor time of the thread over the rounds, in ms.
double msOf(const std::function<void()>& f, int rounds) {
    benchdb::Times best;
    for (int i = 0; i < rounds; ++i) benchdb::timeBest(best, f);
    return best.thread * 1000;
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

// Runs the gathering benchmark; false when a result is wrong.
bool gatheringBench(bool small) {
    const int32_t n = small ? 10000 : 100000;
    QTemporaryDir dir;
    const StrovaneApi* api = benchdb::openStore(dir);
    if (api == nullptr) return false;
    benchdb::makeForm();
    lookupHooks().databaseReady = [] { return true; };
    adInstallHooks();
    benchdb::logInAdmin();
    const GatherDb db = makeGatherDb(*api, n);

    const std::string def = gatherDef(db, false);
    const std::string days = gatherDef(db, true);
    RecordRec none;
    none.id = -1;
    const int rounds = small ? 1 : 3;
    benchdb::Times load, full, dayFull, from4, from5, from6, draw, drawBare;
    ChartData data, dayData;
    dayData.DateFrom = "2024-01-01";
    dayData.DateTo = "2025-12-31";
    size_t loaded = 0;
    for (int round = 0; round < rounds; ++round) {
        neClearRecordCache();
        benchdb::timeBest(load, [&] {
            RecordRec r;
            for (int32_t id : db.ids) {
                neLoadAdRec(id, r, false, false);
                loaded += static_cast<size_t>(r.fieldCount);
            }
        });
        neClearRecordCache();
        benchdb::timeBest(full, [&] { cdPrepareChartData(def, data, VarFrame{}, none, 0); });
        neClearRecordCache();
        benchdb::timeBest(dayFull, [&] { cdPrepareChartData(days, dayData, VarFrame{}, none, 0); });
        benchdb::timeBest(from4, [&] { cdPrepareChartData(def, data, VarFrame{}, none, 4); });
        benchdb::timeBest(from5, [&] { cdPrepareChartData(def, data, VarFrame{}, none, 5); });
        benchdb::timeBest(from6, [&] { cdPrepareChartData(def, data, VarFrame{}, none, 6); });
        benchdb::timeBest(draw, [&] {
            const ChartPicture made = cdMakeChart(def, data, 1600, 1200);
            if (made.list) (void)made.list->toImage();
        });
        const ChartPicture made = cdMakeChart(def, data, 1600, 1200);
        if (made.list) benchdb::timeBest(drawBare, [&] { (void)paintBare(*made.list); });
    }
    if (std::getenv("KZM_BENCH_SPLIT")) {
        ChartData d;
        benchdb::Times t1, t2, t3, t4;
        neClearRecordCache();
        cdInitData(def, d, VarFrame{});
        benchdb::timeBest(t2, [&] { cdLoadRecords(def, d, none); });
        benchdb::timeBest(t3, [&] { cdFilterRecords(def, d, none); });
        benchdb::timeBest(t4, [&] { cdFillValues(def, d); });
        std::printf("  split: load %.1f ms, filter %.1f ms, values %.1f ms\n", t2.thread * 1000, t3.thread * 1000,
                    t4.thread * 1000);
        benchdb::Times fresh, freshLoad;
        {
            ChartData e;
            neClearRecordCache();
            benchdb::timeBest(fresh, [&] { cdPrepareChartData(def, e, VarFrame{}, none, 0); });
        }
        {
            neClearRecordCache();
            std::vector<RecordRec> held(db.ids.size());
            benchdb::timeBest(freshLoad, [&] {
                for (size_t k = 0; k < db.ids.size(); ++k) neLoadAdRec(db.ids[k], held[k], false, false);
            });
        }
        std::printf("  fresh: full %.1f ms, every record loaded and held %.1f ms\n", fresh.thread * 1000,
                    freshLoad.thread * 1000);
    }
    const bool right = !data.IsSample && data.ArgN == 500 && data.FinalN == 21 && data.DS[1].OwnerI == 0 &&
                       data.DS[2].OwnerI == 2 && !dayData.IsSample && dayData.FinalN == 513 && loaded > 0;
    if (!right)
        std::fprintf(stderr, "gathering: wrong result (%s%s, %d arguments, %d shown, %d days)\n",
                     data.IsSample ? "sample data: " : "", data.SampleErrText.c_str(), data.ArgN, data.FinalN,
                     dayData.FinalN);
    const auto ms = [](const benchdb::Times& t) { return t.thread * 1000; };
    std::printf("gathering %d records (3 data sets, 500 arguments), processor time of the thread:\n",
                n + n / 2);
    std::printf("  load pass %8.1f ms\n  full      %8.1f ms  ratio %.2f (goal <= 2.5)\n", ms(load), ms(full),
                ms(load) > 0 ? ms(full) / ms(load) : 0.0);
    std::printf("  day chart %8.1f ms  (513 intervals)\n", ms(dayFull));
    std::printf("  from 4    %8.2f ms\n  from 5    %8.2f ms (goal < 10)\n  from 6    %8.3f ms\n", ms(from4),
                ms(from5), ms(from6));
    std::printf("  drawing 1600 x 1200 with a legend %.2f ms, its display list's primitives with bare QPainter "
                "calls %.2f ms, ratio %.2f (goal <= 2)\n",
                ms(draw), ms(drawBare), ms(drawBare) > 0 ? ms(draw) / ms(drawBare) : 0.0);
    return right;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const bool small = argc > 1 && std::strcmp(argv[1], "--small") == 0;
    const int rounds = small ? 1 : 20;
    bool ok = true, fast = true;
    for (auto [w, h] : {std::pair{640, 480}, std::pair{1600, 1200}}) {
        for (int kind = 0; kind < 2; ++kind) {
            const char* name = kind == 0 ? "bars 2x20 + legend" : "pie 12 sectors";
            size_t rects = 0, texts = 0;
            {
                auto c = kind == 0 ? barChart(w, h) : pieChart(w, h);
                const auto dl = c->layoutPicture();
                ok = ok && dl.has_value();
                if (dl)
                    for (const DlItem& it : dl->items) (it.kind == DlKind::Text ? texts : rects) += 1;
            }
            const double t = msOf(
                [&] {
                    auto c = kind == 0 ? barChart(w, h) : pieChart(w, h);
                    ok = ok && c->makePicture().has_value();
                },
                rounds);
            const double b = msOf([&] { baseline(w, h, rects, texts); }, rounds);
            const auto list = (kind == 0 ? barChart(w, h) : pieChart(w, h))->layoutPicture();
            const double bare = list ? msOf([&] { (void)paintBare(*list); }, rounds) : 0.0;
            std::printf("%-20s %4dx%-4d  engine %7.2f ms  baseline %7.2f ms  ratio %5.2f  list's primitives bare "
                        "%7.2f ms  ratio %5.2f\n",
                        name, w, h, t, b, b > 0 ? t / b : 0.0, bare, bare > 0 ? t / bare : 0.0);
            if (w == 1600 && t >= 30) fast = false;
            if (std::getenv("KZM_BENCH_SPLIT")) {
                auto c = kind == 0 ? barChart(w, h) : pieChart(w, h);
                std::optional<DisplayList> dl;
                const double tl = msOf([&] { dl = c->layoutPicture(); }, rounds);
                const double tp = msOf([&] { (void)dl->toImage(); }, rounds);
                std::printf("    layout %.2f ms, paint %.2f ms\n", tl, tp);
            }
        }
    }
    if (!small) std::printf("1600 x 1200 under 30 ms: %s\n", fast ? "yes" : "no");
    ok = gatheringBench(small) && ok;
    return ok ? 0 : 1;
}
