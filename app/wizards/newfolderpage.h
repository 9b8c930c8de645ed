// The new-folder wizard's page: a folder of a chosen content type (records,
// an HTML page, query results, a calendar or a chart) made beside the
// folder the main window shows. Finish first asks for the content the type
// needs (a cancelled question makes nothing and keeps the window open),
// then makes the folder, writes its content keys and opens it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "dialogs/wizardpage.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"

inline constexpr int16_t kNewFolderWizard = 17;
inline constexpr int kFolderContentTypes = 5;

// What the page needs from the main window, registered by the program's
// start-up: leaves a command word for the window's popup timer ("root_prop"
// opens the current folder's properties shortly after). Default: nothing.
struct NewFolderHooks {
    std::function<void(const std::string& word)> mainCommand;
};
NewFolderHooks& wzNewFolderHooks();

class NewFolderPage : public QObject, public WizardPage {
    Q_OBJECT
public:
    explicit NewFolderPage(WizardHost& host);

    void setUp() override;
    QWidget* frameAt(int16_t step) override { return step == 0 ? &RootFrame : nullptr; }
    bool finish() override;

    // The content type last clicked (the tag of RootOpt(0); empty is 0).
    int contentType() const;

    PicBox RootFrame;
    ControlArray<Label> RootLab;
    ControlArray<OptionButton> RootOpt;
    ControlArray<TextBox> RootText;
};

std::unique_ptr<WizardPage> wzNewFolderPage(WizardHost& host);
