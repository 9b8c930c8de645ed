// The element menus: one set of popup menus, made once for the whole run and
// shown over whichever host window asks (main window, record window,
// results window). The element popup serves link fields, multi-relational
// grids and the record grid's column header; the image menu serves image
// elements; the multi-relational cell menu serves grid cells of
// multi-relational elements.
//
// An item's click only stores its command word in its menu's tag. The
// routine that showed the menu (through elShowPopup) reads the tag after
// the popup returned; a dismissed menu leaves the tag empty.
#pragma once

#include <QMenu>
#include <QObject>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ui/controls.h"

class QWidget;

class ElementMenus : public QObject {
    Q_OBJECT
public:
    ElementMenus();
    ~ElementMenus() override;
    ElementMenus(const ElementMenus&) = delete;
    ElementMenus& operator=(const ElementMenus&) = delete;

    // ---- The element popup. Its tag receives "comb" + n (mnuComboN 0
    // gives "comb100", mnuCombo n "comb" + n), "move" + n (item n of
    // mnuMrMove2), "butt" + n (mnuButt n) or "text" + n (mnuText n).
    QMenu mnuElPopup;
    std::string mnuElPopupTag;
    MenuArray mnuComboN;  // 0 new related record
    // 0, 1 kept hidden, 2 link records, 3 unlink selected, 4 sort
    // ascending, 5 sort descending, 6 separator, 7 filter, 8 clear this
    // filter, 9 clear all filters, 10 delete selected, 11 totals.
    MenuArray mnuCombo;
    QMenu mnuMrMove;       // the move-to-field submenu
    MenuArray mnuMrMove2;  // one item per move target, its data the element id
    MenuArray mnuButt;     // 0 use value, 1 copy, 2 separator, 3 change, 4 delete
    // The text fields' items (tag "text" + n, see textmenu.h): 0 undo, 1
    // redo, 2 separator, 3 cut, 4 copy, 5 paste, 6 delete, 7 separator, 8
    // select all, 9 separator, 10 the field's own command, 11 check
    // spelling.
    MenuArray mnuText;

    // ---- The image menu. Its tag receives "change", "clip", "scan",
    // "jpg", "edit", "clip_to", "show" or "del".
    QMenu mnPic;
    std::string mnPicTag;
    QAction* mnuPicChange;
    QAction* mnuPicClip;
    QAction* mnuPicScan;
    QAction* mnuLine82074;
    QAction* mnuPicJPG;
    QAction* mnuPicEdit;
    QAction* mnuPicClipTo;
    QAction* mnuLine244;
    QAction* mnuPicFullsize;
    QAction* mnuPicDelete;

    // ---- The multi-relational cell menu. Its tag receives "add", "new",
    // "remove" or "view"; the view submenu's tag the decimal id of the
    // related record chosen (item data of mnuGridMMRView2).
    QMenu mnuGridMMR;
    std::string mnuGridMMRTag;
    QMenu mnuGridMMRView;
    std::string mnuGridMMRViewTag;
    MenuArray mnuGridMMRView2;  // one item per related record
    MenuArray mnuGridMMR2;      // 0 add, 1 new, 2 remove

private:
    // Wires the clicks of the items that exist and of every item an array
    // makes later.
    void wire();
};

// The run's element menus, made on first use (a QApplication must exist);
// they are discarded when the application object goes.
ElementMenus& elementMenus();
// Discards the menus (tests; the next elementMenus() makes fresh ones).
void elementMenusUnload();

// How a menu is shown: the host window, the menu and the position text
// ("" at the mouse, "x y" twips in the window). Returns after the menu
// closed. Default: sysPopupMenu. Tests replace it to pick an item.
using ElementPopupShow = std::function<void(QWidget* host, QMenu& menu, std::string_view position)>;
void elSetPopupShow(ElementPopupShow show);
// Shows menu through the popup routine in use.
void elShowPopup(QWidget* host, QMenu& menu, std::string_view position);
