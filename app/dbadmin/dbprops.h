// The database properties window "DBProps": one modal window in which an
// administrator edits the open database's users and groups with their login
// options and abilities (mode 1), its statistics, automatic backup and
// advanced switches (mode 2), or one user tool bar with its menus (mode 3).
//
// Every edit goes straight into the in-memory model (Head.props, UserList,
// GroupList, UserToolbars); the window keeps no copy and cannot discard.
// OK and a close by the user write the head and the forms elements; Apply
// refreshes the main window without writing.
//
// The window is built by dpShowProperties (dbinstall.h), which the folder
// commands reach through commandHooks().showProperties.
#pragma once

#include <QDialog>

#include <QRect>

#include <cstdint>
#include <string>
#include <vector>

#include "grids/gridview.h"
#include "ui/buttonplus.h"
#include "ui/controls.h"
#include "ui/listview.h"
#include "ui/picbox.h"
#include "ui/tabstrip.h"
#include "ui/textboxm.h"
#include "ui/timers.h"
#include "ui/treeview.h"

class QCloseEvent;
class QEvent;
class QResizeEvent;

// Operation rights the window asks about.
inline constexpr int32_t kRightUserAdmin = 40;  // the login and group pages
inline constexpr int32_t kRightBackup = 42;     // the backup page

// Most items of a user tool bar the editor keeps.
inline constexpr int16_t kToolbarMaxItems = 128;

// How a control follows the window once the user makes it larger than its
// least size: it grows in width or height, or moves right or down, by what
// the window grew.
enum DpAnchor : int { kDpGrowW = 1, kDpGrowH = 2, kDpMoveX = 4, kDpMoveY = 8 };
// The place of a control laid out at base for the least size, in a window
// grown by growX and growY pixels (never less than 0).
QRect dpAnchoredRect(const QRect& base, int anchors, int growX, int growY);

// The hot-key code of a virtual key with the modifiers held: the key plus
// 256 with Shift plus 2048 with Ctrl.
int16_t dpHotkeyCode(int vk, bool shift, bool ctrl);

class DBProps : public QDialog {
    Q_OBJECT
public:
    DBProps();
    ~DBProps() override;

    // Runs the set-up for the mode held in Tag ("1", "2", "3"; anything else
    // is taken as "1"). Called once per showing, after Tag, tbarINow and
    // InputToolbarDefButtonI are set.
    void Setup();

    // Refreshes the timers and messages status labels of the advanced page.
    void UpdateStatusLabs();

    // Makes the window taller, as far as the screen allows, when the
    // statistics report does not fit its box.
    void FitStatReport();
    // Makes the window taller, as far as the screen allows, when a page's
    // shown controls reach below it.
    void FitPage(const QWidget& page);

    // ---- Users and groups.
    void FillUserTree();
    void SetU(int16_t index);
    void SetG(int16_t index);
    void AddUser();
    void AddGroup();
    void DeleteShown();
    void ChangePassword();

    // ---- Tool bar.
    void FillToolbarList();
    void ShowToolbarItem();
    bool AddToolbarItem(int16_t type, bool noAction);
    void RunAddMenuEntry(int entry);
    void DeleteToolbarItem();
    void MoveToolbarItem(int step);
    // One key of the hot-key box (virtual-key code, modifiers held).
    void HotKeyPressed(int vk, bool shift, bool ctrl);

    // ---- Maintenance on the statistics and advanced pages.
    // Optimises the database with this page showing the run and serving as
    // its stop button (dboptim.h); public for the upgrade of old databases.
    void OptimizeDB(bool SkipCompleteMsg);
    // Moves a file (dpRenameFile).
    bool RenameFile(const QString& FromSS, const QString& ToSS, bool SkipMsgIfErr);
    // The Optimise button: a stop request while an optimisation runs (its
    // caption is then text 434/0); otherwise the optimisation followed by a
    // fresh collection of the statistics.
    void StatButt2Click();

    // ---- Buttons.
    void Apply();
    void OkClick();
    void HelpClick();
    // The help topic of the tab shown (F1 and the Help button).
    std::string HelpTopic() const;

    // Public state set by the opener: the mode ("1", "2", "3"), the tool
    // bar slot of mode 3 and its item to select first (-1 none).
    std::string Tag;
    int16_t tbarINow = 0;
    int16_t InputToolbarDefButtonI = -1;

    // State kept for the pages.
    bool ToolbarMode = false;
    int16_t UserNow = 0;
    int16_t GroupNow = 0;
    int16_t ButtonNow = 0;
    bool UserFilling = false;
    bool UserPanelShown = false;
    int PendingAddEntry = 0;  // add-menu entry waiting for UBmenuTimer
    // The optimisation's stop request: "0" while it runs, "1" once the user
    // pressed StatButt2 to stop it.
    std::string StatButt2Tag;

    // ---- Controls: the window.
    TabStrip TabStrip1{this};
    CommandButton HelpButt{this};
    CommandButton OkButt{this};
    CommandButton ApplyButt{this};

    QWidget UsersFrame{this};
    QWidget LoginFrame{this};
    QWidget GroupFrame{this};
    QWidget StatFrame{this};
    QWidget CodeFrame{this};
    QWidget AdvFrame{this};
    QWidget ubFrame{this};

    // Users page.
    TreeViewCtl ugList{&UsersFrame};
    ButtonPlus uButt0{&UsersFrame};
    CommandButton uButt1{&UsersFrame};
    QWidget uPic{&UsersFrame};
    QWidget gPic{&UsersFrame};
    PicBox uSep{&uPic};
    Label uLab0{&uPic}, uLab1{&uPic}, uLab2{&uPic}, uLab3{&uPic};
    TextBox uLogText{&uPic};
    TextBox uPassText{&uPic};
    CommandButton uButt2{&uPic};
    ComboBox uGroupCombo{&uPic};
    CheckBox uActiveCheck{&uPic};
    TextBoxM uDescText{&uPic};
    PicBox gSep{&gPic};
    Label gLab0{&gPic}, gLab1{&gPic}, gLab2{&gPic}, gLab3{&gPic};
    TextBox gNameText{&gPic};
    ComboBox gAccessCombo{&gPic};
    CheckBox gOwnerCheck{&gPic};
    CheckBox gBlockRootCheck{&gPic};
    TextBoxM gDescText{&gPic};

    // Login page.
    CheckBox lCheck0{&LoginFrame}, lCheck1{&LoginFrame}, lCheck2{&LoginFrame};
    Label lLab0{&LoginFrame};
    TextBoxM lText0{&LoginFrame};
    CommandButton lPreviewButt{&LoginFrame};

    // Group (abilities) page.
    Label GroupLab0{&GroupFrame};
    ComboBox GroupCombo{&GroupFrame};
    ListBox AbilitiesList{&GroupFrame};
    Grid FeaturesList{&GroupFrame};

    // Statistics page.
    CommandButton StatButt1{&StatFrame};
    CommandButton StatButt2{&StatFrame};
    CommandButton StatExportButt{&StatFrame};
    Label StatL0{&StatFrame}, StatL1{&StatFrame}, StatL2{&StatFrame};
    // The legend's colour keys, before StatL0 to StatL2.
    Shape StatKey0{&StatFrame}, StatKey1{&StatFrame}, StatKey2{&StatFrame};
    PicBox StatInfo{&StatFrame};
    Label StatLab2{&StatFrame};
    TextBoxM StatText{&StatFrame};

    // Backup page.
    PicBox BackupPic0{&CodeFrame}, BackupPic1{&CodeFrame};
    CheckBox BackupCheck0{&CodeFrame}, BackupCheck1{&CodeFrame}, BackupCheck2{&CodeFrame};
    Label BackupLab0{&CodeFrame}, BackupLab1{&CodeFrame}, BackupLab2{&CodeFrame};
    // Shown in red while the chosen backup folder does not exist.
    Label BackupLab3{&CodeFrame};
    TextBox BackupText0{&CodeFrame};
    CommandButton BackupButt0{&CodeFrame};

    // Advanced page.
    Label AdvLab2{&AdvFrame};
    Label DBVerLab{&AdvFrame};
    CheckBox NoAutoUpdateCheck{&AdvFrame};
    Label StatusLab2{&AdvFrame};
    Label StatusLab3{&AdvFrame};
    CommandButton CheckButt{&AdvFrame};
    Label AdvLab0{&AdvFrame};
    CommandButton RestoreButt{&AdvFrame};
    Label AdvLab1{&AdvFrame};
    CommandButton RescueButt{&AdvFrame};
    // Shown only while the database stores single-byte text.
    CommandButton UnicodeButt{&AdvFrame};
    Label AdvLab3{&AdvFrame};
    Label AdvLab4{&AdvFrame};

    // Tool bar page.
    ListViewCtl ubbList{&ubFrame};
    CommandButton ubUp{&ubFrame};
    CommandButton ubDown{&ubFrame};
    ButtonPlus ubButt0{&ubFrame};
    CommandButton ubButt1{&ubFrame};
    PicBox ubSep0{&ubFrame}, ubSep1{&ubFrame}, ubSep3{&ubFrame};
    Label ubbLabel5{&ubFrame}, ubbLabel1{&ubFrame}, ubbLabel3{&ubFrame}, ubbLabel4{&ubFrame},
        ubbLabel8{&ubFrame}, ubbLabelIcon{&ubFrame};
    ComboBox ubbTypeCombo{&ubFrame};
    TextBox ubbCapText{&ubFrame};
    TextBox ubbPopUpText{&ubFrame};
    CommandButton ubIcoPic{&ubFrame};
    TextBox ubbHotKeyText{&ubFrame};
    CommandButton ubbActButt{&ubFrame};
    CheckBox ubbGrCheck{&ubFrame};
    CommandButton ubbGrButt{&ubFrame};
    Label ubbGrLab{&ubFrame};
    TimerCtl UBmenuTimer{this};

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Makes the window taller by missing pixels, as far as the screen allows.
    void growTaller(int missing);
    void buildControls();
    void connectControls();
    void setCaptions();
    void tabChanged();
    void applyBackupRule();
    void showBackupFolderState();
    void backupPeriodChanged();
    void backupFolderClick();
    void statusLabClick(int which);
    void userFieldChanged(const std::string& which);
    void groupFieldChanged(const std::string& which);
    // The group's (or the user's) name box shows the name the row took.
    void showTakenName(bool group);
    void abilitiesListed();
    void abilityToggled();
    void treeClicked(const TreeNode& node);
    void selectTreeNode(const std::string& key);
    void groupComboChosen();
    void itemFieldChanged(const std::string& which);
    void deleteToolbarAt(int16_t index);
    void showPanels(bool user);
    bool closeByUser();

    // The controls that follow the window's size, with their places at the
    // least size.
    struct Anchored {
        QWidget* widget;
        QRect base;
        int anchors;
    };
    void anchorControls();
    void layoutAnchored();
    // The advanced page's rows of a button and its note, one under the
    // other: a note broken into more lines than its place holds (large
    // fonts, a narrow window) pushes the rows below it down instead of
    // running under them.
    void stackAdvancedRows();
    void drawSeparators();
    std::vector<Anchored> anchored_;
    QSize leastSize_;

    bool loading_ = false;
    bool groupComboByCode_ = false;  // GroupCombo selected by the window itself
};

// The window while it is loaded (nullptr otherwise).
DBProps* dpWindow();
