// The welcome wizard's page (see welcomepage.h).
#include "wizards/welcomepage.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QStyle>
#include <QTreeWidgetItem>

#include <algorithm>

#include "core/paths.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/dlgutil.h"
#include "dialogs/launchers.h"
#include "dialogs/options.h"
#include "dialogs/rights.h"
#include "persist/nethooks.h"
#include "persist/openfront.h"
#include "ui/imagelist.h"
#include "ui/uitext.h"

namespace {

constexpr int16_t kWelChoiceTexts = 1940;  // 0 the step label, 1..4 the choices
constexpr int16_t kWelBrowseText = 1941;   // 0 the browse entry
constexpr int16_t kWelClearTexts = 2965;   // 0 the link, 1 the question
constexpr int16_t kWelRecentCaption = 6980;
constexpr int kWelNewDatabaseRight = 15;
constexpr int kWelShownPathLength = 45;

// Places of the page (twips), below the window's step display. The choices
// are kWelStep apart, so that in the layout for a user without the right to
// make databases the choice moved up and the labels above the list never
// overlap.
constexpr int kWelLeft = 240;
constexpr int kWelWidth = 4935;
constexpr int kWelOptionHeight = 240;
constexpr int kWelLabelHeight = 210;
constexpr int kWelStep = kWelOptionHeight + kWelLabelHeight;
constexpr int kWelTop = 420;
constexpr int kWelListBottom = 3660;
// The choices from the top: new, example, network, recent.
constexpr int kWelOptionTop[4] = {kWelTop, kWelTop + kWelStep, kWelTop + 3 * kWelStep, kWelTop + 2 * kWelStep};

WizardWelcomeHooks welcomeDefaults() {
    WizardWelcomeHooks h;
    h.clearRecentFiles = [] {
        if (suMsgBox(txtGet(kWelClearTexts, 1), vbYesNoCancel | vbQuestion) == vbYes)
            ProgramOptions.files.fill("-");
    };
    return h;
}

// The example database in the user's data folder. A folder made before the
// example was installed lacks it: it is copied from the installation then.
QString welcomeExampleDatabase() {
    const QString path = suUserDataFolder() + QStringLiteral("example.zqd");
    if (!QFileInfo::exists(path)) QFile::copy(suProgramFolder() + QStringLiteral("KZM_VN/example.zqd"), path);
    return path;
}

// A network entry of the recent list: "host::port".
bool isNetworkRecentEntry(const std::string& entry) { return entry.find("::") != std::string::npos; }

// The list shows its selection only while it has the focus.
void welcomeHideSelection(QWidget& list, bool hide) {
    QPalette p = list.palette();
    const QPalette standard = list.style()->standardPalette();
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               hide ? p.color(QPalette::Inactive, QPalette::Base)
                    : standard.color(QPalette::Inactive, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               hide ? p.color(QPalette::Inactive, QPalette::Text)
                    : standard.color(QPalette::Inactive, QPalette::HighlightedText));
    list.setPalette(p);
}

}  // namespace

WizardWelcomeHooks& wzWelcomeHooks() {
    static WizardWelcomeHooks hooks = welcomeDefaults();
    return hooks;
}

void wzWelcomeHooksReset() { wzWelcomeHooks() = welcomeDefaults(); }

WelcomePage::WelcomePage(WizardHost& host)
    : WelcomeFrame(&host.pageArea()),
      WelcomeOpt(&WelcomeFrame,
                 [](QWidget* p, int i) {
                     auto* o = new OptionButton(p);
                     o->setObjectName(QStringLiteral("WelcomeOpt%1").arg(i));
                     return o;
                 }),
      WelcomeFiles(&WelcomeFrame),
      ClearFilesLab(&WelcomeFrame),
      WelcomeLab(&WelcomeFrame),
      host_(host) {
    WelcomeFrame.setObjectName(QStringLiteral("WelcomeFrame"));
    WelcomeFrame.SetBorderStyle(0);
    WelcomeFrame.Move(0, 0, 5295, 3735);

    for (int i = 0; i < 4; ++i) {
        OptionButton& o = WelcomeOpt[i];
        o.SetCaption(txtGet(kWelChoiceTexts, static_cast<int16_t>(i + 1)));
        o.SetVisible(true);
        connect(&o, &OptionButton::Click, this, [this] { optionClicked(); });
        connect(&o, &OptionButton::DblClick, this, [this] { host_.pressFinish(); });
        connect(&o, &OptionButton::KeyPress, this, [this](int key) {
            if (key == 13) host_.pressFinish();
        });
    }

    WelcomeFiles.setObjectName(QStringLiteral("WelcomeFiles"));
    WelcomeFiles.SetView(ListViewCtl::lvwReport);
    WelcomeFiles.SetVisible(true);
    WelcomeFiles.installEventFilter(this);
    connect(&WelcomeFiles, &ListViewCtl::DblClick, this, [this] {
        if (WelcomeFiles.SelectedItem()) host_.pressFinish();
    });
    connect(&WelcomeFiles, &ListViewCtl::KeyPress, this, [this](int& key) {
        if (key != 13) return;
        key = 0;
        host_.pressFinish();
    });

    WelcomeLab.setObjectName(QStringLiteral("WelcomeLab"));
    WelcomeLab.SetCaption(txtGet(kWelRecentCaption, 0));
    WelcomeLab.SetVisible(true);
    ClearFilesLab.setObjectName(QStringLiteral("ClearFilesLab"));
    ClearFilesLab.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ClearFilesLab.setCursor(Qt::PointingHandCursor);
    ClearFilesLab.setStyleSheet(QStringLiteral("color: #0645ad; text-decoration: underline;"));
    connect(&ClearFilesLab, &Label::Click, this, [this] { clearFiles(); });
    WelcomeFrame.hide();
}

int WelcomePage::choice() const {
    for (int i = 0; i < 4; ++i)
        if (const OptionButton* o = WelcomeOpt.find(i); o && o->Value()) return i;
    return -1;
}

void WelcomePage::SetWelcomeFiles() {
    WelcomeFiles.SetIcons(uiMenuImages());
    WelcomeFiles.SetSmallIcons(uiMenuImages());
    WelcomeFiles.ClearColumnHeaders();
    WelcomeFiles.AddColumnHeader("", std::max(600, WelcomeFiles.Width() - 1000));
    // One column without a header.
    WelcomeFiles.setHeaderHidden(true);
    WelcomeFiles.ClearItems();
    WelcomeFiles.AddItem(0, "file-1", txtGet(kWelBrowseText, 0), "open", "open");
    int added = 0;
    for (int t = 0; t < kRecentFileCount; ++t) {
        const std::string& entry = ProgramOptions.files[static_cast<size_t>(t)];
        if (entry == "-") break;
        const std::string shortText = glShortPathText(entry, kWelShownPathLength);
        WelcomeFiles.AddItem(0, "file" + std::to_string(t), shortText, "filekzm", "filekzm");
        // The file's name as the system keeps it (UTF-8), letter for letter
        // whatever the code page the list's texts are read in.
        for (QTreeWidgetItem* row : WelcomeFiles.findItems(uiToWidget(shortText), Qt::MatchExactly))
            row->setText(0, glShortPathText(QString::fromStdString(entry), kWelShownPathLength));
        ++added;
    }
    if (ProgramOptions.files[0] == "-") WelcomeOpt[kWelcomeExample].SetValue(true);
    ClearFilesLab.SetVisible(added > 0);
    ClearFilesLab.SetCaption(txtGet(kWelClearTexts, 0));
}

void WelcomePage::optionClicked() {
    const bool recent = WelcomeOpt[kWelcomeRecent].Value();
    welcomeHideSelection(WelcomeFiles, !recent);
    if (recent && !WelcomeFiles.hasFocus()) WelcomeFiles.setFocus();
}

void WelcomePage::setUp() {
    for (int i = 0; i < 4; ++i) {
        WelcomeOpt[i].Move(kWelLeft, kWelOptionTop[i], kWelWidth, kWelOptionHeight);
        WelcomeOpt[i].SetVisible(true);
    }
    const int listTop = kWelOptionTop[kWelcomeRecent] + kWelStep;
    WelcomeFiles.Move(kWelLeft + 120, listTop, kWelWidth - 120, kWelListBottom - listTop);
    SetWelcomeFiles();
    // With a recent database, the newest one is chosen (as the list takes
    // the focus when the window is activated); without, the example.
    if (WelcomeFiles.ItemCount() > 1) {
        WelcomeOpt[kWelcomeRecent].SetValue(true);
        WelcomeFiles.SetSelectedItem(WelcomeFiles.ItemAt(2));
    }
    optionClicked();
    if (!suHasRight(kWelNewDatabaseRight)) {
        WelcomeOpt[kWelcomeNew].SetVisible(false);
        WelcomeOpt[kWelcomeExample].SetVisible(false);
        // The list grows upwards to where the network choice was; the two
        // remaining choices take the places of the hidden ones.
        const int top = kWelOptionTop[kWelcomeNetwork];
        WelcomeFiles.Move(WelcomeFiles.Left(), top, WelcomeFiles.Width(), kWelListBottom - top);
        WelcomeOpt[kWelcomeRecent].SetTop(kWelOptionTop[kWelcomeExample]);
        WelcomeOpt[kWelcomeNetwork].SetTop(kWelOptionTop[kWelcomeNew]);
        WelcomeOpt[kWelcomeRecent].SetValue(true);
        optionClicked();
    }
    const int labelTop = WelcomeFiles.Top() - kWelLabelHeight;
    ClearFilesLab.Move(WelcomeFiles.Left() + WelcomeFiles.Width() / 2, labelTop, WelcomeFiles.Width() / 2,
                       kWelLabelHeight);
    WelcomeLab.Move(WelcomeFiles.Left(), labelTop, WelcomeFiles.Width() / 2, kWelLabelHeight);
    WelcomeOpt[kWelcomeNetwork].SetVisible(true);
}

void WelcomePage::activated() {
    // With a recent database the list takes the focus, which chooses it.
    if (WelcomeFiles.ItemCount() > 1) WelcomeFiles.setFocus();
}

bool WelcomePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &WelcomeFiles && event->type() == QEvent::FocusIn) {
        if (!WelcomeOpt[kWelcomeRecent].Value()) WelcomeOpt[kWelcomeRecent].SetValue(true);
        if (!WelcomeFiles.SelectedItem() && WelcomeFiles.ItemCount() > 1)
            WelcomeFiles.SetSelectedItem(WelcomeFiles.ItemAt(2));
    }
    return QObject::eventFilter(watched, event);
}

void WelcomePage::clearFiles() {
    wzWelcomeHooks().clearRecentFiles();
    SetWelcomeFiles();
}

bool WelcomePage::openSelected() {
    const ListItem item = WelcomeFiles.SelectedItem();
    // No entry chosen: nothing to open, the page stays.
    if (!item) return false;
    if (item.Key() == "file-1") return neOpenDB(QString(), 0, "", "");
    const int32_t n = suKeyNumber(item.Key());
    if (n < 0 || n >= kRecentFileCount) return false;
    const std::string entry = ProgramOptions.files[static_cast<size_t>(n)];
    const bool opened = neOpenDB(QString::fromStdString(entry), 0, "", "");
    // A network entry counts only once the connection holds: a server that
    // did not answer leaves the page open to choose again.
    if (isNetworkRecentEntry(entry)) return opened && netHooks().netMode() == kNetClient;
    return opened;
}

bool WelcomePage::finish() {
    bool result = true;
    switch (choice()) {
        case kWelcomeRecent:
            result = openSelected();
            break;
        // The next step's window takes this one's place; cancelled there,
        // this page comes back.
        case kWelcomeNew:
            result = host_.handOver([] { return suNewDatabase(); });
            break;
        case kWelcomeExample:
            result = neOpenDB(welcomeExampleDatabase(), 0, "", "");
            break;
        case kWelcomeNetwork:
            result = host_.handOver([] { return suShowWizard(6, "", ""); });
            break;
        default:
            result = false;
            break;
    }
    if (!result) return false;
    ActivateMainFlag = true;
    return true;
}

std::unique_ptr<WizardPage> wzWelcomePage(WizardHost& host) { return std::make_unique<WelcomePage>(host); }
