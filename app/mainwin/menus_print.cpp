// The Print command, the Help, language and character-set menus and the
// recent-file items of the main window (see menus_print.h).
#include "mainwin/menus_print.h"

#include <QAction>
#include <QMenu>

#include "core/codec.h"
#include "core/longwork.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dialogs/help.h"
#include "dialogs/options.h"
#include "dialogs/targets.h"
#include "forms/placeform.h"
#include "mainwin/mainform.h"
#include "mainwin/printauto.h"
#include "mainwin/statusline.h"
#include "mainwin/toolbars.h"
#include "forms/formglobals.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/openfront.h"
#include "ui/urlopen.h"
#include "views/rootopen.h"

namespace {

// The product's home page and feedback address, scrambled with their keys
// (txtUnscramble). The product configures none.
constexpr char kHomePageScrambled[] = "";
constexpr int kHomePageKey = 5;
constexpr char kFeedbackScrambled[] = "";
constexpr int kFeedbackKey = 6;

// Help menu items.
constexpr int kHelpContents = 0;
constexpr int kHelpQuickStart = 1;
constexpr int kHelpHomePage = 4;
constexpr int kHelpFeedback = 5;
constexpr int kHelpAbout = 8;
// The About box's mode for the Help menu.
constexpr int16_t kAboutMode = 2;

std::string configuredText(const char* scrambled, int key) {
    return txtUnscramble(scrambled, key).value_or(std::string());
}

PrintMenuHooks makePrintMenuDefaults() {
    PrintMenuHooks h;
    h.showIntro = [](int16_t, bool) {};
    h.checkCharsetMenu = [] {};
    h.applyWindowSettings = [](bool) {};
    h.homePageAddress = [] { return configuredText(kHomePageScrambled, kHomePageKey); };
    h.feedbackAddress = [] { return configuredText(kFeedbackScrambled, kFeedbackKey); };
    return h;
}

}  // namespace

PrintMenuHooks& printMenuHooks() {
    static PrintMenuHooks hooks = makePrintMenuDefaults();
    return hooks;
}

void printMenuHooksReset() { printMenuHooks() = makePrintMenuDefaults(); }

void mwHelpMenuClick(int index) {
    switch (index) {
    case kHelpContents:
        suShowHelp(std::string());
        break;
    case kHelpQuickStart:
        dialogTargets().showWelcome("start");
        break;
    case kHelpHomePage: {
        const std::string address = printMenuHooks().homePageAddress();
        if (!address.empty()) uiOpenUrl(codecToQString(address));
        break;
    }
    case kHelpFeedback: {
        const std::string address = printMenuHooks().feedbackAddress();
        if (!address.empty()) uiOpenUrl(QStringLiteral("mailto:") + codecToQString(address));
        break;
    }
    case kHelpAbout:
        printMenuHooks().showIntro(kAboutMode, false);
        break;
    default:
        break;
    }
}

void mwLanguageMenuClick(int index) {
    MainForm& m = mwMainForm();
    if (!m.mnuLang2.Exists(index)) return;
    QAction& item = m.mnuLang2.Item(index);
    // A checkable item has already flipped its tick when it fires: an item
    // that is unticked now carried the tick before.
    if (item.isCheckable() && !item.isChecked()) {
        item.setChecked(true);
        return;
    }
    for (QAction* a : m.mnuLang2.menu().actions()) a->setChecked(false);
    item.setChecked(true);
    LanguageCode = codecFromQString(item.data().toString());
    suMsgBox(kRestartForLanguage, vbInformation);
    LoadCurrentLang();
    mwBuildLanguageMenu(m);
    mwSetCaptions();
}

void mwCharSetMenuClick(int index) {
    MainForm& m = mwMainForm();
    if (!m.mnuCharSet2.Exists(index)) return;
    ProgramOptions.charset = vbCInt(ccVal(codecFromQString(m.mnuCharSet2.Item(index).data().toString())));
    printMenuHooks().checkCharsetMenu();
    printMenuHooks().applyWindowSettings(false);
    for (int16_t t = 0; t <= 2; ++t) mwDrawUserToolbar(t);
    if (m.FormFormI != -1) frSet(m, m.FormFormI, 0);
    frSetRoot(RootNow.id, RecordNow.id, 0);
    suMsgBox(txtGet(kCharSetChangedText, 0), vbInformation);
}

void mwRecentMenuClick(int index) {
    if (index < 0 || index >= static_cast<int>(ProgramOptions.files.size())) return;
    const std::string entry = ProgramOptions.files[static_cast<size_t>(index)];
    if (entry.empty() || entry == "-") return;
    // The database open now is not opened again: the user is told it is
    // the one shown.
    if (!NoDatabaseOpen && QString::fromStdString(entry).trimmed().toLower() == DbPath.trimmed().toLower()) {
        mwShowStatus(glMsgArg(txtGet(kRecentIsOpenText, 0), entry));
        return;
    }
    // Closing the database shown and opening the other takes a while when
    // they are large: the File menu closes and the panel says what the wait
    // is for (it cannot be cancelled). The sign-in and any message of the
    // opening are windows of their own, which the panel does not hold.
    LongWork work(txtGet(kLongWorkText, kLongWorkOpenLine), false);
    neOpenDB(QString::fromStdString(entry), 0, std::string(), std::string());
}

void mwBuildLanguageMenu(MainForm& m) {
    m.mnuLang2.menu().clear();
    int i = 0;
    for (const LanguageEntry& lang : LanguageList) {
        QAction& a = m.mnuLang2.Item(i++);
        a.setText(codecToQString(lang.displayName));
        a.setData(codecToQString(lang.code));
        a.setCheckable(true);
        a.setChecked(lang.code == LanguageCode);
    }
}

void mwAttachPrintMenus(MainForm& m) {
    QObject::connect(m.mnuPrint, &QAction::triggered, &m, [] { PrintAuto(); });
    QObject::connect(&m.mnuHelp2, &MenuArray::Click, &m, [](int i) { mwHelpMenuClick(i); });
    QObject::connect(&m.mnuLang2, &MenuArray::Click, &m, [](int i) { mwLanguageMenuClick(i); });
    QObject::connect(&m.mnuCharSet2, &MenuArray::Click, &m, [](int i) { mwCharSetMenuClick(i); });
    QObject::connect(&m.mnuRecent, &MenuArray::Click, &m, [](int i) { mwRecentMenuClick(i); });
    if (printMenuHooks().homePageAddress().empty()) m.mnuHelp2.Item(kHelpHomePage).setVisible(false);
    if (printMenuHooks().feedbackAddress().empty()) m.mnuHelp2.Item(kHelpFeedback).setVisible(false);
}
