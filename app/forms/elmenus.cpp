// The element menus made once for the run, and how they are shown.
#include "forms/elmenus.h"

#include <QAction>
#include <QCoreApplication>
#include <QVariant>

#include <memory>

#include "ui/winservices.h"

namespace {

// Builds the popup menus on first request, keeps them in gMenus and shows them through gShow or,
// when that is empty, through sysPopupMenu. The constructor fills the menus and then calls wire(),
// whose handlers turn a click into a command word in a tag string and do nothing else. Code that
// shows a menu therefore has to clear the tag first, read it once elShowPopup has returned, and
// run the command itself.
std::unique_ptr<ElementMenus> gMenus;
bool gPostRoutineAdded = false;
ElementPopupShow gShow;

}  // namespace

ElementMenus::ElementMenus()
    : mnuComboN(mnuElPopup),
      mnuCombo(mnuElPopup),
      mnuMrMove2(mnuMrMove),
      mnuButt(mnuElPopup),
      mnuText(mnuElPopup),
      mnuGridMMRView2(mnuGridMMRView),
      mnuGridMMR2(mnuGridMMR) {
    mnuElPopup.setObjectName(QStringLiteral("mnuElPopup"));
    mnuMrMove.setObjectName(QStringLiteral("mnuMrMove"));
    mnPic.setObjectName(QStringLiteral("mnPic"));
    mnuGridMMR.setObjectName(QStringLiteral("mnuGridMMR"));
    mnuGridMMRView.setObjectName(QStringLiteral("mnuGridMMRView"));

    // Element popup: the combo items, the move submenu, the link items.
    mnuComboN.Item(0);
    // The numbers in braces are the positions of the separators. They take up an index like the
    // other items, so inserting an item shifts the numbers that elpopup.cpp switches on.
    uiMenuItems(mnuCombo, 0, 11, {6});
    mnuElPopup.addMenu(&mnuMrMove);
    mnuMrMove2.Item(0);
    uiMenuItems(mnuButt, 0, 4, {2});
    uiMenuItems(mnuText, 0, 11, {2, 7, 9});

    // Image menu.
    mnuPicChange = uiMenuEntry(mnPic, "mnuPicChange");
    mnuPicClip = uiMenuEntry(mnPic, "mnuPicClip");
    mnuPicScan = uiMenuEntry(mnPic, "mnuPicScan");
    mnuLine82074 = uiMenuSeparator(mnPic, "mnuLine82074");
    mnuPicJPG = uiMenuEntry(mnPic, "mnuPicJPG");
    mnuPicEdit = uiMenuEntry(mnPic, "mnuPicEdit");
    mnuPicClipTo = uiMenuEntry(mnPic, "mnuPicClipTo");
    mnuLine244 = uiMenuSeparator(mnPic, "mnuLine244");
    mnuPicFullsize = uiMenuEntry(mnPic, "mnuPicFullsize");
    mnuPicDelete = uiMenuEntry(mnPic, "mnuPicDelete");

    // Multi-relational cell menu: the view submenu, then add, new, remove.
    mnuGridMMR.addMenu(&mnuGridMMRView);
    mnuGridMMRView2.Item(0).setVisible(false);
    uiMenuItems(mnuGridMMR2, 0, 2);

    wire();
}

ElementMenus::~ElementMenus() = default;

void ElementMenus::wire() {
    // The number 100 keeps this item apart from mnuCombo item 0, which writes "comb0". Both share
    // the "comb" prefix and end up in the same switch in elMenuCommand.
    connect(&mnuComboN, &MenuArray::Click, this, [this](int) { mnuElPopupTag = "comb100"; });
    connect(&mnuCombo, &MenuArray::Click, this,
            [this](int index) { mnuElPopupTag = "comb" + std::to_string(index); });
    connect(&mnuMrMove2, &MenuArray::Click, this,
            [this](int index) { mnuElPopupTag = "move" + std::to_string(index); });
    connect(&mnuButt, &MenuArray::Click, this,
            [this](int index) { mnuElPopupTag = "butt" + std::to_string(index); });
    connect(&mnuText, &MenuArray::Click, this,
            [this](int index) { mnuElPopupTag = "text" + std::to_string(index); });

    const std::pair<QAction*, const char*> pictureItems[] = {
        {mnuPicChange, "change"}, {mnuPicClip, "clip"},       {mnuPicScan, "scan"},
        {mnuPicJPG, "jpg"},       {mnuPicEdit, "edit"},       {mnuPicClipTo, "clip_to"},
        {mnuPicFullsize, "show"}, {mnuPicDelete, "del"},
    };
    for (const auto& [action, word] : pictureItems) {
        std::string command = word;
        connect(action, &QAction::triggered, this, [this, command] { mnPicTag = command; });
    }

    connect(&mnuGridMMRView2, &MenuArray::Click, this, [this](int index) {
        // Two tags are set for one click: the record id goes to the submenu's tag and "view" to
        // the parent's. With item data 42 the reader finds "view" in mnuGridMMRTag and "42" in
        // mnuGridMMRViewTag.
        mnuGridMMRViewTag = std::to_string(mnuGridMMRView2.Item(index).data().toInt());
        mnuGridMMRTag = "view";
    });
    connect(&mnuGridMMR2, &MenuArray::Click, this, [this](int index) {
        static const char* const words[] = {"add", "new", "remove"};
        if (index >= 0 && index <= 2) mnuGridMMRTag = words[index];
    });
}

ElementMenus& elementMenus() {
    if (!gMenus) {
        gMenus = std::make_unique<ElementMenus>();
        // The flag stays set after elementMenusUnload, so a set of menus built later does not
        // register the routine a second time. Qt runs it while the application object is being
        // destroyed, because widgets must not outlive that object.
        if (!gPostRoutineAdded) {
            qAddPostRoutine(elementMenusUnload);
            gPostRoutineAdded = true;
        }
    }
    return *gMenus;
}

// References obtained from elementMenus() dangle after this call. Calling it with no menus made
// does nothing.
void elementMenusUnload() { gMenus.reset(); }

void elSetPopupShow(ElementPopupShow show) { gShow = std::move(show); }

void elShowPopup(QWidget* host, QMenu& menu, std::string_view position) {
    if (gShow) {
        gShow(host, menu, position);
        return;
    }
    sysPopupMenu(host, menu, position);
}
