// The fixture of the print, chart-range and console-dump tests: the folder
// views' test database (views_fixture.h) under the real main window,
// shown offscreen, with the program's folders in a temporary folder, a
// print window that records its requests and a chart service that records
// its calls and draws a plain picture.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dialogs/targets.h"
#include "fake_services.h"
#include "views/chartservice.h"
#include "views_fixture.h"

class MainForm;

namespace kzmtest {

// A chart service that gathers nothing but a user range and records every
// call; drawing fills the target with one colour at the size asked.
class RecordingCharts final : public ChartService {
public:
    struct Drawn {
        int32_t width, height;
    };
    std::vector<int16_t> stages;  // prepareData's stage argument, in order
    std::vector<Drawn> drawn;

    void prepareData(const std::string& chartDef, ChartData& data, VarFrame& vars, const RecordRec& record,
                     int16_t stage) override;
    void drawChart(PicBox& target, const std::string& chartDef, ChartData& data, int32_t widthPx,
                   int32_t heightPx) override;
};

class Print49Test : public FolderViewTest {
protected:
    void SetUp() override;
    void TearDown() override;
    MainForm& window();

    std::unique_ptr<FakeFolders> programFolders;
    RecordingCharts charts;
    // The print window's requests and whether each was shown.
    std::vector<std::pair<PrintRequest, bool>> printed;
};

}  // namespace kzmtest
