// The icon and picture picker: a modal window with two modes. In icon mode
// it shows the database's icon list as a grid of 19 cells per row (with a
// "no icon" cell first when that may be chosen), adds icons from files,
// imports the program's icon library (icons/lib/*.gif) into a list that
// holds only its first four icons, and deletes icons. In picture mode it
// lists the picture library with a preview and adds, renames, replaces and
// deletes pictures. The window is made once and only hidden afterwards, so
// its scroll position carries over to the next opening.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"
#include "ui/timers.h"

struct IconPickRequest;
struct EditorAnswer;

class InputIcoForm : public QDialog {
    Q_OBJECT
public:
    InputIcoForm();

    // On entry the current code; on OK the chosen one (an icon code, "" for
    // the no-icon cell, a picture code); Cancel and the close box keep it.
    std::string Tag;
    // Icon mode offers the no-icon cell.
    bool AllowNoIco = false;
    // True once OK ended the last run.
    bool Confirmed = false;

    PicBox Picture1{this};            // the icon grid
    ScrollBar VScroll1{Qt::Vertical, this};
    Shape Shape1{&Picture1};          // frame around the selected cell
    PicBox NoIconPic{this};
    Label NoIconLab{&NoIconPic};
    PicBox PreviewPic{this};          // the selected icon, twice its size
    PicBox Picture3{this};            // hidden work surface of the preview
    CommandButton AddIconButt{this};
    CommandButton DelIconButt{this};
    PicBox PicPic{this};              // picture mode; its Tag "1" is that mode
    ComboBox PicCombo{&PicPic};
    ControlArray<PicBox> PicMovePic{&PicPic};  // 0 "<", 1 ">"
    CommandButton Command1{&PicPic};  // rename
    CommandButton Command2{&PicPic};  // replace the image
    CommandButton Command3{&PicPic};  // delete
    PicBox PanelPic{this};
    PicBox PanelPic2{this};
    CommandButton OkButt{&PanelPic};
    CommandButton CancelButt{&PanelPic};
    TextBox actText{this};            // hidden; a new text sets the window up

    // Sounds the system beep ("<" and ">" beyond the ends). Replaceable.
    std::function<void()> beep;

    // Grid state: the cell size (twips), the selected icon (-1 the no-icon
    // cell), the last icon's index, the first row shown and the no-icon
    // cell's offset (1 when offered).
    int32_t Cell = 0;
    int32_t Selected = 0;
    int32_t LastIndex = -1;
    int32_t TopRow = 0;
    int16_t NoIconOffset = 0;

    // The set-up the change of actText runs, by the mode in PicPic's Tag.
    void SetUpMode();
    // Lays out the grid from the icon list and draws it and the selection.
    void LayoutGrid();
    // Moves the frame to the selected cell and draws the preview.
    void DrawSelection();
    // The icon index under a point of the grid (twips); -1 the no-icon cell.
    int32_t HitIndex(double x, double y) const;
    // A key pressed on the grid: Enter OK, Escape Cancel, the arrows move
    // the selection within the list. False for any other key.
    bool GridKey(int key);
    // Adds every icons/lib/*.gif of the program folder to the icon list.
    void ImportLibrary();
    // Draws the selected picture into PicPic's preview rectangle.
    void DrawPicturePreview();
    // Fills PicCombo with the picture library's names.
    void FillPictureList();

    void OkClick();
    void CancelClick();
    void AddClick();
    void DeleteIconClick();
    void MovePictureClick(int index);
    void RenamePictureClick();
    void ReplacePictureClick();
    void DeletePictureClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The grid's last press (twips), kept for the double-click.
    double lastMouseX_ = 0;
    double lastMouseY_ = 0;
};

// How many form backgrounds and static-image elements of the database's
// forms show the picture of code ("" none).
int32_t frPictureUseCount(const std::string& code);
// The window of the run, made on first use.
InputIcoForm& frIconPicker();
// Destroys the window (tests).
void frUnloadIconPicker();
// Sets the window up on a request and shows it modally; the chosen code,
// cancelled when it was not confirmed.
EditorAnswer frPickIcon(const IconPickRequest& request);
// Registers frPickIcon as the shared dialogs' icon and picture picker
// (dialogTargets().pickIcon).
void frInstallIconPicker();
