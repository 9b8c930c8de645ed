// The main window: what start-up touches.
#include "mainwin/mainform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "core/codec.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/options.h"
#include "dialogs/product.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "ui/geometry.h"

namespace {

std::unique_ptr<MainForm> gMain;
bool gQuitRequested = false;

MainWinHooks makeDefaults() {
    MainWinHooks h;
    h.saveOptions = [] {};
    h.quit = [] {
        gQuitRequested = true;
        QCoreApplication::quit();
    };
    return h;
}

// The character sets of the character-set menu: option value and name.
struct CharSetItem {
    int16_t value;
    const char* name;
};
constexpr CharSetItem kCharSets[] = {
    {0, "Western"},    {238, "Central European"}, {204, "Cyrillic"}, {161, "Greek"},
    {162, "Turkish"},  {177, "Hebrew"},          {178, "Arabic"},   {186, "Baltic"},
    {163, "Vietnamese"}, {222, "Thai"}};

}  // namespace

MainWinHooks& mainWinHooks() {
    static MainWinHooks hooks = makeDefaults();
    return hooks;
}

void mainWinHooksReset() { mainWinHooks() = makeDefaults(); }

MainForm::MainForm()
    : mnuFile(menuBar()->addMenu(QStringLiteral("&File"))),
      mnuCharSet(nullptr),
      mnuLang(nullptr),
      mnuRecent(*mnuFile),
      mnuLine1(nullptr),
      mnuLine2(nullptr),
      mnuQuit(*mnuFile),
      mnuCharSet2(*menuBar()->addMenu(QStringLiteral("&Character set"))),
      mnuLang2(*menuBar()->addMenu(QStringLiteral("&Language"))),
      DebugConsole(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("MainForm"));
    mnuCharSet = &mnuCharSet2.menu();
    mnuLang = &mnuLang2.menu();
    // File menu: separator, recent files, separator, closing items.
    mnuLine1 = mnuFile->addSeparator();
    for (int i = 0; i < 4; ++i) mnuRecent.Item(i).setVisible(false);
    mnuLine2 = mnuFile->addSeparator();
    mnuQuit.Item(0).setVisible(false);
    mnuQuit.Item(1).setVisible(false);
    mnuQuit.Item(2).setSeparator(true);
    mnuQuit.Item(3);
    connect(&mnuQuit, &MenuArray::Click, this, [this](int index) {
        if (index == 3) CloseSoftware();
    });
    for (size_t i = 0; i < std::size(kCharSets); ++i) {
        QAction& a = mnuCharSet2.Item(static_cast<int>(i));
        a.setCheckable(true);
        a.setData(kCharSets[i].value);
        a.setText(QString::fromLatin1(kCharSets[i].name));
    }
    DebugConsole->setObjectName(QStringLiteral("DebugConsole"));
    DebugConsole->setReadOnly(true);
    DebugConsole->hide();
    setCentralWidget(new QWidget(this));
    uiSetMenuImages(&MenuIm);
}

MainForm::~MainForm() {
    if (uiMenuImages() == &MenuIm) uiSetMenuImages(nullptr);
}

void MainForm::SetFormSizeToINI() {
    ProgramOptions.winstate = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    if (ProgramOptions.winstate != 0) return;  // the normal place is kept
    const QRect g = geometry();
    ProgramOptions.x = uiPxToTwips(g.x());
    ProgramOptions.y = uiPxToTwips(g.y());
    ProgramOptions.w = uiPxToTwips(g.width());
    ProgramOptions.h = uiPxToTwips(g.height());
}

void MainForm::CloseSoftware() {
    if (closing_) return;
    closing_ = true;
    SetFormSizeToINI();
    if (!neCloseDB()) {
        closing_ = false;
        return;
    }
    mainWinHooks().saveOptions();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) w->close();
    hide();
    const QString temp = suSessionTempFolder();
    if (!temp.isEmpty() && QFileInfo(temp).fileName().isEmpty() &&
        QDir(temp).dirName().startsWith(QStringLiteral("txr_temp")))
        QDir(temp).removeRecursively();
    mainWinHooks().quit();
}

void MainForm::closeEvent(QCloseEvent* event) {
    // Closing the window ends the run through CloseSoftware; a refused close
    // of the database keeps the window open.
    if (!closing_) {
        event->ignore();
        CloseSoftware();
        return;
    }
    event->accept();
}

MainForm& mwMainForm() {
    if (!gMain) gMain = std::make_unique<MainForm>();
    return *gMain;
}

bool mwMainFormLoaded() { return gMain != nullptr; }

bool mwQuitRequested() { return gQuitRequested; }

void mwUnloadMainForm() { gMain.reset(); }

void mwBuildMainWindow() {
    MainForm& m = mwMainForm();
    m.mnuQuit.SetCaption(3, txtGet(372, 1).empty() ? "E&xit" : txtGet(372, 1));
    m.mnuLang2.menu().clear();
    int i = 0;
    for (const LanguageEntry& lang : LanguageList) {
        QAction& a = m.mnuLang2.Item(i++);
        a.setText(codecToQString(lang.displayName));
        a.setData(codecToQString(lang.code));
        a.setCheckable(true);
        a.setChecked(lang.code == LanguageCode);
    }
    mwSetNoDatabaseState();
}

void mwSetNoDatabaseState() {
    mwMainForm().setWindowTitle(codecToQString(AppTitle.empty() ? suProductTitle() : AppTitle));
}

void mwPrepareWorkMode(bool) {
    const std::string title = AppTitle.empty() ? suProductTitle() : AppTitle;
    const QString name = QFileInfo(DbPath).fileName();
    mwMainForm().setWindowTitle(name.isEmpty() ? codecToQString(title)
                                               : name + QStringLiteral(" - ") + codecToQString(title));
}

void mwShowDebugConsole(bool show) { mwMainForm().DebugConsole->setVisible(show); }

void mwMinimiseDebugConsole(bool minimise) {
    QPlainTextEdit* c = mwMainForm().DebugConsole;
    c->setMaximumHeight(minimise ? c->fontMetrics().height() + 8 : QWIDGETSIZE_MAX);
}
