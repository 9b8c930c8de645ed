// Acceptance check of a chart folder over many records as a user meets it:
// the demo's "Pages by language" chart, its first data set's source folder
// grown by 100,000 copies of one of its records, is chosen in the tree
// again and shows its bars at once, counting the new records. The time the
// choice took is printed (speed itself is judged by the chart benchmark).
// See docs/acceptance.md.
#include <QElapsedTimer>
#include <QFile>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "core/partext.h"
#include "harness.h"
#include "steps.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/storelib.h"
#include "views/chartservice.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

double shownTotal() {
    double total = 0;
    for (const ChartDataSet& ds : RootChartData.FinalDS)
        total = std::accumulate(ds.Values.begin(), ds.Values.end(), total);
    return total;
}

}  // namespace

TEST(Accept, SpeedChartFolderOverManyRecordsOpens) {
    MainForm& m = mainWindow();
    for (QTreeWidgetItem* orders : m.MainList.findItems(QStringLiteral("Orders"), Qt::MatchExactly))
        orders->setExpanded(true);
    idle();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Pages by language")));
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(!(RootChartData.IsSample))) << RootChartData.SampleErrText;
    const double before = shownTotal();
    // The first data set's source: a folder ("9 F <id>").
    const std::string source = ParGet(RootNow.props, "cd_ds_src0");
    const size_t f = source.rfind('F');
    ASSERT_NE(f, std::string::npos) << "the chart's first source is no folder: " << source;
    const int32_t folderId = std::atoi(source.c_str() + f + 1);
    ASSERT_GT(folderId, 0) << source;
    ASSERT_TRUE(acc::growFolderCopies(folderId, 100000)) << "the source folder could not be grown";
    // KZM_SPEED_DB_OUT names a file to keep the grown database in, to open
    // it in the program by hand.
    if (const char* keep = std::getenv("KZM_SPEED_DB_OUT")) {
        QFile::remove(QString::fromLocal8Bit(keep));
        EXPECT_TRUE(QFile::copy(acc::runPaths().db, QString::fromLocal8Bit(keep)));
    }

    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Pages by language")));
    const qint64 took = timer.elapsed();
    std::printf("choosing the chart folder over 100,000 more records took %lld ms\n", static_cast<long long>(took));
    idle();
    shot("speed-chart-100000");
    ASSERT_TRUE(ACC_EVENTUALLY(m.RootChartPic.isVisible()));
    EXPECT_FALSE(RootChartData.IsSample) << RootChartData.SampleErrText;
    EXPECT_GT(shownTotal(), before) << "the bars do not count the new records";
}
