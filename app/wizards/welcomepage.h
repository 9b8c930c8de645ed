// The welcome wizard's page (type 0), one of the two forms of the start
// page: four ways to begin work (a new database, the example database, a
// database shared over the network, a recent database or another file)
// and the list of recent databases. Finish carries out the chosen way; when
// a database is open afterwards the window hides and the main window takes
// over, otherwise the page stays so that the user can choose again.
#pragma once

#include <functional>
#include <memory>

#include "dialogs/wizardpage.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/listview.h"
#include "ui/picbox.h"

inline constexpr int16_t kWelcomeWizard = 0;

// The choices, numbered as the option buttons.
inline constexpr int kWelcomeNew = 0;
inline constexpr int kWelcomeExample = 1;
inline constexpr int kWelcomeRecent = 2;
inline constexpr int kWelcomeNetwork = 3;

struct WizardWelcomeHooks {
    // Asks and clears the recent-files list (and its menu). Registered by
    // the start-up layer; default: asks (2965/1) and empties
    // ProgramOptions.files.
    std::function<void()> clearRecentFiles;
};

WizardWelcomeHooks& wzWelcomeHooks();
void wzWelcomeHooksReset();

class WelcomePage : public QObject, public WizardPage {
    Q_OBJECT
public:
    explicit WelcomePage(WizardHost& host);

    void setUp() override;
    QWidget* frameAt(int16_t step) override { return step == 0 ? &WelcomeFrame : nullptr; }
    void activated() override;
    bool finish() override;

    PicBox WelcomeFrame;
    ControlArray<OptionButton> WelcomeOpt;
    ListViewCtl WelcomeFiles;
    Label ClearFilesLab;
    Label WelcomeLab;

    // Rebuilds the recent list: the browse entry, then the recent files up
    // to the first empty slot.
    void SetWelcomeFiles();
    // The chosen option (-1: none).
    int choice() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void optionClicked();
    void clearFiles();
    // Opens the selected entry of the recent list (false: nothing opened).
    bool openSelected();

    WizardHost& host_;
};

std::unique_ptr<WizardPage> wzWelcomePage(WizardHost& host);
