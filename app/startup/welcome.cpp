// The Welcome window and its pages.
#include "startup/welcome.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <memory>
#include <system_error>

#include "core/codec.h"
#include "core/paths.h"
#include "core/services.h"
#include "core/sysfiles.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "dialogs/dlgutil.h"
#include "dialogs/filedialogs.h"
#include "dialogs/launchers.h"
#include "dialogs/newdbfile.h"
#include "dialogs/options.h"
#include "dialogs/product.h"
#include "dialogs/targets.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/head.h"
#include "persist/model.h"
#include "persist/openfront.h"
#include "persist/userpass.h"
#include "sheets/presets.h"
#include "startup/globals.h"
#include "startup/options.h"
#include "startup/update.h"
#include "ui/geometry.h"
#include "ui/modal.h"
#include "ui/subclass.h"
#include "ui/uitext.h"
#include "ui/urlopen.h"

namespace {

// Layout, twips: the banner across the top, the button column below it on
// the left and the page beside the column, the three edge to edge so that
// together they fill the client area without overlapping.
constexpr int kClientW = 9300, kClientH = 5280;
// The page takes what the banner and the column leave: 9300 - 2775 = 6525 wide and 5280 - 1440 =
// 3840 high. The controls placed in the constructor use coordinates within these sizes, so a
// change here has to be checked against them.
constexpr int kBannerH = 1440;
constexpr int kColumnW = 2775;
constexpr int kPageLeft = kColumnW, kPageTop = kBannerH, kPageW = kClientW - kColumnW, kPageH = kClientH - kBannerH;
// The button column, pixels.
constexpr int kRowTop = 15, kRowPitch = 45, kCaptionX = 50;
constexpr int32_t kColumnLine = 200 + 200 * 256 + 200 * 65536;
constexpr int32_t kSelLine = 150 + 150 * 256 + 150 * 65536;
constexpr int32_t kHoverColour = 255 * 65536;
// The documents list, twips.
constexpr int kEntryH = 300, kSelectedEntryH = 1200, kScrollStep = 300;
constexpr int32_t kSelectedBack = 210 + 210 * 256 + 255 * 65536;
constexpr int32_t kEntryLine = 200 + 200 * 256 + 200 * 65536;
constexpr int32_t kDocsOutline = 170 + 170 * 256 + 170 * 65536;
constexpr int kScreenKeep = 1000;
constexpr int kRecentShown = 70;

// The fixed captions of the quick-start buttons.
std::string quickStartCaption(int index) {
    switch (index) {
    case 0: return "Read printable " + suProductTitle() + " PDF documentation";
    case 1: return "View video tutorials";
    case 2: return "View demo database (automation of a translation bureau)";
    default: return "Additional Tutorials Online...";
    }
}

// The name is appended without a slash, so AppFolder has to end in one. The result ends in one
// too, and callers append file names directly.
QString editionFolder() { return AppFolder + QStringLiteral("KZM_VN/"); }

// The column's icons: simple drawings, one colour each.
QImage columnIcon(const QColor& colour, int shape) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(140), 2));
    p.setBrush(colour);
    switch (shape) {
    case 0: p.drawRect(7, 3, 18, 26); p.drawLine(12, 16, 20, 16); p.drawLine(16, 12, 16, 20); break;
    case 1: p.drawRect(3, 9, 26, 18); p.drawRect(3, 5, 10, 4); break;
    case 2: p.drawEllipse(4, 4, 24, 24); break;
    default: p.drawRoundedRect(3, 6, 26, 20, 4, 4); break;
    }
    return image;
}

// The pointer is empty until suWelcomeForm fills it. Holding the form this way lets
// suUnloadWelcome destroy it while the application object still exists, as Qt requires of widgets;
// a plain static form would live until the process ends.
std::unique_ptr<WelcomeForm>& instance() {
    static std::unique_ptr<WelcomeForm> form;
    return form;
}

}  // namespace

// Empty when the build sets no address. The constructor then hides the fourth quick-start button,
// and QuickStart does nothing for it.
std::string suTutorialsUrl() {
#ifdef KZM_TUTORIALS_URL
    return KZM_TUTORIALS_URL;
#else
    return {};
#endif
}

// Fills each line with as many words as fit. The width function is the caller's, so limit has to
// be in the same unit; DrawDocs passes twips. With one unit per character and a limit of 7, "one
// two three" gives "one two" and "three". Empty text gives no lines.
std::vector<std::string> suWrapWords(const std::string& text, double limit,
                                     const std::function<double(const std::string&)>& width) {
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        start = end + 1;
        // Two blanks in a row give an empty word; skipping it joins the neighbours with a single
        // blank.
        if (word.empty()) continue;
        const std::string candidate = line.empty() ? word : line + " " + word;
        if (width(candidate) <= limit) {
            line = candidate;
            continue;
        }
        // The word does not fit behind the current line, so that line is finished first. The test
        // keeps an empty line out of the result when the very first word is too wide.
        if (!line.empty()) lines.push_back(line);
        line.clear();
        while (word.size() > 1 && width(word) > limit) {
            lines.push_back(word.substr(0, 1));
            word.erase(0, 1);
        }
        line = word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// ---------------------------------------------------------------- loading

WelcomeForm::WelcomeForm() {
    setObjectName(QStringLiteral("WelcomeForm"));
    setFixedSize(uiTwipsToPx(kClientW), uiTwipsToPx(kClientH));
    setWindowIcon(QApplication::windowIcon());
    TopPic.Move(0, 0, kClientW, kBannerH);
    TopPic.SetBorderStyle(0);
    ButtonsPic.Move(0, kBannerH, kColumnW, kPageH);
    ButtonsPic.SetBorderStyle(0);
    ButtonsPic.SetBackColor(0xFFFFFF);
    ButtonsPic.SetScaleMode(PicBox::Scale::Pixels);
    // Without tracking, Qt reports mouse moves only while a button is held, and the rows would not
    // light up under the pointer.
    ButtonsPic.setMouseTracking(true);
    ButtonsPic.installEventFilter(this);
    UpdButt.Move(240, 3360, 2295, 375);
    // The four pages share one rectangle and start hidden; SetNewFrame later shows the one that
    // belongs to the chosen button.
    for (PicBox* page : {&NewDBPic, &OpenDBPic, &qStartPic, &DocsPic0}) {
        page->Move(kPageLeft, kPageTop, kPageW, kPageH);
        page->SetBorderStyle(0);
        page->SetVisible(false);
    }
    // RedrawButts looks the pictures up by these names, so the icon names that Init gives its rows
    // have to be among them.
    ButtonsIm.Add("new", columnIcon(QColor(80, 170, 80), 0));
    ButtonsIm.Add("open2", columnIcon(QColor(230, 190, 70), 1));
    ButtonsIm.Add("open", columnIcon(QColor(230, 190, 70), 1));
    ButtonsIm.Add("help", columnIcon(QColor(90, 130, 220), 2));
    ButtonsIm.Add("inet", columnIcon(QColor(60, 160, 200), 2));
    ButtonsIm.Add("sun", columnIcon(QColor(250, 200, 60), 2));
    ButtonsIm.Add("video", columnIcon(QColor(200, 80, 80), 3));

    // New-database page.
    NewLab[1].Move(240, 240, 6000, 255);
    NewDBText[0].Move(240, 540, 4500, 315);
    NewDBButt[0].Move(4860, 510, 1395, 375);
    NewLab[3].Move(240, 960, 6000, 495);
    NewDBPassCheck.Move(240, 1560, 6000, 300);
    NewLab[2].Move(480, 1920, 2400, 255);
    NewDBText[1].Move(2940, 1890, 2400, 315);
    NewLab[4].Move(480, 2340, 2400, 255);
    NewDBText[2].Move(2940, 2310, 2400, 315);
    NewDBText[1].setEchoMode(QLineEdit::Password);
    NewDBText[2].setEchoMode(QLineEdit::Password);
    NewDBCancelButt.Move(3360, 3240, 1395, 375);
    NewDBOkButt.Move(4860, 3240, 1395, 375);
    // Labels 2 and 4 and the two password boxes are left out here, since PassCheckClicked shows
    // them when the user asks for a password.
    for (int i : {1, 3}) NewLab[i].SetVisible(true);
    NewDBText[0].SetVisible(true);
    NewDBButt[0].SetVisible(true);

    // Open page.
    NWFiles.Move(240, 240, 6015, 2880);
    OpenButt.Move(4860, 3240, 1395, 375);
    ClearFilesButt.Move(240, 3240, 2400, 375);

    // Quick-start page.
    for (int i = 0; i < 4; ++i) {
        // The buttons stand at 240, 1080, 1920 and 2760. Their index is also the case number in
        // QuickStart and quickStartCaption, so the three have to keep the same order.
        CommandButton& b = qStartButt[i];
        b.Move(600, 240 + i * 840, 5415, 735);
        b.SetCaption(quickStartCaption(i));
        b.SetVisible(i != 3 || !suTutorialsUrl().empty());
        connect(&b, &CommandButton::Click, this, [this, i] { QuickStart(i); });
    }

    // Documents page.
    DocsPic1.Move(240, 240, 5880, 3495);
    DocsPic1.SetBackColor(0xFFFFFF);
    DocsPic1.SetBorderStyle(0);
    DocsPic1.SetVisible(true);
    // The list is a picture, not a list control; it has to be able to take the focus for the arrow
    // keys to reach eventFilter.
    DocsPic1.SetTabStop(true);
    DocsPic1.installEventFilter(this);
    // The bar counts steps of kScrollStep, the height of one unselected entry, and not twips. Its
    // maximum stays 0 until LoadStudyDocs knows the number of documents.
    DocsScroll.Move(6120, 240, 255, 3495);
    DocsScroll.SetMin(0);
    DocsScroll.SetMax(0);
    DocsScroll.SetVisible(true);
    for (int j = 0; j < 4; ++j) {
        CommandButton& b = DocViewButt[j];
        // The top is provisional: DrawDocs moves the buttons to the lower edge of the selected
        // entry whenever it draws that entry.
        b.Move(j == 0 ? 360 : 3000, 0, 2535, 375);
        connect(&b, &CommandButton::Click, this, [this, j] { ViewDocument(j); });
    }

    // Form_Load: pictures, captions.
    QImage top;
    if (suLoadPicture(top, editionFolder() + QStringLiteral("welcome_top.jpg"))) TopPic.SetPicture(top);
    TopPic.Cls();
    suLoadPicture(SelPic, editionFolder() + QStringLiteral("welcome_sel.gif"));
    setWindowTitle(uiToWidget(txtGet(2903, 0) + " " + suProductTitle()));
    ClearFilesButt.SetCaption(txtGetOr(2965, 0, "Recent files"));
    UpdButt.SetCaption(txtGetOr(6300, 0, "Check for updates"));
    OpenButt.SetCaption(txtGetOr(9, 2, "Open"));
    NewDBOkButt.SetCaption(txtGetOr(9, 2, "Finish"));
    NewDBCancelButt.SetCaption(txtGetOr(4, 0, "Cancel"));
    NewLab[1].SetCaption(txtGet(3210, 0));
    NewLab[3].SetCaption(txtGet(3210, 1));
    NewLab[3].setWordWrap(true);
    NewDBButt[0].SetCaption(txtGetOr(3210, 2, "Browse..."));
    NewDBPassCheck.SetCaption(txtGet(3215, 0));
    NewLab[2].SetCaption(txtGet(3215, 1));
    NewLab[4].SetCaption(txtGet(3215, 2));
    NewDBPassCheck.SetVisible(true);
    ButtonsPic.raise();
    TopPic.raise();
    sysWheelHook(this);
    WheelRoute route;
    // The wheel event may arrive at a child control, so the parents are followed upwards until
    // this form is found. A hidden form takes no wheel events.
    route.matches = [this](QWidget* receiver) {
        for (QWidget* w = receiver; w; w = w->parentWidget())
            if (w == this) return isVisible();
        return false;
    };
    route.bar = [this]() -> QScrollBar* { return &DocsScroll; };
    // The route keeps this pointer in its two functions, which is why the destructor has to clear
    // it.
    sysWheelSetRoute(kWheelWelcome, route);

    wTimer.SetInterval(10);
    // Watches for the mouse leaving a lit button: sleeps while none is lit.
    wTimer.SetPolling([this] { return isVisible() && HoverButton != -1; });
    connect(&wTimer, &TimerCtl::Timer, this, [this] { TimerTick(); });
    connect(&UpdButt, &CommandButton::Click, this, [] { suRunUpdateCheck(suUpdateUrl()); });
    connect(&NWFiles, &Grid::DblClick, this, [this] { OpenSelected(); });
    connect(&OpenButt, &CommandButton::Click, this, [this] { OpenSelected(); });
    connect(&ClearFilesButt, &CommandButton::Click, this, [this] { ClearFiles(); });
    connect(&NewDBButt[0], &CommandButton::Click, this, [this] { ChooseNewFile(); });
    connect(&NewDBPassCheck, &CheckBox::Click, this, [this] { PassCheckClicked(); });
    connect(&NewDBOkButt, &CommandButton::Click, this, [this] { CreateDatabase(); });
    connect(&NewDBCancelButt, &CommandButton::Click, this, [this] { hide(); });
    // The file box is the path itself: what the user types is the file made.
    connect(&NewDBText[0], &QLineEdit::textEdited, this,
            [this](const QString& text) { NewDBText[0].Tag = suNewDatabasePath(text); });
    // The handler needs no value, because DrawDocs reads the bar's position itself.
    connect(&DocsScroll, &ScrollBar::Change, this, [this] { DrawDocs(); });
}

// The hook and the route both refer to this form. Left in place, the route would call into a
// destroyed object at the next wheel event.
WelcomeForm::~WelcomeForm() {
    sysWheelUnhook(this);
    sysWheelClearRoute(kWheelWelcome);
}

// ---------------------------------------------------------------- the column

void WelcomeForm::AddButton(const std::string& caption, const std::string& icon, const std::string& page,
                            const std::string& mode) {
    // Rows beyond the fixed array are dropped, so ButtonCount stays a valid bound for the loops
    // over Buttons.
    if (ButtonCount >= kWelcomeButtonRows) return;
    Buttons[static_cast<size_t>(ButtonCount)] = {caption, icon, page};
    // The mode is the name of a page: "ex" selects the documents row if Init adds one. When no row
    // matches, CurrentButton keeps its value, which is how the choice Init makes for "welcome"
    // survives.
    if (page == mode) CurrentButton = ButtonCount;
    ++ButtonCount;
}

// Runs before each showing, because the form is kept between showings. The study documents have to
// be loaded already, since DocCount decides whether their row is added.
void WelcomeForm::Init(const std::string& mode) {
    UpdButt.SetVisible(!suUpdateUrl().empty());
    // Differs from a valid CurrentButton, so RedrawButts sets the page again even if the same row
    // was shown last time.
    ShownButton = -1;
    ButtonCount = 0;
    // No page is called "welcome", so the row is picked by number: 1, the open page, when the
    // first recent file is set, otherwise 0, the new page. This relies on those two rows being
    // added first, whatever else follows.
    if (mode == "welcome") {
        const std::string& first = ProgramOptions.files[0];
        CurrentButton = first != "-" && !first.empty() ? 1 : 0;
    }
    AddButton(txtGet(2900, 0), "new", "new", mode);
    AddButton(txtGet(2900, 1), "open", "open", mode);
    if (QFile::exists(editionFolder() + QStringLiteral("basics.pdf")))
        AddButton(txtGet(2900, 2), "video", "start", mode);
    if (DocCount > 0) AddButton(txtGet(2901, 1), "help", "ex", mode);
    RedrawButts();
    SetRecentFiles();
    // The form outlives its showings, so a password typed earlier would otherwise still be in the
    // boxes.
    NewDBText[1].SetText("");
    NewDBText[2].SetText("");
    // Tag holds the whole path as UTF-8 and is what CreateDatabase uses; the text in the box is
    // set from it.
    NewDBText[0].Tag =
        txtFreeFileName(sysSpecialFolder(kFolderDocuments) + QStringLiteral("MyDB.zqd")).toStdString();
    SetNewDBText0();
}

void WelcomeForm::SetNewFrame() {
    // An index outside the rows gives an empty page name, which matches none of the tests below
    // and hides all four pages.
    CurrentPage = CurrentButton >= 0 && CurrentButton < ButtonCount
                      ? Buttons[static_cast<size_t>(CurrentButton)].page
                      : std::string();
    NewDBPic.SetVisible(CurrentPage == "new");
    OpenDBPic.SetVisible(CurrentPage == "open");
    qStartPic.SetVisible(CurrentPage == "start");
    DocsPic0.SetVisible(CurrentPage == "ex");
}

void WelcomeForm::RedrawButts() {
    // The page changes only with the current row. Redraws for the hover effect come with every
    // mouse move and leave the page controls alone.
    if (CurrentButton != ShownButton) {
        SetNewFrame();
        ShownButton = CurrentButton;
    }
    PicBox& b = ButtonsPic;
    b.Cls();
    const double right = b.ScaleWidth();
    b.Line(right - 1, 0, right - 1, 10000.0 / TwipsPerPixelY, kColumnLine);
    b.SetFont(FontRec{"Arial", 9, false, false});
    for (int32_t i = 0; i < ButtonCount; ++i) {
        const WelcomeButton& row = Buttons[static_cast<size_t>(i)];
        // The rows are drawn in pixels, the picture's scale mode: row 0 starts at 15, row 1 at 60,
        // row 2 at 105. ButtonsMouseMove inverts this formula in twips, so both have to use the
        // same constants.
        const int y = kRowTop + i * kRowPitch;
        int32_t colour = 0;
        bool underline = false;
        int indent = 0;
        // The current row is tested first, so it keeps its plain look even when the mouse is over
        // it.
        if (i == CurrentButton) {
            indent = 2;
            if (!SelPic.isNull()) b.PaintPicture(SelPic, right - SelPic.width(), y);
            b.Line(right, y + 35, 9, y + 35, kSelLine);
            b.Line(9, y + 31, 9, y + 36, kSelLine);
        } else if (i == HoverButton) {
            colour = kHoverColour;
            underline = true;
            indent = 2;
        }
        ButtonsIm.Draw(b, row.icon, indent + 10, y, true);
        QFont f = b.font();
        f.setUnderline(underline);
        b.setFont(f);
        b.SetForeColor(colour);
        // A caption with a line break is printed as two lines from near the top of the row; one
        // without is placed 12 pixels lower, towards the middle.
        const size_t cr = row.caption.find('\r');
        if (cr != std::string::npos) {
            // Steps over both characters of "\r\n" but over a single one when the "\r" stands
            // alone, so no stray character begins the second line.
            const size_t second = row.caption.compare(cr, 2, "\r\n") == 0 ? cr + 2 : cr + 1;
            b.SetCurrentX(kCaptionX);
            b.SetCurrentY(y + 2);
            b.Print(row.caption.substr(0, cr), true);
            // The first Print has moved the drawing position; its new height is kept for the
            // second line, while the left edge is set back to the caption column.
            const double next = b.CurrentY();
            b.SetCurrentX(kCaptionX);
            b.SetCurrentY(next);
            b.Print(row.caption.substr(second), true);
        } else {
            b.SetCurrentX(kCaptionX);
            b.SetCurrentY(y + 14);
            b.Print(row.caption, true);
        }
        // Font and colour belong to the picture and would carry over to what is drawn next, so
        // they are put back after each row.
        f.setUnderline(false);
        b.setFont(f);
        b.SetForeColor(0);
    }
}

// Finds the row by dividing the distance from the first row by the pitch. At 15 twips per pixel
// the rows start at 225 and are 675 apart, so 1000 gives 775 / 675, row 1. Rounding down matters
// above the first row: 100 gives -1, nothing lit, where cutting off the fraction would give row 0.
// Below the last row the result can exceed ButtonCount, which RedrawButts never matches and
// ButtonsMouseDown refuses.
void WelcomeForm::ButtonsMouseMove(int yTwips) {
    HoverButton = static_cast<int32_t>(
        std::floor((yTwips - kRowTop * TwipsPerPixelY) / static_cast<double>(kRowPitch * TwipsPerPixelY)));
    RedrawButts();
}

// Takes the row from the last mouse move instead of from the click's own position, so a click
// counts only after a move has set HoverButton.
void WelcomeForm::ButtonsMouseDown() {
    if (HoverButton < 0 || HoverButton >= ButtonCount) return;
    CurrentButton = HoverButton;
    RedrawButts();
}

// eventFilter handles no leave event for the column, so this tick checks whether the pointer is
// still over it and puts the lit row out when it is not.
void WelcomeForm::TimerTick() {
    // Nothing lit: nothing to put out (and nothing to repaint).
    if (!isVisible() || HoverButton == -1) return;
    if (QApplication::widgetAt(QCursor::pos()) == &ButtonsPic) return;
    HoverButton = -1;
    RedrawButts();
}

// Pulls the window back when it reaches too far to the right or down. With a screen 768 high, a
// window of 352 and a margin of 66, the largest y left alone is 350. The left and top edges are
// not checked.
void WelcomeForm::FormActivate() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const int keep = uiTwipsToPx(kScreenKeep);
    int x = pos().x(), y = pos().y();
    if (y + height() > area.height() - keep) y = area.height() - height() - keep;
    if (x + width() > area.width() - keep) x = area.width() - width() - keep;
    // Runs at each activation, so a window that already fits is left where the user put it.
    if (x != pos().x() || y != pos().y()) move(x, y);
}

void WelcomeForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

bool WelcomeForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(event);
}

// Passes the mouse and key events of the two pictures to the form's own methods, in twips where
// they expect twips. It only watches: each event still goes on to the base class.
bool WelcomeForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &ButtonsPic) {
        if (event->type() == QEvent::MouseMove)
            ButtonsMouseMove(uiPxToTwips(static_cast<QMouseEvent*>(event)->position().toPoint().y()));
        else if (event->type() == QEvent::MouseButtonPress)
            ButtonsMouseDown();
    } else if (watched == &DocsPic1) {
        if (event->type() == QEvent::MouseButtonRelease)
            DocsMouseUp(uiPxToTwips(static_cast<QMouseEvent*>(event)->position().toPoint().y()));
        else if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // DocsKeyUp knows the arrows as 38 and 40. Other keys arrive as 0, which leaves the
            // selection unchanged.
            DocsKeyUp(key == Qt::Key_Up ? 38 : key == Qt::Key_Down ? 40 : 0);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void WelcomeForm::closeEvent(QCloseEvent* event) {
    // The close box ends the show; the window and its state stay.
    event->ignore();
    hide();
}

// ---------------------------------------------------------------- open page

void WelcomeForm::SetRecentFiles() {
    // Sets the list up from its beginning, columns included, because this runs at every Init and
    // again after ClearFiles.
    grSetupPlainList(NWFiles, 1.6F);
    NWFiles.SetImageList(uiMenuImages());
    GridStore& m = NWFiles.Model();
    m.AddColumn("key");
    // The hidden key tells OpenSelected what a row stands for, so the visible text can be
    // shortened freely.
    m.Column(1).hidden = true;
    m.AddColumn("image");
    m.Column(2).width = 22 * TwipsPerPixelX;
    m.SetValueType(2, gtInt32);
    m.Column(2).listPictures = true;
    m.AddColumn("text");
    // The recent files' names are the system's (UTF-8) whatever the code
    // page; the two entries above them are the program's texts, in it.
    m.Column(3).utf8 = true;
    NWFiles.SetStretchLastColumn(true);
    const ImageList* images = uiMenuImages();
    const auto addRow = [&](const std::string& key, const char* image, const std::string& text, bool bold) {
        const int picture = images ? images->IndexOf(image) : 0;
        // The three columns are joined by a control character, since a path may well contain
        // blanks, commas or other usual separators.
        const std::string sep(1, '\x08');
        const int32_t row = m.AddRow(key + sep + std::to_string(picture) + sep + text, '\x08');
        if (bold) m.CellStyleRef(row, 3).font.bold = true;
    };
    // The negative numbers in the keys mark the two fixed entries: OpenSelected opens a database
    // without a given path for -1 and the network wizard for -2. Their texts are converted to
    // UTF-8 to suit the column.
    addRow("file-1", "open", codecToQString(txtGet(1941, 0)).toStdString(), true);
    addRow("file-2", "net", codecToQString(txtGet(1941, 1)).toStdString(), true);
    // Stays disabled unless the loop below finds a file to list.
    ClearFilesButt.SetEnabled(false);
    for (int i = 0; i < kRecentFileCount; ++i) {
        const std::string& entry = ProgramOptions.files[static_cast<size_t>(i)];
        if (entry == "-" || entry.empty()) continue;
        ClearFilesButt.SetEnabled(true);
        // The key carries the slot in ProgramOptions.files, not the row. With slots 0 and 2
        // filled, the keys are "file0" and "file2", and the empty slot between them shifts
        // nothing.
        addRow("file" + std::to_string(i), "filekzm",
               glShortPathText(QString::fromStdString(entry), kRecentShown).toStdString(), false);
    }
    NWFiles.SetRow(1);
}

// Turns the row's hidden key back into a number and opens what it stands for. The window hides
// only after a successful opening, so a cancelled or failed one leaves the user here to choose
// again. The result tells whether something was opened.
bool WelcomeForm::OpenSelected() {
    const int32_t row = NWFiles.Row();
    // Without a selected data row there is no key to read.
    if (row <= 0) return false;
    const int32_t n = suKeyNumber(NWFiles.Model().CellText(row, 1));
    bool opened = false;
    if (n == -2) {
        opened = suShowWizard(6, "", "");
    } else if (n == -1) {
        opened = neOpenDB(QString(), 0, "", "");
    } else if (n >= 0 && n < kRecentFileCount) {
        // The full path comes from the options, because the text in the grid may have been
        // shortened.
        opened = neOpenDB(QString::fromStdString(ProgramOptions.files[static_cast<size_t>(n)]), 0, "", "");
    }
    if (opened) {
        ActivateMainFlag = true;
        hide();
    }
    return opened;
}

void WelcomeForm::ClearFiles() {
    // The options have to be cleared first, since SetRecentFiles rebuilds the list from them.
    suClearRecentFiles();
    SetRecentFiles();
}

// ---------------------------------------------------------------- new page

void WelcomeForm::SetNewDBText0() {
    // The whole path, editable: a shortened text could not be typed over.
    NewDBText[0].setText(QString::fromStdString(NewDBText[0].Tag));
    NewDBText[0].setCursorPosition(0);
}

// Turns what the user types into a full path. "~/a.zqd" goes to the home folder, "a.zqd" to the
// documents folder, and an absolute path keeps its place; cleanPath then resolves parts such as
// "..". Blank input gives an empty path. No ending is added.
std::string suNewDatabasePath(const QString& typed) {
    QString path = typed.trimmed();
    if (path.isEmpty()) return {};
    // Only "~" alone or before a slash means the home folder. A name such as "~a.zqd" is treated
    // as a relative path.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    if (QDir::isRelativePath(path)) {
        const QString documents = sysSpecialFolder(kFolderDocuments);
        // The documents folder is joined without a slash and so has to end in one; the home
        // folder, used when there is no documents folder, gets its slash here.
        path = (documents.isEmpty() ? QDir::homePath() + QLatin1Char('/') : documents) + path;
    }
    return QDir::cleanPath(path).toStdString();
}

void WelcomeForm::ChooseNewFile() {
    // The dialog opens in the proposed file's folder; the documents folder
    // a new user may not have yet is made first, so it does not fall back
    // to the home folder.
    const QString folder = QFileInfo(QString::fromStdString(NewDBText[0].Tag)).absolutePath();
    const QString documents = sysSpecialFolder(kFolderDocuments);
    if (!documents.isEmpty() && QDir::cleanPath(folder) == QDir::cleanPath(documents)) QDir().mkpath(folder);
    const std::string path = suSaveFileDialog(DbFileFilter, txtGet(2905, 0), NewDBText[0].Tag, false);
    // The dialog reports a cancel through this word in place of a path. The proposed name then
    // stays in Tag.
    if (path == "cancel") return;
    NewDBText[0].Tag = path;
    SetNewDBText0();
}

// Called on each click of the check box. The password controls are hidden, not cleared, so text
// typed before survives switching the box off and on.
void WelcomeForm::PassCheckClicked() {
    const bool on = NewDBPassCheck.Value() == 1;
    NewLab[2].SetVisible(on);
    NewLab[4].SetVisible(on);
    NewDBText[1].SetVisible(on);
    NewDBText[2].SetVisible(on);
}

// Checks the password, copies the starter database to the chosen path, opens the copy, protects it
// if asked and then runs the wizard. The steps depend on each other: the password can be stored
// only once the new database is loaded.
void WelcomeForm::CreateDatabase() {
    const bool protect = NewDBPassCheck.Value() == 1;
    const std::string password = NewDBText[1].Text();
    if (protect) {
        // Both password checks come before any file is made, so a mistake leaves the window open
        // and the disk untouched.
        if (password.empty()) {
            suMsgBox(txtGet(3215, 4), vbExclamation);
            return;
        }
        if (password != NewDBText[2].Text()) {
            suMsgBox(txtGet(3215, 3), vbExclamation);
            suSetFocus(&NewDBText[2]);
            return;
        }
    }
    const QString target = QString::fromStdString(NewDBText[0].Tag);
    // Without a copy there is nothing to load; the window stays open so that another path can be
    // tried.
    if (!suCopyStarterDatabase(target)) return;
    hide();
    neLoadDB(target, 0, "", "");
    // The window is already hidden here, so a failed load ends with neither a database nor this
    // window on the screen.
    if (NoDatabaseOpen) return;
    // UserList now describes the database just loaded. The password goes to its first user as a
    // hash, and the head is saved at once; without that the change would exist in memory alone.
    if (protect && UserList.count > 0) {
        UserList.items[0].password = neHashPassword(password);
        neSaveHead(Head);
    }
    // The flag is raised around this one wizard call and lowered straight after it, so that later
    // wizards do not run as part of a new database.
    NewDbWizardFlag = true;
    suShowWizard(4, "", "");
    NewDbWizardFlag = false;
    // Comes last, so the hook finds the database loaded and the wizard finished.
    edHookWithArg("on_new_database", "");
}

// ---------------------------------------------------------------- quick start

void WelcomeForm::QuickStart(int index) {
    switch (index) {
    case 0: uiOpenUrl(editionFolder() + QStringLiteral("basics.pdf")); break;
    case 1: uiOpenUrl(editionFolder() + QStringLiteral("videos/index.html")); break;
    case 2:
        // Like OpenSelected, hides the window only when the database was opened.
        if (neOpenDB(suUserDataFolder() + QStringLiteral("demo.zqd"), 0, "", "")) {
            ActivateMainFlag = true;
            hide();
        }
        break;
    case 3:
        // The button is hidden without an address; the test keeps an empty one from being opened
        // if this case is reached some other way.
        if (!suTutorialsUrl().empty()) uiOpenUrl(QString::fromStdString(suTutorialsUrl()));
        break;
    default: break;
    }
}

// ---------------------------------------------------------------- documents

void WelcomeForm::LoadStudyDocs() {
    StudyDocs = suReadStudyDocs(editionFolder() + QStringLiteral("docs/"));
    // Must equal the size of StudyDocs, because drawing, clicks, keys and viewing use it as the
    // bound for their indexes. The maximum set next depends on it as well.
    DocCount = static_cast<int32_t>(StudyDocs.size());
    DocsScroll.SetMax(suDocsScrollMax(DocCount));
    DrawDocs();
}

// Repaints the whole list from the scroll position, the selected entry taller than the others with
// its details and view buttons. It also records where each entry lies, which DocsMouseUp needs
// afterwards.
void WelcomeForm::DrawDocs() {
    PicBox& p = DocsPic1;
    const double px = TwipsPerPixelX;
    const double w = p.ScaleWidth() - px;
    const double height = p.ScaleHeight();
    p.Cls();
    // Scrolling moves the start upwards: at value 2 the first entry begins at -600, so two
    // unselected entries lie above the visible part.
    double y = -static_cast<double>(DocsScroll.Value()) * kScrollStep;
    bool selectedDrawn = false;
    const ImageList* images = uiMenuImages();
    for (int32_t i = 0; i < DocCount; ++i) {
        StudyDoc& doc = StudyDocs[static_cast<size_t>(i)];
        const bool selected = i == SelectedDoc;
        const double h = selected ? kSelectedEntryH : kEntryH;
        const int32_t back = selected ? kSelectedBack : 0xFFFFFF;
        // Set for entries outside the visible part too, so that no entry keeps an extent from an
        // earlier scroll position that a click could still hit.
        doc.top = y;
        doc.bottom = y + h;
        // An entry that is partly visible is drawn as well; one that ends exactly at the top edge
        // is not.
        if (y + h > 0 && y < height) {
            p.Line(px, y, w, y + h, back, PicBox::LineKind::FilledBox);
            p.Line(px, y, w + 1000, y, kEntryLine);
            p.SetFont(FontRec{"Arial", 9, selected, false});
            p.SetForeColor(0);
            p.SetCurrentX(3 * px);
            p.SetCurrentY(y + 3 * px);
            p.Print(std::to_string(i + 1) + ". " + doc.title, true);
            if (selected) {
                selectedDrawn = true;
                p.SetFont(FontRec{"Arial", 9, false, false});
                // The text starts 8 pixels in and is wrapped 14 pixels narrower than the entry,
                // which leaves 6 free on the right. The font is set before this, because TextWidth
                // has to measure with the one used for printing.
                const auto lines = suWrapWords(doc.details, w - 14 * px,
                                               [&p](const std::string& t) { return p.TextWidth(t); });
                double ly = y + 3 * px + 250;
                for (const std::string& line : lines) {
                    p.SetCurrentX(8 * px);
                    p.SetCurrentY(ly);
                    p.Print(line, true);
                    ly += 200;
                }
                for (int j = 0; j < 4; ++j) {
                    CommandButton& b = DocViewButt[j];
                    // At most two of the four buttons are used, and only as many as the document
                    // has files.
                    const bool shown = j < 2 && j < static_cast<int>(doc.files.size());
                    if (shown) {
                        b.SetCaption(doc.captions[static_cast<size_t>(j)]);
                        // Places the button three pixels above the lower edge of the entry. At 15
                        // twips per pixel that is 1200 - 375 - 45 = 780 below its top.
                        b.SetTop(static_cast<int>(y + h - DocViewButt[0].Height() - 3 * px));
                        const std::string type =
                            j < static_cast<int>(doc.types.size()) ? doc.types[static_cast<size_t>(j)] : "";
                        const QImage icon = images ? images->Image("doc_" + type) : QImage();
                        b.setIcon(icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon)));
                    }
                    b.SetVisible(shown);
                }
            }
            const auto types = static_cast<int>(doc.types.size());
            for (int k = 0; k < types; ++k) {
                // An entry whose icon line starts above the visible part gets no icons.
                if (y + 2 * px < 0 || !images) continue;
                // Lines the icons up against the right edge, 18 pixels each: with two types, the
                // first starts 36 pixels from the edge and the second 18.
                images->Draw(p, "doc_" + doc.types[static_cast<size_t>(k)], w - (types - k) * 18 * px,
                             y + 2 * px, true);
            }
        }
        y += h;
    }
    // When the selected entry is scrolled out of sight, its buttons would otherwise stay at their
    // last place, over other entries.
    if (!selectedDrawn)
        for (int j = 0; j < 4; ++j) DocViewButt[j].SetVisible(false);
    // Drawn last, because the filled entries would paint over the frame.
    p.Line(0, 0, p.ScaleWidth(), height - px, kDocsOutline, PicBox::LineKind::Box);
}

// Finds the entry by the extents of the last drawing, so DrawDocs has to have run since the list
// or the scroll position changed. Clicking the selected entry changes nothing.
void WelcomeForm::DocsMouseUp(int yTwips) {
    for (int32_t i = 0; i < DocCount; ++i) {
        const StudyDoc& doc = StudyDocs[static_cast<size_t>(i)];
        if (doc.top <= yTwips && yTwips <= doc.bottom && i != SelectedDoc) {
            SelectedDoc = static_cast<int16_t>(i);
            DrawDocs();
            return;
        }
    }
}

// Stops at the first and the last document instead of wrapping round: with three documents, Down
// on index 2 stays there.
void WelcomeForm::DocsKeyUp(int keyCode) {
    if (keyCode == 38 && SelectedDoc > 0) --SelectedDoc;
    if (keyCode == 40 && SelectedDoc < DocCount - 1) ++SelectedDoc;
    DrawDocs();
}

// The index is both the button's and the file's place in the document's list. The checks cover a
// click while nothing is selected and a document with fewer files than buttons.
void WelcomeForm::ViewDocument(int index) {
    if (SelectedDoc < 0 || SelectedDoc >= DocCount) return;
    const StudyDoc& doc = StudyDocs[static_cast<size_t>(SelectedDoc)];
    if (index < 0 || index >= static_cast<int>(doc.files.size())) return;
    uiOpenUrl(editionFolder() + QStringLiteral("docs/") + QString::fromStdString(doc.folder) + "/" +
              QString::fromStdString(doc.files[static_cast<size_t>(index)]));
}

// ---------------------------------------------------------------- instance

WelcomeForm& suWelcomeForm() {
    // The window is made when it is first needed, with its study documents:
    // a start that opens a database never needs it.
    if (!instance()) {
        instance() = std::make_unique<WelcomeForm>();
        // Belongs to the creation, because Init reads DocCount and would leave out the documents
        // row if nothing had been loaded.
        instance()->LoadStudyDocs();
    }
    return *instance();
}

// Asks without creating the form, which suWelcomeForm would do.
bool suWelcomeLoaded() { return instance() != nullptr; }

// Destroys the form if there is one. A later call of suWelcomeForm makes a new one and reads the
// documents again, so references taken earlier must not be used after this.
void suUnloadWelcome() { instance().reset(); }

// Puts the window behind two hooks, so that code in the dialogs and persist layers can show or
// hide it by calling them. Nothing is created here; the form is made at the first showing.
void suInstallWelcome() {
    dialogTargets().showWelcome = [](const std::string& mode) {
        WelcomeForm& form = suWelcomeForm();
        // Comes before the modal call, which would otherwise show the rows, recent files and
        // password boxes of the previous showing.
        form.Init(mode);
        uiShowModal(form);
    };
    openHooks().hideWelcome = [] {
        // Without the test, hiding would first build the whole window, documents included, at a
        // start that never shows it.
        if (suWelcomeLoaded()) suWelcomeForm().hide();
    };
}
