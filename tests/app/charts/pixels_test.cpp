// The pictures of the chart speed benchmark stay the same pixels: a bar
// chart of two data sets over 20 arguments with a legend and a 3-D pie of
// 12 sectors, each at 640 x 480 and 1600 x 1200, and a chart of three data
// sets gathered over 500 arguments (21 shown) drawn at 1600 x 1200 from its
// definition. Each picture is compared by a checksum of its pixels with the
// one recorded before the charts were made faster; a mismatch saves the
// picture to the temporary folder for a look.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>

#include <string>
#include <vector>

#include "charts/chartdata.h"
#include "charts/chartdraw.h"
#include "charts/chartengine.h"
#include "charts/chartfonts.h"
#include "charts/chartnew.h"
#include "core/partext.h"

namespace {

std::unique_ptr<ChChart> barChart(int w, int h) {
    ChartMain m;
    auto c = m.makeXYChart(w, h, kChDefaultBack, kChTransparent, 0);
    c->setPlotArea(50, 20, w - 180, h - 60, cdColor(0xF0F0F0), -1, kChTransparent, cdColor(0xC0C0C0),
                   kChTransparent);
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

// The benchmark's gathered chart: three data sets (sum, count, maximum)
// over 500 arguments, the largest 20 shown and the rest as one.
QImage gatheredChart() {
    std::string def;
    cdWriteNewChartDefaults(def);
    ParSet(def, "cd_ds_n", "3");
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        ParSet(def, "cd_ds_val" + n, i == 1 ? "0" : "4");
        ParSet(def, "cd_ds_op" + n, i == 2 ? "2" : "0");
    }
    ParSet(def, "cd_legend", "1");
    ChartData data;
    cdInitData(def, data, VarFrame{});
    cdReadDataParams(def, data);
    for (int r = 0; r < 3000; ++r) {
        const std::string arg = "Arg " + std::to_string(r % 500);
        cdAddValue(data, 0, arg, 1 + r % 37);
        cdAddValue(data, 1, arg, 1);
        if (r % 2 == 0) cdAddValue(data, 2, arg, r % 53);
    }
    data.Stage = 4;
    cdOrderArguments(def, data);
    cdFinishData(def, data);
    EXPECT_EQ(data.FinalN, 21);
    const ChartPicture made = cdMakeChart(def, data, 1600, 1200);
    EXPECT_TRUE(made.list.has_value());
    return made.list ? made.list->toImage() : QImage();
}

std::string pixelSum(const QImage& image) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(argb.constScanLine(y)), argb.width() * 4));
    return hash.result().toHex().left(24).toStdString();
}

}  // namespace

TEST(ChartPixels, BenchmarkPicturesStayTheSame) {
    struct Case {
        const char* name;
        QImage image;
        const char* sum;
    };
    const Case cases[] = {
        {"bars_640", *barChart(640, 480)->makePicture(), "54da85441ba3060d8f4893a1"},
        {"bars_1600", *barChart(1600, 1200)->makePicture(), "70dd066bd50f6d1762f81e76"},
        {"pie_640", *pieChart(640, 480)->makePicture(), "fdf8d11cfd14211d273a27c5"},
        {"pie_1600", *pieChart(1600, 1200)->makePicture(), "328b88fdbfddaecc60548881"},
        {"gathered_1600", gatheredChart(), "34342a088c6ece0e0bf5188a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.image.isNull());
        const std::string sum = pixelSum(c.image);
        EXPECT_EQ(sum, c.sum);
        if (sum != c.sum) c.image.save(QDir::temp().filePath(QStringLiteral("chartpixels_%1.png").arg(c.name)));
    }
}
