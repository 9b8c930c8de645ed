// The export run's page of the wizard window (wizard type 7): the user
// chooses the records (a record source, then a record type among its
// records), a template of the current template group for that record type
// and, for templates that write a file, the output file; Finish runs the
// template over the records of the chosen type. The window stays open after
// a run, so that the user can run another export.
//
// The page's controls and handlers live here; the wizard window (app/wizards)
// hosts the page through the WizardPage contract and is told of Finish's
// enabling through the finishEnabled callback.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/wizardpage.h"
#include "persist/model.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"

inline constexpr int16_t kExportRunWizard = 7;

class ExportRunPage : public QObject {
    Q_OBJECT
public:
    // Builds the frame on the wizard's page area. The output path starts as
    // a free name for "out.txt" in the user's documents folder.
    explicit ExportRunPage(QWidget& pageArea);

    // Told every time Finish's enabling changes (enabled exactly while the
    // template list has entries).
    std::function<void(bool enabled)> finishEnabled;

    // The template group of the opening.
    int16_t toGroupNowI = 0;

    // The set-up of an opening: the template list refilled, the record
    // sources listed with the first chosen (which runs the cascade down to
    // the template), the output path made a free name.
    void SetUp();
    // Finish: asks before replacing an existing file, then runs the
    // template. The page stays open.
    void Finish();

    // The handlers: 0 record source, 1 record type, 2 template chosen.
    void toComboClick(int index);
    // 0 Edit Template, 1 Create New Template, 2 choose the output file.
    void toButtonClick(int index);
    // Chooses the output file in the file dialog (the "..." button).
    void toTextKeyPress();

    // The form id of the chosen record type (0 none chosen, -1 no records).
    int32_t ChosenFormId() const;

    PicBox toFrame;
    PicBox toFrameIn;
    ControlArray<ComboBox> toCombo;
    ControlArray<Label> toLabel;
    ControlArray<CommandButton> toButton;
    TextBox toText;

    // The records of the chosen source the user may read, and those of the
    // chosen record type.
    std::vector<RecordRec> SourceRecords;
    int32_t SourceCount = 0;
    std::vector<RecordRec> TypeRecords;
    int32_t TypeCount = 0;
    // The extension the chosen template's output file gets.
    std::string OutputExt = "txt";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setFinish(bool enabled);
    void showPath();
    // A path typed into the output box becomes the output path (toText.Tag).
    void takeTypedPath();

    int quiet_ = 0;  // lists filled by code: their clicks are not the user's
    // The database the output path was chosen in: another database, or a
    // folder that is gone, starts again from the Documents folder.
    QString pathDatabase_;
};

// The wizard type 7: the page above in the window, with the window's
// caption, the group without templates and Finish.
class ExportRunWizard : public WizardPage {
public:
    explicit ExportRunWizard(WizardHost& host);
    void setUp() override;
    QWidget* frameAt(int16_t step) override { return step == 0 ? &page.toFrame : nullptr; }
    bool managesFinish() const override { return true; }
    std::string helpTopic() const override { return {}; }
    bool finish() override;

    ExportRunPage page;

private:
    WizardHost& host_;
};

std::unique_ptr<WizardPage> toExportRunWizardPage(WizardHost& host);
