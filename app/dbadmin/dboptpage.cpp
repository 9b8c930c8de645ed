// The optimisation as the statistics page of the database properties window
// runs it: the page's running layout with StatButt2 as the stop button, the
// copy's progress on the bar, the caption and the progress panel, and the
// statistics collected again afterwards.
#include <QApplication>
#include <QElapsedTimer>

#include <cmath>
#include <memory>
#include <string>

#include "core/progress.h"
#include "core/textable.h"
#include "core/workpace.h"
#include "dbadmin/dboptim.h"
#include "dbadmin/dbprops.h"
#include "dbadmin/dbstats.h"
#include "sheets/mainsurface.h"
#include "ui/uitext.h"

namespace {

constexpr int32_t kCopyProgressColour = 100 + 100 * 256 + 255 * 65536;
// The bar once the copy is written.
constexpr int32_t kCopyDoneColour = kStatFirstColour;
// While the purge runs, window events (a click on Stop among them) are let
// through this often.
constexpr qint64 kEventsEveryMs = 100;
// Calls of the stop question between two looks at the clock.
constexpr uint32_t kClockEvery = 64;

void optFillBar(DBProps& w, double share, int32_t colour) {
    const double width = std::nearbyint(w.StatInfo.ScaleWidth());
    const double height = std::nearbyint(w.StatInfo.ScaleHeight());
    w.StatInfo.Line(0, 0, width * share, height, colour, PicBox::LineKind::FilledBox);
}

void optSetRunning(DBProps& w, bool running) {
    w.StatButt1.SetVisible(!running);
    w.StatButt2.SetCaption(txtGet(running ? 434 : 430, running ? 0 : 2));
    w.TabStrip1.SetVisible(!running);
    w.OkButt.SetVisible(!running);
    w.HelpButt.SetVisible(!running);
    w.StatText.SetVisible(!running);
    // The structure report reads the store, which the copy holds meanwhile.
    w.StatExportButt.SetEnabled(!running);
    if (running) w.StatButt2Tag = "0";
}

}  // namespace

void DBProps::OptimizeDB(bool SkipCompleteMsg) {
    OptimizePage page;
    page.layout = [this](bool running) { optSetRunning(*this, running); };
    auto sinceEvents = std::make_shared<QElapsedTimer>();
    sinceEvents->start();
    // Asked after every element of the copy: the clock is read once in
    // kClockEvery calls (a few microseconds of copying apart).
    auto calls = std::make_shared<uint32_t>(0);
    page.stopRequested = [this, sinceEvents, calls] {
        if (++*calls % kClockEvery == 0 && sinceEvents->elapsed() >= kEventsEveryMs) {
            // A step point of the copy (core/workpace.h).
            workPaceTurn();
            QApplication::processEvents();
            workPaceResume();
            sinceEvents->restart();
        }
        return StatButt2Tag == "1";
    };
    page.progress = [this](int32_t percent) {
        optFillBar(*this, percent / 100.0, kCopyProgressColour);
        const std::string text = txtGet(431, 1) + std::to_string(percent) + "%";
        StatLab2.SetCaption(text);
        mwProgress(percent * 0.9, txtGet(431, 1));
        if (QWidget* main = mainSurface().mainWindow)
            main->setWindowTitle(uiToWidget(text));
        QApplication::processEvents();
    };
    page.events = [] { QApplication::processEvents(); };
    page.copyDone = [this] {
        StatLab2.SetCaption(std::string());
        optFillBar(*this, 1.0, kCopyDoneColour);
    };
    dpOptimizeDb(SkipCompleteMsg, page);
}

bool DBProps::RenameFile(const QString& FromSS, const QString& ToSS, bool SkipMsgIfErr) {
    return dpRenameFile(FromSS, ToSS, SkipMsgIfErr);
}

void DBProps::StatButt2Click() {
    if (StatButt2.Caption() == txtGet(434, 0)) {
        StatButt2Tag = "1";
        return;
    }
    OptimizeDB(false);
    dpCollectStatsClick(*this);
}
