// The database properties window: its controls and captions, the set-up of
// the three modes, the tab change, the login, backup and advanced pages,
// the status labels, Apply, OK, the close request and help.
#include "dbadmin/dbprops.h"
#include "dbadmin/dbunicode.h"

#include <QAbstractTextDocumentLayout>
#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

#include "core/codec.h"
#include "core/numtext.h"
#include "core/partext.h"
#include "core/paths.h"
#include "core/services.h"
#include "core/sysfiles.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dbadmin/dbcheck.h"
#include "dbadmin/dbrescue.h"
#include "dbadmin/dbimages.h"
#include "dbadmin/dbrestore.h"
#include "dbadmin/dbstats.h"
#include "dbadmin/dbstruct.h"
#include "dialogs/filedialogs.h"
#include "dialogs/help.h"
#include "dialogs/msgservice.h"
#include "dialogs/rights.h"
#include "forms/abilities.h"
#include "persist/access.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/model.h"
#include "persist/textstore.h"
#include "records/onechange.h"
#include "sheets/mainsurface.h"
#include "sheets/presets.h"
#include "ui/folderdialog.h"
#include "ui/geometry.h"
#include "ui/storedbox.h"
#include "ui/helpkey.h"
#include "ui/separator.h"
#include "ui/keys.h"
#include "views/resultpanes.h"

namespace {

// Colours of the status labels.
constexpr int32_t kRed = uiRGB(255, 0, 0);
// The scheme UpdateStatusLabs follows: blue for a feature that works, grey for a count of zero
// timers, red for one switched off or limited by a click. kRed also marks the note on a missing
// backup folder that is in use.
constexpr int32_t kBlue = uiRGB(0, 0, 255);
constexpr int32_t kGrey = uiRGB(150, 150, 150);

// The backup period's range, minutes.
constexpr double kPeriodMin = 2;
constexpr double kPeriodMax = 100000;
// The folder button shows the folder shortened to this many characters.
constexpr int32_t kFolderShown = 100;
// Text of our own: the structure report button.
constexpr int16_t kStructReportText = 6561;
// Text of our own: 0 the note on a backup folder that does not exist.
constexpr int16_t kBackupFolderText = 7590;

// The window's place for its pages, twips.
constexpr int kPageLeft = 120;
// The pages begin where the tab strip ends (120 + 330 = 450 twips) and end at 450 + 3765 = 4215,
// just above the row of buttons at 4320. A change to one of these numbers has to keep that fit.
constexpr int kPageTop = 450;
constexpr int kPageWidth = 7335;
constexpr int kPageHeight = 3765;

// The one pointer behind dpWindow: the constructor sets it and the destructor clears it, so it is
// null while no window exists. It does not own the window.
DBProps*& windowSlot() {
    static DBProps* window = nullptr;
    return window;
}

// The window's settings live as named values in Head.props. The handlers change them there as soon
// as the user clicks or types; they go to the store later, when storeHeadAndForms saves the head.
std::string headKey(const char* key) { return ParGet(Head.props, key); }
void setHeadKey(const char* key, const std::string& value) { ParSet(Head.props, key, value); }

// The stored folder as the button shows it, letter for letter.
QString folderButtonText(const std::string& stored) {
    // The stored form is turned back into the system's path before it is shortened, so the
    // shortening counts the path's real characters. An empty result gives "...", which keeps the
    // button from being blank.
    const QString shown = glShortPathText(nePathFromStored(stored), kFolderShown);
    return shown.isEmpty() ? QStringLiteral("...") : shown;
}

}  // namespace

// Null before the window is built and after it is destroyed, so a caller has to test the result.
DBProps* dpWindow() { return windowSlot(); }

// Packs a key and its modifiers into one number. The key takes the low eight bits, so 256 and 2048
// can be added without touching it as long as vk is below 256: Ctrl+Shift+F5 is 116 + 256 + 2048 =
// 2420. The largest sum, 255 + 256 + 2048 = 2559, fits an int16_t.
int16_t dpHotkeyCode(int vk, bool shift, bool ctrl) {
    return static_cast<int16_t>(vk + (shift ? 256 : 0) + (ctrl ? 2048 : 0));
}

// Works from the designed rectangle and the window's whole growth, not from the control's present
// place, so repeated resizes add up no error. With x 100, width 200 and a growth of 50, kDpMoveX
// gives x 150 and kDpGrowW gives width 250; the flags combine freely. A negative growth counts as
// 0, so a control does not get smaller than designed.
QRect dpAnchoredRect(const QRect& base, int anchors, int growX, int growY) {
    const int dx = std::max(0, growX);
    const int dy = std::max(0, growY);
    QRect r = base;
    if (anchors & kDpMoveX) r.translate(dx, 0);
    if (anchors & kDpMoveY) r.translate(0, dy);
    if (anchors & kDpGrowW) r.setWidth(r.width() + dx);
    if (anchors & kDpGrowH) r.setHeight(r.height() + dy);
    return r;
}

// The order matters. buildControls gives each control its designed place, which anchorControls
// then records as the base for resizing. setCaptions fills the combo boxes before connectControls,
// so that filling them runs no handler on a window that is half built. Meanwhile loading_ keeps
// changeEvent from showing a tool bar item.
DBProps::DBProps() {
    setObjectName(QStringLiteral("DBProps"));
    // The topic depends on the window's mode alone, so the widget the finder is asked about is
    // ignored.
    uiSetHelpTopicFinder(*this, [this](QWidget*) { return HelpTopic(); });
    windowSlot() = this;
    loading_ = true;
    dpEnsureListImages();
    buildControls();
    anchorControls();
    setCaptions();
    connectControls();
    loading_ = false;
}

// The slot is cleared only if it still holds this window: had a second one been built before this
// one was destroyed, the slot would point to that one and must keep it.
DBProps::~DBProps() {
    if (windowSlot() == this) windowSlot() = nullptr;
}

// Places are given in twips at the designed size. They have to be final when this returns, since
// anchorControls takes them as they stand; a control moved later goes back to its recorded base at
// the next resize if it is anchored.
void DBProps::buildControls() {
    // The designed size is the least one; the user may make the window
    // larger, and the lists and text boxes grow with it.
    leastSize_ = QSize(uiTwipsToPx(7560), uiTwipsToPx(4770));
    // leastSize_ is both the floor of the window's size and the zero point of its growth:
    // layoutAnchored subtracts it from the present size, so at this size the controls stand in
    // their designed places.
    setMinimumSize(leastSize_);
    resize(leastSize_);
    TabStrip1.Move(120, 120, 7335, 330);
    HelpButt.Move(3600, 4320, 1215, 375);
    OkButt.Move(4920, 4320, 1215, 375);
    ApplyButt.Move(6240, 4320, 1215, 375);
    OkButt.setDefault(true);
    // The six pages share one rectangle and lie on top of each other; tabChanged hides them all
    // and then shows the one that belongs to the chosen tab.
    for (QWidget* page : {&UsersFrame, &LoginFrame, &GroupFrame, &StatFrame, &CodeFrame, &AdvFrame})
        page->setGeometry(uiTwipsToPx(kPageLeft), uiTwipsToPx(kPageTop), uiTwipsToPx(kPageWidth),
                          uiTwipsToPx(kPageHeight));
    UsersFrame.setObjectName(QStringLiteral("UsersFrame"));
    LoginFrame.setObjectName(QStringLiteral("LoginFrame"));
    GroupFrame.setObjectName(QStringLiteral("GroupFrame"));
    StatFrame.setObjectName(QStringLiteral("StatFrame"));
    CodeFrame.setObjectName(QStringLiteral("CodeFrame"));
    AdvFrame.setObjectName(QStringLiteral("AdvFrame"));
    ubFrame.setObjectName(QStringLiteral("ubFrame"));

    // Users page: the tree on the left, the user or group panel beside it.
    ugList.setObjectName(QStringLiteral("ugList"));
    ugList.Move(0, 60, 2700, 3240);
    uButt0.setObjectName(QStringLiteral("uButt0"));
    uButt0.Move(0, 3360, 1320, 375);
    uButt1.setObjectName(QStringLiteral("uButt1"));
    uButt1.Move(1380, 3360, 1320, 375);
    // The user panel and the group panel take the same rectangle, so with both visible one would
    // cover the other.
    for (QWidget* panel : {&uPic, &gPic})
        panel->setGeometry(uiTwipsToPx(2820), 0, uiTwipsToPx(4515), uiTwipsToPx(kPageHeight));
    uPic.setObjectName(QStringLiteral("uPic"));
    gPic.setObjectName(QStringLiteral("gPic"));
    uSep.Move(0, 60, 4500, 300);
    uLab0.Move(0, 480, 1300, 285);
    uLogText.setObjectName(QStringLiteral("uLogText"));
    uLogText.Move(1380, 450, 3120, 315);
    uLab1.Move(0, 870, 1300, 285);
    uPassText.setObjectName(QStringLiteral("uPassText"));
    uPassText.Move(1380, 840, 1800, 315);
    // The box takes no typing and connectControls gives it no handler; a password is changed
    // through uButt2, which calls ChangePassword.
    uPassText.SetLocked(true);
    uButt2.setObjectName(QStringLiteral("uButt2"));
    uButt2.Move(3240, 825, 1260, 345);
    uLab2.Move(0, 1260, 1300, 285);
    uGroupCombo.setObjectName(QStringLiteral("uGroupCombo"));
    uGroupCombo.Move(1380, 1230, 3120, 315);
    uActiveCheck.setObjectName(QStringLiteral("uActiveCheck"));
    uActiveCheck.Move(0, 1620, 4500, 315);
    uLab3.Move(0, 2040, 4500, 285);
    uDescText.setObjectName(QStringLiteral("uDescText"));
    uDescText.Move(0, 2340, 4500, 1395);
    gSep.Move(0, 60, 4500, 300);
    gLab0.Move(0, 480, 1300, 285);
    gNameText.setObjectName(QStringLiteral("gNameText"));
    gNameText.Move(1380, 450, 3120, 315);
    gLab3.Move(0, 870, 1300, 285);
    gAccessCombo.setObjectName(QStringLiteral("gAccessCombo"));
    gAccessCombo.Move(1380, 840, 3120, 315);
    gOwnerCheck.setObjectName(QStringLiteral("gOwnerCheck"));
    gOwnerCheck.Move(0, 1230, 4500, 315);
    gBlockRootCheck.setObjectName(QStringLiteral("gBlockRootCheck"));
    gBlockRootCheck.Move(0, 1590, 4500, 315);
    gLab1.Move(0, 2040, 4500, 285);
    gDescText.setObjectName(QStringLiteral("gDescText"));
    gDescText.Move(0, 2340, 4500, 840);
    gLab2.Move(0, 3240, 4500, 495);
    gLab2.setWordWrap(true);

    // Login page.
    lCheck0.Move(240, 240, 6840, 315);
    lCheck1.Move(240, 600, 6840, 315);
    lCheck2.Move(240, 960, 6840, 315);
    lCheck0.setObjectName(QStringLiteral("lCheck0"));
    lCheck1.setObjectName(QStringLiteral("lCheck1"));
    lCheck2.setObjectName(QStringLiteral("lCheck2"));
    lLab0.Move(240, 1440, 6840, 285);
    lText0.setObjectName(QStringLiteral("lText0"));
    lText0.Move(240, 1740, 6840, 1260);
    lPreviewButt.setObjectName(QStringLiteral("lPreviewButt"));
    lPreviewButt.Move(240, 3120, 2400, 375);

    // Group (abilities) page.
    GroupLab0.Move(0, 105, 1500, 285);
    GroupCombo.setObjectName(QStringLiteral("GroupCombo"));
    GroupCombo.Move(1560, 60, 3000, 315);
    AbilitiesList.setObjectName(QStringLiteral("AbilitiesList"));
    AbilitiesList.Move(0, 480, 2760, 3240);
    FeaturesList.setObjectName(QStringLiteral("FeaturesList"));
    FeaturesList.Move(2880, 480, 4455, 3240);

    // Statistics page.
    StatButt1.Move(0, 60, 2280, 375);
    StatButt2.Move(2400, 60, 2280, 375);
    StatExportButt.Move(4800, 60, 2520, 375);
    // Each legend line starts with a key of the colour its parts are drawn
    // in on the bar: without the keys the captions explain nothing.
    const int32_t keyColours[] = {kStatFirstColour, kStatLastColour, kStatMiddleColour};
    // The three arrays run in step: index i joins a colour, a legend line and its key. The colours
    // come in the order first, last, middle, so a reordering in one array has to be made in the
    // other two.
    Label* legend[] = {&StatL0, &StatL1, &StatL2};
    Shape* keys[] = {&StatKey0, &StatKey1, &StatKey2};
    for (int i = 0; i < 3; ++i) {
        Shape& key = *keys[i];
        key.SetFillStyle(0);
        key.SetFillColor(keyColours[i]);
        key.SetBorderColor(uiRGB(80, 80, 80));
        // The key stands 45 twips below its label's top, which roughly centres a square of 180 on
        // a line of 285. For the last line, i = 2, the key is at 1245 and the label at 1200,
        // ending at 1485, above the report box at 1560.
        key.Move(0, 645 + 300 * i, 180, 180);
        legend[i]->Move(270, 600 + 300 * i, 2010, 285);
    }
    StatInfo.Move(2400, 600, 4920, 285);
    StatLab2.Move(2400, 960, 4920, 285);
    StatText.Move(0, 1560, 7320, 2175);
    StatText.setReadOnly(true);

    // Backup page.
    BackupPic0.Move(0, 60, 7320, 300);
    BackupCheck0.setObjectName(QStringLiteral("BackupCheck0"));
    BackupCheck0.Move(240, 420, 6960, 315);
    BackupLab0.Move(480, 780, 6720, 480);
    BackupLab0.setWordWrap(true);
    BackupPic1.Move(0, 1380, 7320, 300);
    BackupCheck1.setObjectName(QStringLiteral("BackupCheck1"));
    BackupCheck1.Move(240, 1740, 6960, 315);
    BackupText0.setObjectName(QStringLiteral("BackupText0"));
    BackupText0.Move(480, 2100, 960, 315);
    BackupLab1.Move(1560, 2130, 3000, 285);
    BackupCheck2.setObjectName(QStringLiteral("BackupCheck2"));
    BackupCheck2.Move(240, 2520, 3000, 315);
    BackupButt0.setObjectName(QStringLiteral("BackupButt0"));
    BackupButt0.Move(3300, 2505, 4020, 345);
    BackupLab3.setObjectName(QStringLiteral("BackupLab3"));
    BackupLab3.Move(480, 2910, 6840, 480);
    BackupLab3.setWordWrap(true);
    BackupLab3.SetForeColor(kRed);
    // Hidden until showBackupFolderState finds something to say about the folder; that method also
    // chooses the text and the colour anew each time.
    BackupLab3.setVisible(false);
    // Two lines: the last copy made, and a try that failed since.
    BackupLab2.Move(240, 3420, 7080, 570);
    BackupLab2.setWordWrap(true);

    // Advanced page.
    AdvLab2.Move(0, 60, 1920, 285);
    DBVerLab.Move(1980, 60, 5340, 285);
    NoAutoUpdateCheck.setObjectName(QStringLiteral("NoAutoUpdateCheck"));
    NoAutoUpdateCheck.Move(0, 420, 7320, 315);
    StatusLab2.setObjectName(QStringLiteral("StatusLab2"));
    StatusLab2.Move(0, 840, 7320, 285);
    StatusLab3.setObjectName(QStringLiteral("StatusLab3"));
    StatusLab3.Move(0, 1200, 7320, 285);
    // These two labels work as buttons, a click going to statusLabClick, and the hand cursor is
    // the sign of it.
    for (Label* l : {&StatusLab2, &StatusLab3}) l->setCursor(Qt::PointingHandCursor);
    CheckButt.Move(0, 1620, 1440, 375);
    AdvLab0.Move(1560, 1560, 5760, 720);
    RestoreButt.Move(0, 2400, 1440, 375);
    AdvLab1.Move(1560, 2340, 5760, 720);
    RescueButt.setObjectName(QStringLiteral("RescueButt"));
    RescueButt.Move(0, 3180, 1440, 375);
    AdvLab3.Move(1560, 3120, 5760, 645);
    UnicodeButt.setObjectName(QStringLiteral("UnicodeButt"));
    // This row reaches below the designed page: its note ends at 3840 + 690 = 4530 twips against a
    // height of 3765. tabChanged therefore calls FitPage for the advanced page, which makes the
    // window taller while the row is there.
    UnicodeButt.Move(0, 3900, 1440, 375);
    AdvLab4.Move(1560, 3840, 5760, 690);
    for (Label* l : {&AdvLab0, &AdvLab1, &AdvLab3, &AdvLab4}) l->setWordWrap(true);
    // The row is hidden as a pair. stackAdvancedRows and FitPage both pass over hidden controls,
    // so without the offer the row takes no room. The casts give the list one pointer type for two
    // different classes.
    for (QWidget* w : {static_cast<QWidget*>(&UnicodeButt), static_cast<QWidget*>(&AdvLab4)})
        w->setVisible(dpUnicodeConversionOffered());

    // Tool bar page: the list on the left, the item's fields on the right.
    ubFrame.setGeometry(uiTwipsToPx(120), uiTwipsToPx(120), uiTwipsToPx(7335), uiTwipsToPx(4095));
    ubbList.setObjectName(QStringLiteral("ubbList"));
    ubbList.Move(0, 0, 2640, 3660);
    ubbList.SetView(ListViewCtl::lvwList);
    ubUp.setObjectName(QStringLiteral("ubUp"));
    ubUp.Move(0, 3720, 420, 375);
    ubDown.setObjectName(QStringLiteral("ubDown"));
    ubDown.Move(450, 3720, 420, 375);
    ubButt0.setObjectName(QStringLiteral("ubButt0"));
    ubButt0.Move(900, 3720, 900, 375);
    ubButt1.setObjectName(QStringLiteral("ubButt1"));
    ubButt1.Move(1830, 3720, 810, 375);
    // The columns are chosen so that their right edges meet the page's width of 7335: 2760 + 4575
    // for the separators, 4200 + 3135 for the boxes and 5460 + 1875 for the groups button. A
    // change to one number needs the others to follow.
    constexpr int kL = 2760;   // labels
    constexpr int kB = 4200;   // boxes
    constexpr int kBW = 3135;  // box width
    ubSep0.Move(kL, 0, 4575, 300);
    ubbLabel5.Move(kL, 405, 1380, 285);
    ubbTypeCombo.setObjectName(QStringLiteral("ubbTypeCombo"));
    ubbTypeCombo.Move(kB, 375, kBW, 315);
    ubbLabel1.Move(kL, 795, 1380, 285);
    ubbCapText.setObjectName(QStringLiteral("ubbCapText"));
    ubbCapText.Move(kB, 765, kBW, 315);
    ubbLabel3.Move(kL, 1185, 1380, 285);
    ubbPopUpText.setObjectName(QStringLiteral("ubbPopUpText"));
    ubbPopUpText.Move(kB, 1155, kBW, 315);
    ubbLabelIcon.Move(kL, 1605, 1380, 285);
    ubIcoPic.setObjectName(QStringLiteral("ubIcoPic"));
    ubIcoPic.Move(kB, 1545, 1200, 405);
    ubbLabel4.Move(kL, 2070, 1380, 285);
    ubbHotKeyText.setObjectName(QStringLiteral("ubbHotKeyText"));
    ubbHotKeyText.Move(kB, 2040, kBW, 315);
    ubbHotKeyText.setContextMenuPolicy(Qt::NoContextMenu);
    ubbHotKeyText.SetLocked(true);  // only the capture writes it
    ubSep1.Move(kL, 2430, 4575, 300);
    ubbLabel8.Move(kL, 2820, 1380, 285);
    ubbActButt.setObjectName(QStringLiteral("ubbActButt"));
    ubbActButt.Move(kB, 2790, kBW, 345);
    ubSep3.Move(kL, 3210, 4575, 300);
    ubbGrCheck.setObjectName(QStringLiteral("ubbGrCheck"));
    ubbGrCheck.Move(kL, 3600, 2640, 315);
    ubbGrButt.setObjectName(QStringLiteral("ubbGrButt"));
    ubbGrButt.Move(5460, 3585, 1875, 345);
    ubbGrLab.Move(kL, 3960, 4575, 135);
    ubbGrLab.setObjectName(QStringLiteral("ubbGrLab"));

    UBmenuTimer.SetInterval(10);
    UBmenuTimer.SetEnabled(false);

    // From here on the box's key presses go to eventFilter first, which turns them into a shortcut
    // in place of text.
    ubbHotKeyText.installEventFilter(this);
}

// Runs once, between buildControls and connectControls. The lists are cleared before they are
// filled, so a second call would not double their entries, but after connectControls it could run
// the handlers of the combo boxes.
void DBProps::setCaptions() {
    OkButt.SetCaption(txtGet(3, 0));
    HelpButt.SetCaption(txtGet(5, 0));
    ApplyButt.SetCaption(txtGet(9, 0));
    lCheck0.SetCaption(txtGet(2542, 0));
    lCheck1.SetCaption(txtGet(2542, 1));
    lCheck2.SetCaption(txtGet(2543, 0));
    lLab0.SetCaption(txtGet(2542, 2));
    lPreviewButt.SetCaption(txtGet(2542, 3));
    drawSeparators();
    BackupCheck0.SetCaption(txtGet(4150, 1));
    BackupLab0.SetCaption(txtGet(4150, 2));
    BackupCheck1.SetCaption(txtGet(4155, 1));
    BackupLab1.SetCaption(txtGet(4155, 2));
    // The note's text depends on the folder and the two check boxes, so it is not set as a fixed
    // caption. The boxes are not filled yet at this point; Setup brings the note up to date
    // through applyBackupRule.
    showBackupFolderState();
    BackupCheck2.SetCaption(txtGet(4155, 3));
    AdvLab2.SetCaption("Database version:");
    NoAutoUpdateCheck.SetCaption(txtGet(307, 0));
    CheckButt.SetCaption("Check");
    AdvLab0.SetCaption(
        "Click this button to check the database for damage. The check reads every element of the file: "
        "folder lists that name records which cannot be read are repaired, and records that no folder lists "
        "are deleted. Make a backup copy first.");
    RestoreButt.SetCaption("Restore");
    UnicodeButt.SetCaption("Unicode...");
    AdvLab4.SetCaption(
        "This database stores its texts in a single-byte character set. Convert it to Unicode text to keep "
        "letters of any script; a copy of the file is made first.");
    AdvLab1.SetCaption(
        "Click this button to restore records from the database. This operation will destroy the folder "
        "structure of your database, but it can restore records in critical cases.");
    RescueButt.SetCaption("Rescue");
    AdvLab3.SetCaption(
        "Click this button to write everything that can still be read from a damaged database into a new "
        "file beside it, folders and records in their places. The database file itself is not changed.");
    StatButt1.SetCaption(txtGet(430, 1));
    StatButt2.SetCaption(txtGet(430, 2));
    StatExportButt.SetCaption(txtGet(kStructReportText, 0));
    StatL0.SetCaption(txtGet(430, 3));
    StatL1.SetCaption(txtGet(430, 4));
    StatL2.SetCaption(txtGet(430, 5));

    GroupLab0.SetCaption(txtGet(2541, 0));
    gLab0.SetCaption(txtGet(2470, 0));
    gLab1.SetCaption(txtGet(2470, 1));
    gLab2.SetCaption(txtGet(2470, 3));
    gLab3.SetCaption(txtGet(2470, 4));
    gAccessCombo.Clear();
    for (int16_t i = 0; i < 4; ++i) gAccessCombo.AddItem(txtGet(2472, i));
    uButt0.SetCaption(txtGet(2450, 0));
    uButt0.ClearItems();
    uButt0.AddItem("user", txtGet(2450, 1));
    // A user without this right gets no entry for adding a group; Setup tests the same right
    // before it adds the login and group tabs.
    if (suHasRight(kRightUserAdmin)) uButt0.AddItem("grou", txtGet(2450, 2));
    uButt1.SetCaption(txtGet(2456, 0));
    uButt1.setToolTip(codecToQString(txtGet(2456, 1)));
    uActiveCheck.SetCaption(txtGet(2468, 0));
    uLab2.SetCaption(txtGet(2468, 1));
    uLab0.SetCaption(txtGet(2468, 2));
    uLab1.SetCaption(txtGet(2468, 3));
    uLab3.SetCaption(txtGet(2468, 4));
    uButt2.SetCaption(txtGet(2468, 5));
    gOwnerCheck.SetCaption(txtGet(2520, 1));
    gBlockRootCheck.SetCaption(txtGet(2520, 2));
    elSetupAbilityList(*this);

    ubbLabel5.SetCaption(txtGet(1401, 1));
    ubbLabel1.SetCaption(txtGet(1401, 2));
    ubbLabel3.SetCaption(txtGet(1401, 3));
    ubbLabel4.SetCaption(txtGet(1401, 4));
    ubbLabelIcon.SetCaption(txtGet(1401, 5));
    ubbLabel8.SetCaption(txtGet(1401, 6));
    ubbTypeCombo.Clear();
    for (int16_t i = 0; i < 3; ++i) ubbTypeCombo.AddItem(txtGet(1402, i));
    ubbActButt.SetCaption(txtGet(1350, 2));
    ubbGrCheck.SetCaption(txtGet(2620, 0));
    ubbGrButt.SetCaption(txtGet(2620, 1));
    ubButt0.setToolTip(codecToQString(txtGet(1404, 0)));
    ubButt0.SetCaption(txtGet(1407, 0));
    ubButt0.ClearItems();
    // The keys run from 1 to 5 while the texts run from 0 to 4. The shift leaves 0 free to mean
    // that no entry is waiting in PendingAddEntry: the first entry, text 1408/0, has the key "1".
    for (int16_t i = 0; i < 5; ++i) ubButt0.AddItem(std::to_string(i + 1), txtGet(1408, i));
    ubButt1.SetCaption(txtGet(1404, 4));
    ubButt1.setToolTip(codecToQString(txtGet(1404, 3)));
    ubUp.setText(QString(QChar(0x25B2)));
    ubDown.setText(QString(QChar(0x25BC)));
    ubUp.setToolTip(codecToQString(txtGet(1404, 1)));
    ubDown.setToolTip(codecToQString(txtGet(1404, 2)));
}

// Called from setCaptions and again from resizeEvent, there after layoutAnchored, so that the
// separators are drawn for the widths their boxes have just been given.
void DBProps::drawSeparators() {
    SetSeparator(BackupPic0, txtGet(4150, 0), false, true, false, "", -1);
    SetSeparator(BackupPic1, txtGet(4155, 0), false, true, false, "", -1);
    SetSeparator(uSep, txtGet(2460, 1), false, true, false, "", -1);
    SetSeparator(gSep, txtGet(2460, 0), false, true, false, "", -1);
    SetSeparator(ubSep0, txtGet(1401, 0), false, true, false, "", -1);
    SetSeparator(ubSep1, txtGet(1352, 1), false, true, false, "", -1);
    SetSeparator(ubSep3, txtGet(1400, 1), false, true, false, "", -1);
}

// Records for each listed control its present geometry and the way it follows the window. It has
// to run once, after buildControls: a second run would list the controls twice and take grown
// places as designed ones. A control that is not listed keeps its place and size within its
// parent.
void DBProps::anchorControls() {
    const auto add = [this](QWidget& w, int anchors) { anchored_.push_back({&w, w.geometry(), anchors}); };
    constexpr int W = kDpGrowW, H = kDpGrowH, X = kDpMoveX, Y = kDpMoveY;
    // The window: the tab strip, the pages and the row of buttons.
    add(TabStrip1, W);
    for (QWidget* page : {&UsersFrame, &LoginFrame, &GroupFrame, &StatFrame, &CodeFrame, &AdvFrame, &ubFrame})
        add(*page, W | H);
    // Moving both ways keeps the buttons in the lower right corner, at the same distance from each
    // other and from the window's edges.
    for (QWidget* b : {&HelpButt, &OkButt, &ApplyButt}) add(*b, X | Y);
    // Users page.
    add(ugList, H);
    add(uButt0, Y);
    add(uButt1, Y);
    add(uPic, W | H);
    add(gPic, W | H);
    for (QWidget* w : {static_cast<QWidget*>(&uSep), static_cast<QWidget*>(&uLogText),
                       static_cast<QWidget*>(&uGroupCombo), static_cast<QWidget*>(&uActiveCheck),
                       static_cast<QWidget*>(&uLab3), static_cast<QWidget*>(&gSep),
                       static_cast<QWidget*>(&gNameText), static_cast<QWidget*>(&gAccessCombo),
                       static_cast<QWidget*>(&gOwnerCheck), static_cast<QWidget*>(&gBlockRootCheck),
                       static_cast<QWidget*>(&gLab1)})
        add(*w, W);
    add(uDescText, W | H);
    add(gDescText, W | H);
    // gDescText above grows downwards, so this note moves by the same amount: the designed gap
    // from 2340 + 840 = 3180 to 3240 twips is kept at any window height.
    add(gLab2, W | Y);
    // Login page.
    for (QWidget* w : {&lCheck0, &lCheck1, &lCheck2}) add(*w, W);
    add(lLab0, W);
    add(lText0, W | H);
    add(lPreviewButt, Y);
    // Group page.
    add(AbilitiesList, H);
    add(FeaturesList, W | H);
    // Statistics page.
    // The bar keeps its width: its strips are drawn for it while the
    // statistics are collected.
    add(StatLab2, W);
    add(StatText, W | H);
    // Backup page.
    for (QWidget* w : {static_cast<QWidget*>(&BackupPic0), static_cast<QWidget*>(&BackupCheck0),
                       static_cast<QWidget*>(&BackupLab0), static_cast<QWidget*>(&BackupPic1),
                       static_cast<QWidget*>(&BackupCheck1), static_cast<QWidget*>(&BackupButt0),
                       static_cast<QWidget*>(&BackupLab2), static_cast<QWidget*>(&BackupLab3)})
        add(*w, W);
    // Advanced page.
    for (QWidget* w : {static_cast<QWidget*>(&DBVerLab), static_cast<QWidget*>(&NoAutoUpdateCheck),
                       static_cast<QWidget*>(&StatusLab2), static_cast<QWidget*>(&StatusLab3),
                       static_cast<QWidget*>(&AdvLab0), static_cast<QWidget*>(&AdvLab1),
                       static_cast<QWidget*>(&AdvLab3), static_cast<QWidget*>(&AdvLab4)})
        add(*w, W);
    // Tool bar page.
    add(ubbList, H);
    for (QWidget* b : {&ubUp, &ubDown}) add(*b, Y);
    add(ubButt0, Y);
    add(ubButt1, Y);
    for (QWidget* w : {static_cast<QWidget*>(&ubSep0), static_cast<QWidget*>(&ubSep1),
                       static_cast<QWidget*>(&ubSep3), static_cast<QWidget*>(&ubbTypeCombo),
                       static_cast<QWidget*>(&ubbCapText), static_cast<QWidget*>(&ubbPopUpText),
                       static_cast<QWidget*>(&ubbHotKeyText), static_cast<QWidget*>(&ubbActButt),
                       static_cast<QWidget*>(&ubbGrLab)})
        add(*w, W);
    // The button keeps its width and moves right with the page's edge; the check box to the left
    // of it is not anchored and stays.
    add(ubbGrButt, X);
}

// Puts each anchored control at its base plus the growth and then stacks the advanced rows. The
// stacking must come last: it only pushes down and enlarges, and it relies on this loop having set
// the notes back to their designed tops and heights. Without that, notes made tall for a narrow
// window would stay tall in a wide one.
void DBProps::layoutAnchored() {
    const int growX = width() - leastSize_.width();
    const int growY = height() - leastSize_.height();
    for (const Anchored& a : anchored_) a.widget->setGeometry(dpAnchoredRect(a.base, a.anchors, growX, growY));
    stackAdvancedRows();
}

// Walks the rows from the top, giving each note the height its wrapped text needs and pushing the
// rows below it down. If the first note at 1560 twips needed 900 in place of 720, it would end at
// 2460, so the second note would move from 2340 to 2520 and its button to 2580. Rows that already
// fit stay where they were designed.
void DBProps::stackAdvancedRows() {
    const std::pair<CommandButton*, Label*> rows[] = {
        {&CheckButt, &AdvLab0}, {&RestoreButt, &AdvLab1}, {&RescueButt, &AdvLab3}, {&UnicodeButt, &AdvLab4}};
    // The designed gap between a note and the next row, and the button's
    // offset below its note's top.
    const int gap = uiTwipsToPx(60);
    // The same distance as in buildControls, where the first note stands at 1560 and its button at
    // 1620; the two have to agree or the buttons would jump at the first stacking.
    const int buttonDrop = uiTwipsToPx(60);
    int top = AdvLab0.geometry().top();
    for (const auto& [button, note] : rows) {
        // isHidden tells whether the note itself was hidden. isVisible would also be false for the
        // rows of a page that is not on show, and the layout runs for such pages too. A skipped
        // row leaves top unchanged, so it takes no room.
        if (note->isHidden()) continue;
        QRect place = note->geometry();
        // The larger of the two tops means a row is pushed down by the one above it but never
        // pulled above its designed place.
        place.moveTop(std::max(place.top(), top));
        place.setHeight(std::max(place.height(), note->heightForWidth(place.width())));
        note->setGeometry(place);
        button->move(button->x(), place.top() + buttonDrop);
        // The lower of note and button decides, since a button can reach below a short note.
        // QRect::bottom is the last pixel row inside the rectangle, hence the + 1 before the gap.
        top = std::max(place.bottom(), button->geometry().bottom()) + 1 + gap;
    }
}

void DBProps::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // A resize that arrives before anchorControls has run has no recorded places to work from,
    // buildControls itself setting a size.
    if (anchored_.empty()) return;
    layoutAnchored();
    drawSeparators();
}

// Makes the window taller until the report fits without scrolling. The layout's document height is
// read as a number of lines, as a plain text layout gives it, and turned into pixels. With 20
// lines of 16 pixels and a margin of 4 the need is 320 + 8 + 4 = 332; a viewport of 145 then asks
// for 187 more. StatText is anchored to grow with the window, so the whole gain goes to it.
void DBProps::FitStatReport() {
    QTextDocument* doc = StatText.document();
    const int lines = static_cast<int>(std::ceil(doc->documentLayout()->documentSize().height()));
    const int needed = lines * StatText.fontMetrics().lineSpacing() + static_cast<int>(2 * doc->documentMargin()) + 4;
    const int missing = needed - StatText.viewport()->height();
    growTaller(missing);
}

// Relies on the pages being anchored with kDpGrowH, by which a page gains just the height the
// window gains. Call it after the page's controls have been placed and shown or hidden, as
// tabChanged does.
void DBProps::FitPage(const QWidget& page) {
    // The lowest control the page shows; its children are placed in the
    // page's own coordinates.
    int bottom = 0;
    // Only direct children count, because the geometry of a deeper widget is relative to its own
    // parent and could not be compared with the page's height.
    for (const QWidget* child : page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isHidden()) bottom = std::max(bottom, child->geometry().bottom() + 1);
    // A margin under the lowest control, so that it never touches the
    // page's edge (the window manager may round the size it grants).
    growTaller(bottom + uiTwipsToPx(60) - page.height());
}

// Enlarges the window by the missing pixels, as far as the screen allows, and never makes it
// smaller. The resize leads through resizeEvent to a new layout.
void DBProps::growTaller(int missing) {
    if (missing <= 0) return;
    int target = height() + missing;
    if (const QScreen* screen = this->screen()) {
        // The frame's title bar and borders count against the screen's free height too. With 1040
        // pixels free, a frame of 538 and a client height of 500, room is 1040 - 38 = 1002, so a
        // wish for 1200 ends at 1002.
        const int room = screen->availableGeometry().height() - (frameGeometry().height() - height());
        target = std::min(target, room);
    }
    // A window already taller than the room is left as the user made it.
    if (target > height()) resize(width(), target);
}

// Runs last in the constructor. The handlers also run when the program fills a control, as Setup
// does, so they have to cope with values the user did not enter.
void DBProps::connectControls() {
    connect(&TabStrip1, &TabStrip::Click, this, [this] { tabChanged(); });
    connect(&OkButt, &CommandButton::Click, this, [this] { OkClick(); });
    connect(&ApplyButt, &CommandButton::Click, this, [this] { Apply(); });
    connect(&HelpButt, &CommandButton::Click, this, [this] { HelpClick(); });
    connect(&CheckButt, &CommandButton::Click, this, [this] {
        dpCheckDatabase();
        // Enter after the check must not start it again.
        OkButt.setFocus();
    });
    connect(&StatExportButt, &CommandButton::Click, this, [] { dpExportStructure(); });
    connect(&StatButt1, &CommandButton::Click, this, [this] { dpCollectStatsClick(*this); });
    connect(&StatButt2, &CommandButton::Click, this, [this] { StatButt2Click(); });
    connect(&RestoreButt, &CommandButton::Click, this, [] { dpRestoreRecords(); });
    // The rescue closes the database: the window goes first.
    connect(&RescueButt, &CommandButton::Click, this, [this] { dpRescueOpenDatabase([this] { hide(); }); });
    connect(&UnicodeButt, &CommandButton::Click, this, [this] {
        // When the conversion did not take place the row stays, so that it can be tried again.
        // Otherwise it has to go, and the focus with it, since the button that held it is hidden.
        if (!dpConvertToUnicode()) return;
        UnicodeButt.setVisible(false);
        AdvLab4.setVisible(false);
        OkButt.setFocus();
    });

    // Login page.
    connect(&lCheck0, &CheckBox::Click, this,
            [this] { setHeadKey("login_show_always", std::to_string(lCheck0.Value())); });
    connect(&lCheck1, &CheckBox::Click, this,
            [this] { setHeadKey("login_hide_list", std::to_string(lCheck1.Value())); });
    connect(&lCheck2, &CheckBox::Click, this,
            [this] { setHeadKey("login_allow_change_password", std::to_string(lCheck2.Value())); });
    connect(&lText0, &TextBoxM::Change, this, [this] {
        // Text with letters the database cannot hold is refused and does not reach the head, which
        // keeps the last greeting that fitted.
        if (!uiRefuseUnfitTyped(lText0)) setHeadKey("login_greeting", lText0.Text());
    });
    connect(&lPreviewButt, &CommandButton::Click, this, [] {
        // The handler shows the dialog and does not look at the two local strings afterwards, so
        // what is entered in the preview has no effect on this window or the head.
        std::string login;
        std::string password;
        neShowLoginDialog(login, password, false);
    });

    // Backup page.
    connect(&BackupCheck0, &CheckBox::Click, this, [this] {
        Head.backupOnOpen = static_cast<int16_t>(BackupCheck0.Value() != 0 ? 1 : 0);
        applyBackupRule();
    });
    connect(&BackupCheck1, &CheckBox::Click, this, [this] {
        setHeadKey("rbackup", std::to_string(BackupCheck1.Value()));
        applyBackupRule();
    });
    connect(&BackupCheck2, &CheckBox::Click, this, [this] {
        setHeadKey("rbackup_folder_use", std::to_string(BackupCheck2.Value()));
        applyBackupRule();
    });
    // Two handlers share the work. While the user types, only the stored value is clamped and the
    // box is left alone: on the way to "15" the "1" is stored as 2, then 15 is stored. Writing the
    // clamped value back at once would make such a number impossible to type. Leaving the box
    // shows what was stored, so a lone "1" turns into "2".
    connect(&BackupText0, &TextBox::Change, this, [this] { backupPeriodChanged(); });
    connect(&BackupText0, &QLineEdit::editingFinished, this,
            [this] { BackupText0.SetText(headKey("rbackup_time")); });
    connect(&BackupButt0, &CommandButton::Click, this, [this] { backupFolderClick(); });

    // Advanced page.
    connect(&NoAutoUpdateCheck, &CheckBox::Click, this,
            [this] { setHeadKey("norealtimeupdate", std::to_string(NoAutoUpdateCheck.Value())); });

    connect(&StatusLab2, &Label::Click, this, [this] { statusLabClick(2); });
    connect(&StatusLab3, &Label::Click, this, [this] { statusLabClick(3); });

    // Users and groups.
    connect(&ugList, &TreeViewCtl::NodeClick, this, [this](TreeNode node) { treeClicked(node); });
    // The keys are the ones setCaptions gave the menu's entries, and have to be changed in both
    // places.
    connect(&uButt0, &ButtonPlus::MenuClick, this, [this](const std::string& key) {
        if (key == "user") AddUser();
        if (key == "grou") AddGroup();
    });
    connect(&uButt1, &CommandButton::Click, this, [this] { DeleteShown(); });
    connect(&uButt2, &CommandButton::Click, this, [this] { ChangePassword(); });
    connect(&uLogText, &TextBox::Change, this, [this] { userFieldChanged("login"); });
    connect(&uDescText, &TextBoxM::Change, this, [this] { userFieldChanged("comments"); });
    connect(&uActiveCheck, &CheckBox::Click, this, [this] { userFieldChanged("active"); });
    connect(&uGroupCombo, &ComboBox::Click, this, [this] { userFieldChanged("group"); });
    connect(&gNameText, &TextBox::Change, this, [this] { groupFieldChanged("name"); });
    // Leaving a name box shows the name the row took (a free one for a name
    // another row has, the old one for an empty box).
    connect(&uLogText, &QLineEdit::editingFinished, this, [this] { showTakenName(false); });
    connect(&gNameText, &QLineEdit::editingFinished, this, [this] { showTakenName(true); });
    connect(&gDescText, &TextBoxM::Change, this, [this] { groupFieldChanged("description"); });
    connect(&gAccessCombo, &ComboBox::Click, this, [this] { groupFieldChanged("access"); });
    connect(&gOwnerCheck, &CheckBox::Click, this, [this] { groupFieldChanged("owner"); });
    connect(&gBlockRootCheck, &CheckBox::Click, this, [this] { groupFieldChanged("block_root"); });
    connect(&AbilitiesList, &ListBox::Click, this, [this] { abilitiesListed(); });
    connect(&GroupCombo, &ComboBox::Click, this, [this] { groupComboChosen(); });
    // The tick is changed first and then taken over, so abilityToggled finds the new state in the
    // list. It runs after each key and each click, whether or not a tick changed.
    connect(&FeaturesList, &Grid::KeyPress, this, [this](int& keyAscii) {
        grChecklistKeyToggle(FeaturesList, keyAscii);
        abilityToggled();
    });
    connect(&FeaturesList, &Grid::MouseUp, this, [this](int, int, int, int) {
        grChecklistClickToggle(FeaturesList);
        abilityToggled();
    });

    // Tool bar.
    connect(&ubbList, &ListViewCtl::ItemClick, this, [this](ListItem) { ShowToolbarItem(); });
    connect(&ubbCapText, &TextBox::Change, this, [this] { itemFieldChanged("caption"); });
    connect(&ubbPopUpText, &TextBox::Change, this, [this] { itemFieldChanged("tip"); });
    connect(&ubbTypeCombo, &ComboBox::Click, this, [this] { itemFieldChanged("kind"); });
    connect(&ubbActButt, &CommandButton::Click, this, [this] { itemFieldChanged("action"); });
    connect(&ubIcoPic, &CommandButton::Click, this, [this] { itemFieldChanged("icon"); });
    connect(&ubbGrCheck, &CheckBox::Click, this, [this] { itemFieldChanged("only_for_groups"); });
    connect(&ubbGrButt, &CommandButton::Click, this, [this] { itemFieldChanged("groups"); });
    connect(&ubUp, &CommandButton::Click, this, [this] { MoveToolbarItem(-1); });
    connect(&ubDown, &CommandButton::Click, this, [this] { MoveToolbarItem(1); });
    connect(&ubButt1, &CommandButton::Click, this, [this] { DeleteToolbarItem(); });
    connect(&ubButt0, &ButtonPlus::MenuClick, this, [this](const std::string& key) {
        // The entry runs after the drop-down menu has closed.
        PendingAddEntry = static_cast<int>(ccVal(key));
        UBmenuTimer.SetEnabled(true);
    });
    connect(&UBmenuTimer, &TimerCtl::Timer, this, [this] {
        // The timer repeats, so it is stopped before anything else, and the entry is taken out
        // before it runs. A tick that came while the entry was at work would then find 0 and do
        // nothing.
        UBmenuTimer.SetEnabled(false);
        const int entry = PendingAddEntry;
        PendingAddEntry = 0;
        if (entry != 0) RunAddMenuEntry(entry);
    });
}

// Fills the window for the mode in Tag: 1 for users and groups, 2 for statistics, backup and the
// advanced page, 3 for a tool bar. It starts from cleared tabs, so it can be run again on the same
// window. Values come from Head, and the first tab is opened at the end, when the controls are
// filled.
void DBProps::Setup() {
    setWindowTitle(codecToQString(txtGet(400, 0)));
    TabStrip1.ClearTabs();
    // The button's state has a second use: OkClick calls Apply only when it is enabled. It stays
    // off in mode 2, is on in mode 1, and in mode 3 is on for tool bar number 0 only.
    ApplyButt.SetEnabled(false);
    TabStrip1.SetVisible(true);
    ToolbarMode = false;
    DBVerLab.SetCaption(headKey("update_ver"));
    DBVerLab.SetVisible(!headKey("update_ver").empty());
    AdvLab2.SetVisible(DBVerLab.Visible());

    switch (static_cast<int>(ccVal(Tag))) {
    case 1:
        FillUserTree();
        TabStrip1.AddTab("users", txtGet(2440, 0));
        // Without this right the window has the users tab alone. The login page's boxes are still
        // filled below, which does no harm as no tab leads to them.
        if (suHasRight(kRightUserAdmin)) TabStrip1.AddTab("login", txtGet(2540, 0));
        if (suHasRight(kRightUserAdmin)) TabStrip1.AddTab("group", txtGet(2540, 1));
        selectTreeNode("grou1");
        SetG(0);
        lCheck0.SetValue(ParGetNum(Head.props, "login_show_always") != 0 ? 1 : 0);
        lCheck1.SetValue(ParGetNum(Head.props, "login_hide_list") != 0 ? 1 : 0);
        // Ticked exactly when the menu offers the entry (the value 1), so
        // the window never says allowed while Change my password... stays
        // greyed.
        lCheck2.SetValue(ParGetNum(Head.props, "login_allow_change_password") == 1 ? 1 : 0);
        lText0.SetText(headKey("login_greeting"));
        ApplyButt.SetEnabled(true);
        break;
    case 2:
        TabStrip1.AddTab("stat", txtGet(430, 0));
        if (suHasRight(kRightBackup)) TabStrip1.AddTab("security", txtGet(420, 0));
        TabStrip1.AddTab("advanced", txtGet(437, 0));
        break;
    case 3:
        ToolbarMode = true;
        TabStrip1.AddTab("ub", txtGet(1400, 0));
        setWindowTitle(codecToQString(txtGet(1400, 0)));
        ApplyButt.SetEnabled(tbarINow == 0);
        TabStrip1.SetVisible(false);
        break;
    default:
        // Any other Tag counts as mode 1. Tag is set first, so the second call takes the first
        // case and the nesting ends there; the return keeps the rest of the set-up from running
        // twice.
        Tag = "1";
        Setup();
        return;
    }
    // The tool bar page's rectangle begins at the height of the tab strip (both at 120 twips), so
    // it is put at the bottom of the stack, where it cannot cover the strip.
    ubFrame.lower();

    NoAutoUpdateCheck.SetValue(static_cast<int>(vbCInt(ccVal(headKey("norealtimeupdate")))) != 0 ? 1 : 0);

    StatInfo.Cls();
    StatText.SetText("");
    StatLab2.SetCaption("");
    StatLab2.SetVisible(false);

    // Backup page: filling a box runs its handler, so a stored period out of
    // range is stored clamped as the window opens.
    BackupCheck0.SetValue(Head.backupOnOpen != 0 ? 1 : 0);
    // An empty period means the settings were never made: it becomes 60 minutes and the folder
    // gets its default at the same moment. This has to come before the box is filled, whose
    // handler would otherwise store a clamped value. A folder that is empty while a period is
    // stored is left empty.
    if (headKey("rbackup_time").empty()) {
        setHeadKey("rbackup_time", "60");
        setHeadKey("rbackup_folder", nePathToStored(sysSpecialFolder(5)));
    }
    BackupCheck1.SetValue(ParGetNum(Head.props, "rbackup") != 0 ? 1 : 0);
    BackupCheck2.SetValue(ParGetNum(Head.props, "rbackup_folder_use") != 0 ? 1 : 0);
    BackupText0.SetText(headKey("rbackup_time"));
    BackupButt0.setText(folderButtonText(headKey("rbackup_folder")));
    // The last copy that exists, never the time of a try that failed.
    const std::string lastCopy = headKey("rbackup_last");
    std::string lastText = txtGet(4160, 1) + " " + (lastCopy.empty() ? txtGet(4160, 2) : lastCopy);
    if (const std::string failed = headKey("rbackup_failed"); !failed.empty())
        lastText += "\r\n" + glMsgArg(txtGet(4160, 3), failed);
    BackupLab2.SetCaption(lastText);
    applyBackupRule();

    FillToolbarList();

    if (TabStrip1.TabCount() > 0) {
        const std::string first = TabStrip1.TabKey(0);
        // The change of tab is counted on to call tabChanged through the strip's Click signal.
        // When the first tab is already the selected one there is no change to signal, so the page
        // is shown by a direct call.
        if (TabStrip1.SelectedKey() != first)
            TabStrip1.SetSelectedKey(first);
        else
            tabChanged();
    }
}

// Hides all seven pages and shows the one named by the tab's key; an unknown key leaves none
// showing. The status labels are brought up to date before the advanced page appears, since timers
// and messages may have changed meanwhile.
void DBProps::tabChanged() {
    const std::string key = TabStrip1.SelectedKey();
    if (key == "advanced") UpdateStatusLabs();
    for (QWidget* page : {&UsersFrame, &LoginFrame, &GroupFrame, &StatFrame, &CodeFrame, &AdvFrame, &ubFrame})
        page->hide();
    QWidget* shown = nullptr;
    if (key == "users") shown = &UsersFrame;
    if (key == "login") shown = &LoginFrame;
    if (key == "group") shown = &GroupFrame;
    if (key == "stat") shown = &StatFrame;
    if (key == "security") shown = &CodeFrame;
    if (key == "advanced") shown = &AdvFrame;
    if (key == "ub") shown = &ubFrame;
    if (shown != nullptr) shown->show();
    if (key == "ub") ShowToolbarItem();
    // The folder may have gone since the window opened; the window grows
    // to show the page's last line whole (the last copy made, and a try
    // that failed since on a line of its own).
    if (key == "security") {
        showBackupFolderState();
        FitPage(CodeFrame);
    }
    // The advanced page holds one more row while the database may still
    // be converted to Unicode text.
    if (shown == &AdvFrame) {
        // The stacking comes before the fitting, because it decides where the lowest row ends and
        // with it how tall the window has to be.
        stackAdvancedRows();
        FitPage(AdvFrame);
        // The page's warning stands over the page it warns of, never over
        // the page left: the page is drawn first.
        AdvFrame.repaint();
        suMsgBox(txtGet(437, 1), vbOKOnly | vbExclamation);
    }
}

// With periodic copies off, the period, the folder box and the folder button are all greyed. With
// them on, the button still needs the folder box ticked. The ticks themselves are left as they
// are, so switching periodic copies off and on again brings back the earlier choice.
void DBProps::applyBackupRule() {
    const bool periodic = BackupCheck1.Value() != 0;
    BackupText0.SetEnabled(periodic);
    BackupLab1.SetEnabled(periodic);
    BackupCheck2.SetEnabled(periodic);
    BackupButt0.SetEnabled(periodic && BackupCheck2.Value() != 0);
    showBackupFolderState();
}

// A folder chosen in an earlier session may be gone (a removed drive or
// folder), and the box would still show it: the page says so. While the
// copies go there they would fail without a word, so the note is red; a
// folder not in use gets a plain note.
void DBProps::showBackupFolderState() {
    // Three cases lead to the note: a folder in use that is gone, a folder in use that was never
    // chosen, and a folder not in use that is gone. An empty folder that is not in use gives no
    // note.
    const QString folder = nePathFromStored(headKey("rbackup_folder"));
    const bool used = BackupCheck1.Value() != 0 && BackupCheck2.Value() != 0;
    // A path that now names a file counts as gone too, for isDir is true for folders alone. An
    // empty path is kept apart here and judged below together with used.
    const bool gone = !folder.isEmpty() && !QFileInfo(folder).isDir();
    BackupLab3.SetCaption(txtGet(kBackupFolderText, used ? 0 : 2));
    BackupLab3.SetForeColor(used ? kRed : BackupLab0.ForeColor());
    BackupLab3.setVisible(gone || (used && folder.isEmpty()));
}

// Stores the period held within 2 and 100000 minutes: 1 becomes 2 and 250000 becomes 100000. The
// box itself is not touched here; it shows the stored value when the user leaves it.
void DBProps::backupPeriodChanged() {
    const double minutes = glClamp(ccVal(BackupText0.Text()), kPeriodMin, kPeriodMax);
    setHeadKey("rbackup_time", vbCStr(minutes));
}

void DBProps::backupFolderClick() {
    // The button chooses a folder, so the dialog lists and takes folders
    // only. A folder that no longer exists is not offered: the dialog starts
    // in the database's own folder. The folder is the system's path, kept in
    // the head so that its letters survive the database's code page.
    QString start = nePathFromStored(headKey("rbackup_folder"));
    if (start.isEmpty() || !QFileInfo(start).isDir()) start = glFolderPart(DbPath);
    const std::optional<std::string> chosen = uiFolderDialog(dlgFileDialogTitle(txtGet(4160, 0)), start.toStdString());
    // A cancelled dialog and an empty answer both leave the stored folder as it was.
    if (!chosen || chosen->empty()) return;
    // The path went to the dialog as UTF-8 and comes back as UTF-8, so fromStdString has to undo
    // toStdString. The button is then filled from the head and not from the dialog's answer, and
    // so shows what was really stored.
    setHeadKey("rbackup_folder", nePathToStored(QString::fromStdString(*chosen)));
    BackupButt0.setText(folderButtonText(headKey("rbackup_folder")));
    showBackupFolderState();
}

// Label 2 switches notimers between 0 and 1 by taking it from 1. Label 3 goes round three states
// of nomessages, 0 to 1 to 2 and back to 0, and gives its notice at each step. The change is made
// in the head at once; the labels are redrawn from there.
void DBProps::statusLabClick(int which) {
    if (which == 2) {
        setHeadKey("notimers", std::to_string(1 - ParGetNum(Head.props, "notimers")));
    } else {
        const int32_t v = ParGetNum(Head.props, "nomessages");
        setHeadKey("nomessages", std::to_string(v == 2 ? 0 : v + 1));
        suNoMessagesNotice();
    }
    UpdateStatusLabs();
}

void DBProps::UpdateStatusLabs() {
    int count = 0;
    // The count is kept apart from the list, so the smaller of the two bounds the loop and no item
    // beyond the list's end is read.
    const int16_t n = std::min<int16_t>(TimerList.count, static_cast<int16_t>(TimerList.items.size()));
    for (int16_t i = 0; i < n; ++i) {
        const TimerDef& t = TimerList.items[static_cast<size_t>(i)];
        // A timer counts when it is enabled, has a period other than 0 and applies to the current
        // group. The label thus gives the timers that concern this user, not all that are defined.
        if (t.enabled != 0 && ParGetNum(t.options, "per") != 0 && neIsForCurrentGroup(t.options, true)) ++count;
    }
    // With timers switched off the count is not shown, even when it is above zero: the label turns
    // red and carries the words for that state.
    if (ParGetNum(Head.props, "notimers") == 1) {
        StatusLab2.SetCaption(txtGet(2802, 0) + txtGet(2802, 1));
        StatusLab2.SetForeColor(kRed);
    } else {
        StatusLab2.SetCaption(txtGet(2802, 0) + std::to_string(count));
        StatusLab2.SetForeColor(count > 0 ? kBlue : kGrey);
    }
    const int32_t messages = ParGetNum(Head.props, "nomessages");
    if (messages == 0) {
        StatusLab3.SetCaption(txtGet(2804, 0));
        StatusLab3.SetForeColor(kBlue);
    } else {
        // Any value other than 0 and 1 gets the third text, so an odd stored number still shows a
        // caption.
        StatusLab3.SetCaption(txtGet(2804, messages == 1 ? 1 : 2));
        StatusLab3.SetForeColor(kRed);
    }
}

// Brings the main window into line with the settings in memory, without storing them: that is
// OkClick's work. Text the database cannot hold stops it before anything is changed. Mode 2 has
// nothing to bring into line. The hooks may be empty and are tested before each call.
void DBProps::Apply() {
    if (uiRefuseUnfitIn(*this)) return;
    switch (static_cast<int>(ccVal(Tag))) {
    case 1:
        neLoadGroupAbilities();
        if (dbSessionHooks().prepareWorkMode) dbSessionHooks().prepareWorkMode(true);
        if (loginHooks().applyMenuRights) loginHooks().applyMenuRights();
        {
            // The work mode laid out anew leaves the panes unarranged until
            // the window is arranged, as OK does: Apply arranges it too, so
            // that the main window behind keeps its list and form panes.
            int16_t skip = 0;
            frArrangeMain(skip);
        }
        break;
    case 3:
        if (mainSurface().mwDrawUserToolbar) mainSurface().mwDrawUserToolbar(tbarINow);
        break;
    default:
        break;
    }
}

namespace {

// The head and the forms as one change: one the disk refused is told in one
// plain sentence (false), and the window stays open with what was entered.
bool storeHeadAndForms() {
    OneStoreChange change(StoreChangeKind::SaveHead);
    neSaveHead(Head);
    neSaveForms();
    // Asked after both saves, so that the answer covers the head and the forms together.
    return change.stored();
}

}  // namespace

void DBProps::OkClick() {
    // What the window's boxes hold is stored: a letter the database lacks
    // is refused here, the box keeping what was typed.
    if (uiRefuseUnfitIn(*this)) return;
    // Storing comes before Apply and before the window is hidden. If it fails, the main window has
    // not been changed and the user still has the entries in front of him to try again.
    if (!storeHeadAndForms()) return;
    if (ApplyButt.Enabled()) Apply();
    int16_t skip = 0;
    frArrangeMain(skip);
    hide();
}

// Follows the same numbers in Tag as Setup, with the users topic for any other value, just as
// Setup falls back to mode 1.
std::string DBProps::HelpTopic() const {
    switch (static_cast<int>(ccVal(Tag))) {
    case 2: return "dbprops.htm";
    case 3: return "toolbar.htm";
    default: return "users.htm";
    }
}

void DBProps::HelpClick() { suShowHelp(HelpTopic()); }

// Answers whether the window may close. False keeps it open: an optimisation is still running, or
// the head and forms could not be stored.
bool DBProps::closeByUser() {
    // The button's caption is the sign of a running optimisation. Pressing it leads to
    // StatButt2Click, which sets StatButt2Tag to "1"; the run sees that at its next stop question
    // and ends in its own time. The window has to stay until then, because the run still draws on
    // its controls.
    if (StatButt2.Caption() == txtGet(434, 0)) {
        StatButt2.Press();
        return false;
    }
    QString empty;
    // The head and the forms are stored and the main window arranged only after the answer 1. With
    // any other answer those steps are left out and the window may still close.
    if (neOpenDBFile(false, empty) == 1) {
        if (!storeHeadAndForms()) return false;
        hide();
        if (ToolbarMode && tbarINow == 0 && mainSurface().mwDrawUserToolbar) mainSurface().mwDrawUserToolbar(0);
        int16_t skip = 0;
        frArrangeMain(skip);
    }
    return true;
}

// Only the user closes the window this way (the close box, Escape): OK hides
// it and the opener destroys it, neither of which asks to close.
void DBProps::closeEvent(QCloseEvent* event) {
    // QDialog's own closeEvent is not called on purpose of order: for a visible dialog it calls
    // reject, and closeByUser would be asked a second time.
    if (!closeByUser()) {
        event->ignore();
        return;
    }
    hide();
    event->accept();
}

// Escape in a QDialog comes here without a close event, so the same question has to be asked on
// this way as well.
void DBProps::reject() {
    if (closeByUser()) QDialog::reject();
}

void DBProps::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // ActivationChange comes when the window loses the focus as well as when it gains it, hence
    // the test of isActiveWindow. In the tool bar mode the chosen item is shown afresh each time
    // the user comes back to the window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && ToolbarMode && !loading_) ShowToolbarItem();
}

// Takes each key press meant for the shortcut box and hands it to HotKeyPressed with the state of
// Shift and Ctrl. Since the event ends here, Tab does not leave the box and Escape does not close
// the window while the box has the focus. Other events, and those of other widgets, go on to
// QDialog.
bool DBProps::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &ubbHotKeyText && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt's key numbers differ from the virtual key codes that dpHotkeyCode builds on, so the
        // key is translated before it is handed on.
        const int vk = uiVkFromQtKey(key->key());
        HotKeyPressed(vk, (key->modifiers() & Qt::ShiftModifier) != 0, (key->modifiers() & Qt::ControlModifier) != 0);
        return true;  // the box shows only what the capture writes
    }
    return QDialog::eventFilter(watched, event);
}
