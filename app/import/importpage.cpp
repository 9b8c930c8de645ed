// The import page and its place in the wizard window (see importpage.h).
#include "import/importpage.h"

#include <QColor>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPalette>
#include <QVBoxLayout>

#include <array>
#include <memory>
#include <vector>

#include "actions/actionhooks.h"
#include "actions/dbactions.h"
#include "actions/dispatcher.h"
#include "core/codec.h"
#include "core/paths.h"
#include "core/recorder.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/varframe.h"
#include "core/vbnum.h"
#include "designer/codehooks.h"
#include "dialogs/dlgutil.h"
#include "dialogs/filedialogs.h"
#include "dialogs/listdlg.h"
#include "dialogs/product.h"
#include "dialogs/targets.h"
#include "dialogs/wizardpage.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "forms/placeform.h"
#include "import/folderimport.h"
#include "import/formimport.h"
#include "import/idfix.h"
#include "import/updatepkg.h"
#include "import/objectimport.h"
#include "import/queryimport.h"
#include "import/recordimport.h"
#include "import/reportimport.h"
#include "import/source.h"
#include "import/tableimport.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/filecheck.h"
#include "persist/folders.h"
#include "persist/importmaps.h"
#include "persist/model.h"
#include "records/queries.h"
#include "sheets/mainsurface.h"
#include "ui/picbox.h"
#include "ui/separator.h"
#include "views/rootopen.h"
#include "views/viewstate.h"

namespace {

constexpr int16_t kButtonCount = 9;
constexpr int16_t kChooseSource = 0;
constexpr int16_t kForms = 1;
constexpr int16_t kRecords = 2;
constexpr int16_t kQuery = 3;
constexpr int16_t kReportStyles = 4;
constexpr int16_t kTimers = 5;
constexpr int16_t kExportTemplates = 6;
constexpr int16_t kParsers = 7;
constexpr int16_t kOtherObjects = 8;
constexpr char kButtonStep[] = "import_butt";
// The texts of the page, its buttons and its lists.
constexpr int16_t kBackupQuestion = 527;
constexpr int16_t kBackupTexts = 7635;      // 0 written to, 1 not written
constexpr int16_t kFormImportTexts = 7634;  // 0 added, 1 replaced, 2 none
constexpr int16_t kButtonCaptions = 1816;
constexpr int16_t kListCaption = 1825;
constexpr int16_t kOtherItems = 1826;
constexpr int16_t kRecordModeItems = 2870;
constexpr int16_t kPageTexts = 6851;  // 0 what the page does, 1 the path label
constexpr int16_t kChooseCaption = 6852;
constexpr int16_t kSaveCaption = 6853;
constexpr int16_t kNotYet = 6854;     // 0 tooltip, 1 message
// Button 8's list: ten items, keys "ffff" and the item number.
constexpr int kOtherItemCount = 10;
constexpr std::array<const char*, kOtherItemCount> kOtherIcons = {
    "button", "act2", "query", "rep", "dbicon", "dbicon", "var", "var", "rooticon", "rooticon"};
constexpr int kToolbarItem = 0;
constexpr int kUserFunctionItem = 1;
constexpr int kAllQueriesItem = 2;
constexpr int kAllPrintingItem = 3;
constexpr int kImportPresetsItem = 4;
constexpr int kExportPresetsItem = 5;
constexpr int kVariablesItem = 6;
constexpr int kAllUserFunctionsItem = 7;
constexpr int kFolderTreeItem = 8;
constexpr int kFolderLookItem = 9;

QString pageText(int16_t id, int16_t line) { return codecToQString(txtGet(id, line)); }

}  // namespace

bool ieImportButtonWired(int16_t index) { return index >= kChooseSource && index <= kOtherObjects; }

ImportPage::ImportPage(QWidget* parent) : QWidget(parent) {
    setObjectName("ImportFrame");
    ImportLab0.setObjectName("ImportLab0");
    ImportLab1.setObjectName("ImportLab1");
    ImportDBText.setObjectName("ImportDBText");
    ImportSaveButt.setObjectName("ImportSaveButt");
    ImportLab0.setWordWrap(true);
    ImportLab0.SetCaption(txtGet(kPageTexts, 0));
    ImportLab1.SetCaption(txtGet(kPageTexts, 1));
    ImportDBText.setReadOnly(true);

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(4);
    top->addWidget(&ImportLab0);
    auto* source = new QHBoxLayout;
    source->addWidget(&ImportLab1);
    source->addWidget(&ImportDBText, 1);
    for (int16_t i = 0; i < kButtonCount; ++i) {
        CommandButton& b = ImportButt[i];
        b.setObjectName(QString("ImportButt%1").arg(i));
        b.SetCaption(i == kChooseSource ? txtGet(kChooseCaption, 0) : txtGet(kButtonCaptions, i - 1));
        if (!ieImportButtonWired(i)) b.setToolTip(pageText(kNotYet, 0));
        connect(&b, &CommandButton::Click, this, [this, i] { ImportButt_Click(i); });
        b.show();
    }
    source->addWidget(&ImportButt[kChooseSource]);
    top->addLayout(source);
    // The steps' buttons in two columns, so that the page fits the wizard's
    // page area.
    auto* steps = new QGridLayout;
    steps->setSpacing(4);
    for (int16_t i = 1; i < kButtonCount; ++i) steps->addWidget(&ImportButt[i], (i - 1) / 2, (i - 1) % 2);
    top->addLayout(steps);
    top->addStretch(1);
    ImportSaveButt.SetCaption(txtGet(kSaveCaption, 0));
    // The buttons that wait for a source (or for a later version) must look
    // unavailable: the plain style draws their captions as dark as the rest.
    std::vector<CommandButton*> buttons{&ImportSaveButt};
    for (int16_t i = 0; i < kButtonCount; ++i) buttons.push_back(&ImportButt[i]);
    for (CommandButton* b : buttons) {
        QPalette greyed = b->palette();
        greyed.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(Qt::gray));
        b->setPalette(greyed);
    }
    connect(&ImportSaveButt, &CommandButton::Click, this, [this] { ImportSaveButt_Click(); });
    top->addWidget(&ImportSaveButt);
    applyButtonStates();
}

void ImportPage::setUp() {
    UpdateRecorder.steps.clear();
    setSourcePath("");
    ImportStarted = false;
    ImportButt_Click(100);
}

std::string ImportPage::sourcePath() const { return ImportDBText.text().toStdString(); }

void ImportPage::setSourcePath(const std::string& path) { ImportDBText.setText(QString::fromStdString(path)); }

void ImportPage::EmulateImportButtClick(int16_t index) { ImportButt_Click(index); }

void ImportPage::ImportButt_Click(int16_t index) {
    // 1: the form map, from the source of the import.
    const std::string source = sourcePath();
    if (!source.empty()) ieMapFormsBySignature(source);
    // 2: the press is recorded before its work, so that its dialogs'
    // answers follow it.
    if (index >= 1 && index < kButtonCount && !UpdateRecorder.replaying)
        ieUpdateRecord(kButtonStep, ImportButt[index].Caption(), std::to_string(index));
    // 3: the button's work.
    if (index == kChooseSource)
        chooseSource();
    else if (index == kForms)
        importOneForm();
    else if (index == kRecords)
        importRecords();
    else if (index == kQuery)
        ieImportQuery(sourcePath());
    else if (index == kReportStyles)
        ieImportReportStyles(sourcePath(), -1, false, false);
    else if (index == kTimers) {
        int32_t timer = -1;
        ieImportTimers(sourcePath(), timer);
    } else if (index == kExportTemplates)
        ieImportExportTemplates(sourcePath());
    else if (index == kParsers)
        ieImportParsers(sourcePath(), -1);
    else if (index == kOtherObjects)
        importOtherObject();
    // 4.
    applyButtonStates();
}

void ImportPage::chooseSource() {
    UpdateRecorder.recording = false;
    ImportLoginSS.clear();
    const bool replaying = UpdateRecorder.replaying;
    const std::string path = replaying ? sourcePath() : suOpenFileDialog(suDbFileFilter(), "", false, "");
    if (path == "cancel") return;
    if (!ieMapFormsBySignature(path)) return;
    ImportStarted = true;
    const int answer = replaying ? vbYes : suMsgBox(txtGet(kBackupQuestion, 0), vbYesNoCancel | vbQuestion);
    if (answer == vbYes) {
        const QString suffix = "-before_sync" + QString::number(static_cast<int32_t>(vbTimer()));
        // The copy's name is the system's (the database's path with its
        // letters), never passed through the database's text.
        const QString copy = glInsertBeforeExt(DbPath, suffix);
        bbBackupDatabase(copy, "nxx", "alw", "nop");
        // Where the copy went (or that it did not), in the user's words.
        if (!replaying) {
            const bool written = neFileExists(copy);
            suMsgBoxText(codecToQString(txtGet(kBackupTexts, written ? 0 : 1)) + "\r\n" + copy,
                         written ? vbInformation : vbExclamation);
        }
    }
    if (answer == vbCancel) return;
    ieStartImportMaps();
    setSourcePath(path);
    if (!replaying) {
        UpdateRecorder.recording = true;
        UpdateRecorder.steps.clear();
    }
}

void ImportPage::importOneForm() {
    FormImportOutcome outcome;
    ieImportForm(sourcePath(), -1, true, false, false, false, &outcome);
    // A replayed package runs without a word; the user is told what came.
    if (UpdateRecorder.replaying) return;
    if (outcome.added)
        suMsgBox(glMsgArg(txtGet(kFormImportTexts, 0), outcome.name), vbInformation);
    else if (outcome.replaced)
        suMsgBox(glMsgArg(txtGet(kFormImportTexts, 1), outcome.name), vbInformation);
    else
        suMsgBox(txtGet(kFormImportTexts, 2), vbInformation);
}

void ImportPage::importRecords() {
    // The three modes: a new folder like the source's, added into a chosen
    // folder, or overwriting the records of the same ids.
    static constexpr std::array<const char*, 3> kModes = {kImportModeNewFolder, kImportModeAdd, kImportModeSync};
    static constexpr std::array<const char*, 3> kModeIcons = {"rooticon", "rec", "cycle"};
    std::vector<std::string> texts, keys, icons;
    for (size_t i = 0; i < kModes.size(); ++i) {
        texts.push_back(txtGet(kRecordModeItems, static_cast<int16_t>(i)));
        keys.push_back("ffff" + std::to_string(i));
        icons.emplace_back(kModeIcons[i]);
    }
    const std::string answer = suSelectFromList(texts, keys, icons, static_cast<int32_t>(kModes.size()), false,
                                                "ffff-1", txtGet(kListCaption, 0), "");
    const int32_t item = suKeyNumber(answer);
    if (item >= 0 && item < static_cast<int32_t>(kModes.size()))
        ieImportRecords(sourcePath(), kModes[static_cast<size_t>(item)]);
}

void ImportPage::importOtherObject() {
    std::vector<std::string> texts, keys, icons;
    for (int i = 0; i < kOtherItemCount; ++i) {
        texts.push_back(txtGet(kOtherItems, static_cast<int16_t>(i)));
        keys.push_back("ffff" + std::to_string(i));
        icons.emplace_back(kOtherIcons[static_cast<size_t>(i)]);
    }
    const std::string answer =
        suSelectFromList(texts, keys, icons, kOtherItemCount, false, "ffff-1", txtGet(kListCaption, 0), "");
    const int32_t item = suKeyNumber(answer);
    const std::string path = sourcePath();
    switch (item) {
    case kToolbarItem: ieImportToolbar(path, false); break;
    case kUserFunctionItem: ieImportUserFunction(path, -1); break;
    case kAllQueriesItem: ieImportAllQueries(path, false); break;
    case kAllPrintingItem: ieImportAllPrinting(path, false); break;
    case kImportPresetsItem: ieImportPresets(path, true); break;
    case kExportPresetsItem: ieImportPresets(path, false); break;
    case kVariablesItem: ieImportVariables(path, false); break;
    case kAllUserFunctionsItem: ieImportAllUserFunctions(path, false); break;
    case kFolderTreeItem: ieImportFolders(path, -1, -1); break;
    case kFolderLookItem: ieImportFolderIcons(path); break;
    default: break;
    }
}

void ImportPage::applyButtonStates() {
    const bool hasSource = !sourcePath().empty();
    for (int16_t i = 1; i < kButtonCount; ++i) ImportButt[i].setEnabled(hasSource && ieImportButtonWired(i));
    // A package holds the steps of a started import.
    ImportSaveButt.setEnabled(hasSource && ImportStarted && !UpdateRecorder.replaying);
}

void ImportPage::txrImportOnClose() {
    UpdateRecorder.recording = false;
    if (!ImportStarted) return;
    if (!NoDatabaseOpen) {
        txrImportRestoreRelations();
        for (int16_t q = 0; q < Head.queryCount; ++q) adRepairQuery(q);
        ActionHost* main = actionHooks().mainHost();
        if (auto* host = main ? dynamic_cast<HostForm*>(main->recordHost()) : nullptr;
            host && host->FormFormI >= 1 && host->FormFormI <= Head.formCount)
            frSet(*host, host->FormFormI, 0);
        ieRefreshFromStore();
        UserToolbars[kUserToolbarMain] = Head.toolbar;
        if (const auto& draw = mainSurface().mwDrawUserToolbar) draw(0);
    }
    ImportLoginSS.clear();
}

namespace {

constexpr int16_t kImportWizard = 14;

std::unique_ptr<ImportPage>& pageSlot() {
    static std::unique_ptr<ImportPage> page;
    return page;
}

// The import wizard's page: the program's one import page on a panel of
// the wizard window's page area. Finish, Cancel and the close box end the
// import.
class ImportWizardPage : public WizardPage {
public:
    explicit ImportWizardPage(WizardHost& host) : panel_(&host.pageArea()), layout_(new QVBoxLayout(&panel_)) {
        panel_.setObjectName("ImportPanel");
        panel_.SetBorderStyle(0);
        panel_.Move(0, 0, 5295, 3735);
        SetSeparator(panel_, "", false, true, true, "arsel", 0);
        // The step display stands over the panel's top.
        layout_->setContentsMargins(6, 20, 6, 2);
        panel_.hide();
    }
    ~ImportWizardPage() override {
        // The page outlives the window: it leaves the panel before the
        // panel deletes its children.
        ImportPage* page = pageSlot().get();
        if (!page || page->parentWidget() != &panel_) return;
        if (QCoreApplication::instance() == nullptr) {
            // At the program's exit, without the application, the panel
            // deletes it with itself.
            static_cast<void>(pageSlot().release());
            return;
        }
        layout_->removeWidget(page);
        page->setParent(nullptr);
    }
    void setUp() override {
        ImportPage& page = ieImportPage();
        if (page.parentWidget() != &panel_) {
            page.setParent(&panel_);
            layout_->addWidget(&page);
        }
        page.show();
        page.setUp();
    }
    QWidget* frameAt(int16_t step) override { return step == 0 ? &panel_ : nullptr; }
    bool finish() override {
        ieImportPage().txrImportOnClose();
        return true;
    }
    void cancelled() override { ieImportPage().txrImportOnClose(); }

private:
    PicBox panel_;
    QVBoxLayout* layout_;
};

}  // namespace

ImportPage& ieImportPage() {
    std::unique_ptr<ImportPage>& page = pageSlot();
    if (!page) page = std::make_unique<ImportPage>();
    return *page;
}

void ieUnloadImportPage() { pageSlot().reset(); }

void ieInstallImportPage() {
    registerWizardPage(kImportWizard, [](WizardHost& host) { return std::make_unique<ImportWizardPage>(host); });
    DialogTargets& t = dialogTargets();
    t.ieOpenSource = [](const QString& path) { return ieOpenSource(path); };
    // The switch back of File > Update (whole or failed) and the wizards:
    // the main window shows what the store holds again.
    t.ieCloseSource = [] {
        ieCloseSource();
        ieRefreshFromStore();
    };
    t.ieUpdateParse = [](const std::string& content) { ieUpdateParse(content); };
    t.setImportDBText = [](const std::string& path) { ieImportPage().setSourcePath(path); };
    t.EmulateImportButtClick = [](int16_t button) { ieImportPage().EmulateImportButtClick(button); };
    t.txrImportOnClose = [] { ieImportPage().txrImportOnClose(); };
    CodeFormHooks& code = codeFormHooks();
    code.importFormId = [](int32_t id) { return txtIdMapGet(ImportIdMaps.FormIdMap, id); };
    code.importRecordId = [](int32_t id) { return txtIdMapGet(ImportIdMaps.RecordIdMap, id); };
    code.importFolderId = ieMapFolderId;
    // A new database takes its starter database's tool bar, silently.
    // A missing starter database leaves the new database's bar as it is.
    dbSessionHooks().importToolbar = [](const QString& sourcePath, bool silent) {
        if (QFileInfo::exists(sourcePath)) ieImportToolbar(sourcePath.toStdString(), silent);
    };
}
