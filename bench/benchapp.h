// What the benchmarks that run the program's own windows share: the
// program started as it starts itself, message boxes answered without a
// screen, and the main window unloaded before the application goes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QString>

#include "core/services.h"
#include "core/textable.h"
#include "mainwin/mainform.h"
#include "startup/install.h"

namespace benchapp {

// Every message answered with its default button (Yes where it asks Yes or
// No, OK otherwise), its text kept; written to stderr as well while the
// environment variable sayVariable (when given) is set.
class QuietBoxes final : public MessageBoxService {
public:
    explicit QuietBoxes(const char* sayVariable = nullptr) : sayVariable_(sayVariable) { use(); }
    QuietBoxes(const QuietBoxes&) = delete;
    QuietBoxes& operator=(const QuietBoxes&) = delete;
    ~QuietBoxes() override { setMessageBoxService(nullptr); }
    // The program installs its own service as it starts: this one again.
    void use() { setMessageBoxService(this); }
    int msgBox(const std::string& text, int buttons, const std::string&, bool) override {
        if (sayVariable_ != nullptr && std::getenv(sayVariable_) != nullptr)
            std::fprintf(stderr, "message: %s\n", text.c_str());
        texts.push_back(text);
        return (buttons & 7) == vbYesNo || (buttons & 7) == vbYesNoCancel ? vbYes : vbOK;
    }
    std::vector<std::string> texts;

private:
    const char* sayVariable_;
};

// Unloads the main window as it goes: made after the QApplication, so that
// the window goes before the application does.
struct MainWindowGone {
    MainWindowGone() = default;
    MainWindowGone(const MainWindowGone&) = delete;
    MainWindowGone& operator=(const MainWindowGone&) = delete;
    ~MainWindowGone() { mwUnloadMainForm(); }
};

// Installs the program's services as it installs them itself, reads its
// texts (messages, the login's answers) from the build, and makes Quit end
// nothing (the benchmark ends itself).
inline void startProgram() {
    suInstallProgram();
    const char* build = std::getenv("KZM_BUILD_DIR");
    const QString dir = build ? QString::fromLocal8Bit(build) : QCoreApplication::applicationDirPath() + "/..";
    txtLoad(dir + "/share/kzm_vn/Texts/main_eng.txt", false);
    mainWinHooks().quit = [] {};
}

}  // namespace benchapp
