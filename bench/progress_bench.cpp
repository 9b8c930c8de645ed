// The please-wait panel under a long operation that reports on every item:
// 1,000,000 calls of mwProgress with a changing percent on an active panel
// of the main window, against the same calls into a service that does
// nothing. The panel refreshes at most twice a second, so the calls should
// cost little more than the bare ones; the full run prints both times and
// their ratio and fails when the calls take a second or more.
//
//   progress_bench           the full run
//   progress_bench --small   the test suite's run: 10,000 calls, checks the
//                            panel is active and refreshed at most twice a
//                            second; times nothing
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/progress.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"

namespace {

class NoPanel final : public ProgressService {
public:
    void progress(double percent, const std::string& text, bool) override {
        sink += percent + static_cast<double>(text.size());
    }
    double sink = 0;
};

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    bool small = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--small") == 0) small = true;
    const int n = small ? 10000 : 1000000;

    mwBuildMainWindow();
    PleaseWaitPanel& panel = mwPleaseWait();
    int refreshes = 0;
    panel.processEvents = [&refreshes] {
        ++refreshes;
        QCoreApplication::processEvents();
    };
    const std::string text = "Importing records";
    mwProgress(0.0, text, true);  // active and shown at once
    refreshes = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) mwProgress(100.0 * i / n, i % 2 ? text : std::string("..."));
    const double panelSeconds = seconds(t0);
    const bool active = PleaseWaitActive && PleaseWaitShown;
    mwProgress(200.0, "");

    NoPanel bare;
    setProgressService(&bare);
    const auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) mwProgress(100.0 * i / n, i % 2 ? text : std::string("..."));
    const double bareSeconds = seconds(t1);
    setProgressService(&panel);
    mwUnloadMainForm();  // before the application goes

    if (!active || refreshes > 2 * static_cast<int>(panelSeconds) + 2) {
        std::fprintf(stderr, "panel not active (%d) or refreshed too often (%d in %.3f s)\n", active ? 1 : 0,
                     refreshes, panelSeconds);
        return 1;
    }
    if (small) {
        std::printf("progress_bench --small: %d calls, %d refreshes\n", n, refreshes);
        return 0;
    }
    std::printf("%d calls: panel %.3f s, bare service %.3f s, ratio %.2f, refreshes %d\n", n, panelSeconds,
                bareSeconds, bareSeconds > 0 ? panelSeconds / bareSeconds : 0.0, refreshes);
    return panelSeconds < 1.0 ? 0 : 1;
}
