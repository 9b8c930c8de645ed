// The main window's menu rights (see menurights.h).
#include "mainwin/menurights.h"
#include "mainwin/toolbars.h"

#include <QMenu>

#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/rights.h"
#include "mainwin/cmdstates.h"
#include "mainwin/mainform.h"
#include "mainwin/unbuilt.h"
#include "mainwin/menus_print.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/dbdamage.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "ui/uitext.h"

namespace {

// The operation right to import and export.
constexpr int32_t kRightImportExport = 1;

// The user's standing as the command states read it.
AccessFacts userFacts(const MenuRightsInput& in) {
    AccessFacts f;
    f.admin = in.admin;
    f.groupLevel = in.accessLevel;
    f.netMode = in.netMode;
    f.mayImport = in.hasRight && in.hasRight(kRightImportExport);
    f.ownPasswordAllowed = in.allowChangePassword;
    f.databaseOpen = in.databaseState;
    return f;
}

}  // namespace

MenuRights mwMenuRights(const MenuRightsInput& in) {
    const auto r = [&](int32_t op) { return in.hasRight && in.hasRight(op); };
    // The entries over the database take their state from the one decision
    // of the commands' states.
    const AccessFacts facts = userFacts(in);
    const auto state = [&](AccessCmd cmd) { return mwCommandState(cmd, facts); };
    MenuRights m;
    m.record = r(9);
    m.folder = r(10);
    m.modify = r(34) && in.admin;
    m.reports = r(11) && !in.reportsNoItems;
    m.view = r(13);
    m.tsConf[1] = in.admin;
    m.tsConf[4] = in.admin;
    m.tsConf[3] = r(24);
    m.tsConf[2] = m.tsConf[3] || m.tsConf[4];
    m.tsConf[0] = m.tsConf[1];
    m.repM4 = r(0) && in.admin;

    const bool on = in.databaseState;
    const bool local = in.netMode == 0;
    m.dbOpt0Text = 2561;
    m.dbOpt0Enabled = on;
    if (!on) {
        m.dbOpt0Why = state(AccessCmd::ChangeOwnPassword).why;
    } else {
        if (in.accessLevel == 3 && local) {
            m.dbOpt0Text = 2560;
        } else if (const CmdState own = state(AccessCmd::ChangeOwnPassword); !own.allowed) {
            m.dbOpt0Enabled = false;
            m.dbOpt0Why = own.why;
        }
    }
    m.quit0Enabled = m.saveAsEnabled = on && local;
    m.printEnabled = m.closeEnabled = m.quit1Enabled = on;
    // What the user may not run is greyed with its reason as tip rather
    // than offered and then refused: the security and backup page,
    // starting to share the database and an update (administrators only),
    // and importing (the group's right, on the computer that holds the
    // database).
    const auto decide = [&](AccessCmd cmd, bool& enabled, std::string& why) {
        const CmdState s = state(cmd);
        enabled = s.allowed;
        why = s.why;
    };
    decide(AccessCmd::SecurityBackup, m.dbOpt1Enabled, m.dbOpt1Why);
    decide(AccessCmd::UpdateDatabase, m.updateEnabled, m.updateWhy);
    decide(AccessCmd::ShareDatabase, m.shareEnabled, m.shareWhy);
    decide(AccessCmd::ImportDatabase, m.importEnabled, m.importWhy);
    m.imExEnabled = on && local;
    m.adminOnlyGreyed = on && !in.admin;
    // Without a database there is no password of one's own to change.
    m.dbOpt0Visible = r(41) && on;
    // An administrator of a damaged database keeps Check, Rescue and Restore
    // even when the damage took the group's abilities.
    m.dbOpt1Visible = r(17) || (in.damaged && in.admin && on);
    m.quit0Visible = r(38);

    m.add = r(8);
    m.help4 = r(44);
    m.help = r(43);
    m.print = r(16);
    m.update = r(39);
    m.imEx = r(1);
    m.help0 = r(5);
    m.line3 = r(12) || m.print;
    m.repM1 = r(45);
    m.repM2 = r(46);
    m.reportsKept = m.repM1 || m.repM2 || in.repM4Visible || in.repM0Visible;
    m.repM3 = m.repM1 || m.repM2;
    m.sort = r(22);
    m.find = r(23);
    m.designer1 = r(30);
    m.designer7 = r(32);
    m.designer2 = r(31);
    m.designer3 = r(30) || r(31);
    return m;
}

MenuRightsInput mwMenuRightsNow(bool databaseState) {
    MenuRightsInput in;
    in.hasRight = [](int32_t op) { return suHasRight(op); };
    in.admin = neIsAdmin(false);
    in.netMode = neNetMode();
    const GroupRec* group = neCurrentGroup();
    // Nobody logged in counts as full access, as for neIsAdmin.
    in.accessLevel = neCurrentUser() == nullptr ? 3 : group ? group->access : 0;
    in.allowChangePassword = ParGetNum(Head.props, "login_allow_change_password") == 1;
    in.databaseState = databaseState;
    in.damaged = neOpenedDatabaseDamaged();
    if (mwMainFormLoaded()) {
        MainForm& w = mwMainForm();
        in.repM0Visible = w.mnuRepM.Item(0).isVisible();
        in.repM4Visible = w.mnuRepM.Item(4).isVisible();
        in.reportsNoItems = w.mnuREpTag == "no_items";
    }
    return in;
}

void mwApplyMenuRights() {
    MainForm& w = mwMainForm();
    const MenuRights m = mwMenuRights(mwMenuRightsNow(false));
    w.mnuFile->menuAction()->setVisible(true);
    w.mnuRecord->menuAction()->setVisible(m.record);
    w.mnuFolder->menuAction()->setVisible(m.folder);
    w.mnuMod->menuAction()->setVisible(m.modify);
    w.mnuREp->menuAction()->setVisible(m.reports);
    w.mnuView->menuAction()->setVisible(m.view);
    for (int i : {1, 4, 3, 2, 0}) w.mnuTS_Conf.Item(i).setVisible(m.tsConf[i]);
    w.mnuRepM.Item(4).setVisible(m.repM4);
    mwDisableUnbuiltItems(w);
    // The database's tool bar greys the commands the user (now signed in)
    // may not run.
    mwDrawUserToolbar(0);
}

void mwApplyLoginMenuRights() {
    mwApplyMenuRights();
    mwApplyFileMenuRights(!NoDatabaseOpen);
}

void mwApplyFileMenuRights(bool enabled) {
    MainForm& w = mwMainForm();
    const MenuRights m = mwMenuRights(mwMenuRightsNow(enabled));
    w.mnuDBOpt.SetCaption(0, txtGet(m.dbOpt0Text, 0));
    w.mnuDBOpt.Item(0).setEnabled(m.dbOpt0Enabled);
    w.mnuDBOpt.Item(1).setEnabled(m.dbOpt1Enabled);
    w.mnuQuit.Item(0).setEnabled(m.quit0Enabled);
    w.mnuImEx.Item(0).setEnabled(m.imExEnabled);
    w.mnuImEx.Item(1).setEnabled(m.imExEnabled);
    w.mnuIm2.Item(0).setEnabled(m.importEnabled);
    w.mnuIm2.Item(7).setEnabled(m.importEnabled);
    w.mnuFile2.Item(6).setEnabled(m.saveAsEnabled);
    w.mnuPrint->setEnabled(m.printEnabled);
    w.mnuUpdate->setEnabled(m.updateEnabled);
    w.mnuFile2.Item(3).setEnabled(m.closeEnabled);
    w.mnuQuit.Item(1).setEnabled(m.quit1Enabled);
    w.mnuFile2.Item(4).setEnabled(m.shareEnabled);
    w.mnuDBOpt.Item(0).setVisible(m.dbOpt0Visible);
    w.mnuDBOpt.Item(1).setVisible(m.dbOpt1Visible);
    w.mnuQuit.Item(0).setVisible(m.quit0Visible);
    // A greyed entry says why as its tip.
    const std::pair<QAction*, const std::string*> reasons[] = {
        {&w.mnuDBOpt.Item(0), &m.dbOpt0Why}, {&w.mnuDBOpt.Item(1), &m.dbOpt1Why},
        {&w.mnuFile2.Item(4), &m.shareWhy},  {w.mnuUpdate, &m.updateWhy},
        {&w.mnuIm2.Item(0), &m.importWhy},   {&w.mnuIm2.Item(7), &m.importWhy}};
    for (const auto& [item, why] : reasons) {
        item->setToolTip(item->isEnabled() || why->empty() ? QString() : uiToWidget(*why));
        if (item->toolTip().isEmpty()) continue;
        for (QObject* o : item->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(o)) menu->setToolTipsVisible(true);
    }
    mwDisableUnbuiltItems(w);
}

void mwApplyWorkModeRights() {
    MainForm& w = mwMainForm();
    const MenuRights m = mwMenuRights(mwMenuRightsNow(true));
    w.mnuAdd->menuAction()->setVisible(m.add);
    // The home page item needs its configured address too.
    w.mnuHelp2.Item(4).setVisible(m.help4 && !printMenuHooks().homePageAddress().empty());
    w.mnuHelp->menuAction()->setVisible(m.help);
    w.mnuPrint->setVisible(m.print);
    w.mnuUpdate->setVisible(m.update);
    w.mnuImEx.Item(0).setVisible(m.imEx);
    w.mnuImEx.Item(1).setVisible(m.imEx);
    w.mnuHelp2.Item(0).setVisible(m.help0);
    w.mnuLine3->setVisible(m.line3);
    w.mnuRepM.Item(1).setVisible(m.repM1);
    w.mnuRepM.Item(2).setVisible(m.repM2);
    if (m.reportsKept) {
        w.mnuREpTag.clear();
        w.mnuRepM.Item(3).setVisible(m.repM3);
    } else {
        w.mnuREp->menuAction()->setVisible(false);
        w.mnuREpTag = "no_items";
    }
    w.mnuSort->setVisible(m.sort);
    w.mnuFind->setVisible(m.find);
    w.mnuDesigner.Item(1).setVisible(m.designer1);
    w.mnuDesigner.Item(7).setVisible(m.designer7);
    w.mnuDesigner.Item(2).setVisible(m.designer2);
    w.mnuDesigner.Item(3).setVisible(m.designer3);
    mwDisableUnbuiltItems(w);
}
