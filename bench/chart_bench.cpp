// Speed of the chart engine: making and painting a two-data-set bar chart
// of 20 arguments with a legend, and a 3-D pie of 12 sectors, at 640 x 480
// and 1600 x 1200, against a baseline in the same run: QPainter drawing as
// many rectangles and text runs on an image of that size. Prints the times,
// the ratio to the baseline, and whether 1600 x 1200 stays under 30 ms.
// --small runs each once and checks that a picture was made.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "charts/chartengine.h"
#include "charts/chartfonts.h"
#include "core/partext.h"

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

double msOf(const std::function<void()>& f, int rounds) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / rounds;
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
            std::printf("%-20s %4dx%-4d  engine %7.2f ms  baseline %7.2f ms  ratio %5.2f\n", name, w, h, t, b,
                        b > 0 ? t / b : 0.0);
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
    return ok ? 0 : 1;
}
