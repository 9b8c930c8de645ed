// The form's own pages in the property panel: the controls shown while the
// form itself is selected (title field, new-record folder, Add-menu entry,
// icon; the popup-menu editor; the background picture and drop shadow),
// the form branch of loading and storing the panel, and the handlers of
// those controls. The popup-menu items live in one list object shared by
// the whole run, loaded from and written back to the form's property
// string under the prefix "pmenu".
#pragma once

#include <cstdint>
#include <string>

class CheckBox;
class CommandButton;
class DesignerForm;
class Label;
class ListBox;
class ParSSListClass;
class TextBox;
class Toolbar;
struct FormRec;

// The form page's controls (built on the window's first use of them).
struct FormPage {
    // PrivateFrame(1): the host's FormTitleCombo is placed here too.
    Label* FormTitleLab = nullptr;
    CheckBox* FolderCheck0 = nullptr;   // FolderCheck(0): new records to a folder
    CheckBox* FolderCheck1 = nullptr;   // FolderCheck(1): listed in the Add menu
    CommandButton* FormFolderButt = nullptr;
    CommandButton* FormPic = nullptr;
    Label* FormPicLab = nullptr;
    // PrivateFrame(201): the popup-menu editor.
    Toolbar* FormPopupButts = nullptr;
    Label* FormPopupMenuLabel0 = nullptr;
    ListBox* FormPopupMenuList = nullptr;
    TextBox* FormPopupMenuText = nullptr;
    CheckBox* FormPopupMenuOneTimeCheck = nullptr;
    CommandButton* FormPopupMenuButt0 = nullptr;
    // FormGrPic on the common page.
    CommandButton* FormBackButt = nullptr;
    CommandButton* FormDelBack = nullptr;
    CheckBox* FormCheck1 = nullptr;
    Label* FormBLabel = nullptr;
};

// The page of the window, built on first use.
FormPage& edFormPage(DesignerForm& d);
// The popup-menu items of the form in the panel.
ParSSListClass& edPopupMenuItems();

// Registers the form branch of the panel (edInstallDesigner calls it).
void edInstallFormPage();

// Shows and enables the popup editor's controls by the item count.
void FormPopupUpdateFieldsVisiblity();
// The editor's tool bar: "add", "del", "up", "down".
void edPopupButtonClick(const std::string& key);
// An item of the list clicked; the name box typed into; the one-time box
// clicked; Edit Script.
void edPopupItemClick();
void edPopupNameChanged();
void edPopupOneTimeClick();
void edPopupEditScript();
// FolderCheck (either) clicked: the folder button follows FolderCheck(0).
void edFolderCheckClick();
// The folder button: the chooser at the button's folder.
void edFormFolderClick();
// The icon button: the icon picker, stored at once, the tree follows.
void edFormIconClick();
// The background picture chosen or removed (both stored at once).
void edFormBackClick();
void edFormDelBackClick();
// The title field chosen: written at once.
void edFormTitleClick();
