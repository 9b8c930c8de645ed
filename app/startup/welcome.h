// The Welcome window: the program's start page. A banner, a column of large
// buttons on the left (new database, open, quick start, study documents),
// the page of the current button on the right, and the update button at
// the foot of the column. Shown modally by suShowWelcome after Init(mode);
// any successful database load hides it, which ends the show.
//
// Pages: "new" creates a database from the empty template, "open" opens a
// file, a shared database or a recent file, "start" opens the guide, the
// video tutorials, the demo database or the online tutorials, "ex" lists the
// study documents read once at start-up (startup/studydocs.h).
#pragma once

#include <QDialog>
#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "grids/gridview.h"
#include "startup/studydocs.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/imagelist.h"
#include "ui/picbox.h"
#include "ui/timers.h"

// One button of the column: caption (CR LF for two lines), icon key in
// ButtonsIm, page key ("new", "open", "start", "ex").
struct WelcomeButton {
    std::string caption;
    std::string icon;
    std::string page;
};
inline constexpr int kWelcomeButtonRows = 11;

class WelcomeForm : public QDialog {
    Q_OBJECT
public:
    // Loads the window (pictures, captions, wheel hook); not shown.
    WelcomeForm();
    ~WelcomeForm() override;

    PicBox TopPic{this};
    PicBox ButtonsPic{this};
    CommandButton UpdButt{&ButtonsPic};
    QImage SelPic;
    ImageList ButtonsIm;
    TimerCtl wTimer{this};

    // New-database page.
    PicBox NewDBPic{this};
    ControlArray<Label> NewLab{&NewDBPic};        // 1..4
    ControlArray<TextBox> NewDBText{&NewDBPic};   // 0 file (Tag: the full path typed or chosen), 1, 2 passwords
    ControlArray<CommandButton> NewDBButt{&NewDBPic};  // 0
    CheckBox NewDBPassCheck{&NewDBPic};
    CommandButton NewDBOkButt{&NewDBPic};
    CommandButton NewDBCancelButt{&NewDBPic};  // hides the window, nothing made

    // Open page.
    PicBox OpenDBPic{this};
    Grid NWFiles{&OpenDBPic};
    CommandButton OpenButt{&OpenDBPic};
    CommandButton ClearFilesButt{&OpenDBPic};

    // Quick-start page.
    PicBox qStartPic{this};
    ControlArray<CommandButton> qStartButt{&qStartPic};  // 0..3

    // Documents page: DocsPic(0) the page, DocsPic(1) the drawing surface.
    PicBox DocsPic0{this};
    PicBox DocsPic1{&DocsPic0};
    ScrollBar DocsScroll{Qt::Vertical, &DocsPic0};
    ControlArray<CommandButton> DocViewButt{&DocsPic1};  // 0..3

    // Window state (kept for the whole run).
    std::array<WelcomeButton, kWelcomeButtonRows> Buttons;
    int32_t ButtonCount = 0;
    int32_t CurrentButton = 0;
    int32_t HoverButton = -1;
    int32_t ShownButton = -1;
    std::string CurrentPage;
    std::vector<StudyDoc> StudyDocs;
    int32_t DocCount = 0;
    int16_t SelectedDoc = 0;

    // Reads the study documents (AppFolder/KZM_VN/docs/), sets the scroll
    // range and draws the list.
    void LoadStudyDocs();
    // Shows the chosen new-database file: its whole path, which the user
    // may edit.
    void SetNewDBText0();
    // Prepares a show in a mode: "welcome", "new", "open", "start", "ex".
    void Init(const std::string& mode);
    // Rebuilds the open page's list and the clear button's state.
    void SetRecentFiles();
    // Shows the page of CurrentButton.
    void SetNewFrame();
    // Redraws the button column (switching the page first when the current
    // button changed).
    void RedrawButts();
    // Draws the documents list.
    void DrawDocs();

    // The handlers of the window's controls (public for the tests' sake:
    // each is what a click or key does).
    void ButtonsMouseMove(int yTwips);
    void ButtonsMouseDown();
    void TimerTick();
    void FormActivate();
    bool OpenSelected();
    void ClearFiles();
    void ChooseNewFile();
    void PassCheckClicked();
    void CreateDatabase();
    void QuickStart(int index);
    void ViewDocument(int index);
    void DocsMouseUp(int yTwips);
    void DocsKeyUp(int keyCode);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void AddButton(const std::string& caption, const std::string& icon, const std::string& page,
                   const std::string& mode);
    void layoutPages();
};

// The file a path typed in the new-database box names: blanks trimmed, a
// leading "~" the home folder, a relative path taken inside the user's
// documents folder (the home folder when the system names none); "" for an
// empty text. The path is UTF-8, as the system keeps file names, whatever
// the open database's character set.
std::string suNewDatabasePath(const QString& typed);

// The one window of the run, made on first use with its study documents
// read (LoadStudyDocs); suUnloadWelcome destroys it.
WelcomeForm& suWelcomeForm();
bool suWelcomeLoaded();
void suUnloadWelcome();

// Registers the window: dialogTargets().showWelcome (Init, then shown
// modally) and persistence's hideWelcome.
void suInstallWelcome();

// Word wrap of the documents' details: words (split at blanks) are put on a
// line while the trimmed line is not wider than limit; a word that alone is
// wider is cut into one-character lines until its rest fits.
std::vector<std::string> suWrapWords(const std::string& text, double limit,
                                     const std::function<double(const std::string&)>& width);

// The online tutorials' address (the build setting KZM_TUTORIALS_URL; empty
// hides quick-start button 3).
std::string suTutorialsUrl();
