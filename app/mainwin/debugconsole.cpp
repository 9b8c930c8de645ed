// The debug console (see debugconsole.h).
#include "mainwin/debugconsole.h"

#include <QDir>
#include <QMouseEvent>

#include <cmath>

#include "core/codec.h"
#include "core/fonttext.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/txtutil.h"
#include "core/sysfiles.h"
#include "dialogs/options.h"
#include "mainwin/consoledumps.h"
#include "mainwin/mainform.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/dbcreate.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/openfront.h"
#include "sheets/mainsurface.h"
#include "ui/geometry.h"
#include "views/panestate.h"
#include "views/resultpanes.h"

DebugConsoleStateRec DebugConsoleState;

namespace {

constexpr int32_t kConsoleMainFolder = 3;
// The report items' old default font and the enlargement it gets.
constexpr const char* kOldItemFont = "MS Sans Serif";
// The result is cut to a whole size: 8 gives 10.08 and becomes 10, 10 gives 12.6 and becomes 12.
constexpr double kItemFontScale = 1.26;

// The frame's title label: a press restores a minimised frame, a drag with
// the left button moves the open one.
class TitleDrag final : public QObject {
public:
    // The window is the parent and deletes the filter with itself, so m_ stays valid for as long
    // as the filter lives.
    explicit TitleDrag(MainForm& m) : QObject(&m), m_(m) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        auto* mouse = dynamic_cast<QMouseEvent*>(event);
        // Events other than mouse events, such as painting, go on to the label untouched.
        if (!mouse) return false;
        if (event->type() == QEvent::MouseButtonPress) {
            // A minimised console is restored first; the press point is
            // kept and the frame comes to the front.
            if (DebugConsoleState.Minimised != 0) mwMinimiseDebugConsole(false);
            // Keeps the distance from the frame's corner to the pointer. With the frame at (100,
            // 50) and a press at (500, 300) it is (400, 250); a move to (520, 310) then puts the
            // frame at (120, 60).
            start_ = mouse->globalPosition().toPoint() - m_.DebugFrame.pos();
            m_.DebugFrame.raise();
            return true;
        }
        if (event->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton) &&
            DebugConsoleState.Minimised == 0) {
            m_.DebugFrame.move(mouse->globalPosition().toPoint() - start_);
            return true;
        }
        return false;
    }

private:
    MainForm& m_;
    QPoint start_;
};

// The main folder's property string shown, then emptied and saved.
void clearMainFolderProps() {
    // The folder is loaded into a local copy, changed there and saved by its id. The message box
    // comes before the emptying, the last chance to note the old text; it offers no way back, the
    // saving follows.
    FolderRec folder;
    neLoadFolder(kConsoleMainFolder, folder, false, false);
    suMsgBox("Was: " + folder.props);
    folder.props.clear();
    neSaveFolder(kConsoleMainFolder, folder, false);
}

// Every report item in the old default font gets the report-area font's
// name and its size enlarged.
void enlargeOldItemFonts() {
    // Both loops stop at the stored count or at the list's real size, whichever is smaller, so a
    // count that is too large reads nothing beyond the list.
    for (int32_t a = 0; a < ReportAreaList.count && a < static_cast<int32_t>(ReportAreaList.items.size()); ++a) {
        ReportArea& area = ReportAreaList.items[static_cast<size_t>(a)];
        for (int32_t i = 0; i < area.itemCount && i < static_cast<int32_t>(area.items.size()); ++i) {
            ReportItem& item = area.items[static_cast<size_t>(i)];
            FontRec font = suTextToFont(ParGet(item.props, "font"));
            // The name must match exactly. An item changed once carries the option's font name, so
            // a second run passes it by unless that option is itself the old font.
            if (font.name != kOldItemFont) continue;
            font.name = ProgramOptions.areafont.name;
            font.size = static_cast<int16_t>(std::floor(font.size * kItemFontScale));
            ParSet(item.props, "font", suFontToText(font));
        }
    }
}

// The options of a fresh installation.
void resetOptions() {
    // Changes the options in memory; "nop" writes them with saveOptions right after this.
    ProgramOptionsRec& o = ProgramOptions;
    o.files.fill("-");
    o.winstate = 2;
    o.w = 0;
    o.h = 0;
    o.runn = 0;
    o.charset = 1;
    o.areafont = FontRec{"Times New Roman", 12, false, false};
    o.grid = true;
    o.gridx = 100;
    o.gridy = 100;
}

DebugConsoleHooks makeConsoleDefaults() {
    DebugConsoleHooks h;
    h.createDatabase = [](QString& path) { return neCreateDB(path); };
    h.openDatabase = [](const QString& path) { return neOpenDB(path, 0, {}, {}); };
    return h;
}

// The folder of the databases that ship with the program.
QString shippedFolder() { return suProgramFolder() + QStringLiteral("KZM_VN/"); }

}  // namespace

DebugConsoleHooks& debugConsoleHooks() {
    // Made at the first call, so the defaults exist whenever a caller asks. The reference lets a
    // test replace single routines, and debugConsoleHooksReset puts all of them back in the same
    // object.
    static DebugConsoleHooks hooks = makeConsoleDefaults();
    return hooks;
}

void debugConsoleHooksReset() { debugConsoleHooks() = makeConsoleDefaults(); }

// An unset variable or any other text, such as "true", counts as off.
bool mwDebugSwitchOn() { return qEnvironmentVariable("KZM_DEBUG_CONSOLE") == QLatin1String("1"); }

void mwShowDebugConsole(bool show) {
    MainForm& m = mwMainForm();
    DebugConsoleState.Shown = show ? -1 : 0;
    // The structure button is brought up to date before the frame becomes visible.
    if (show) mwSyncConsoleButtons(m);
    m.DebugFrame.setVisible(show);
    m.DebugFrame.raise();
}

void mwMinimiseDebugConsole(bool minimise) {
    MainForm& m = mwMainForm();
    // The flag is set before the placing at the end, which tests it: a minimised frame goes to the
    // status bar, while a restored one stays where it is unless the caller moves it.
    DebugConsoleState.Minimised = minimise ? -1 : 0;
    m.DebugMinButt.setVisible(!minimise);
    m.DebugRestoreButt.setVisible(minimise);
    m.DebugFrame.SetHeight(minimise ? kDebugFrameMinimisedHeight : kDebugFrameOpenHeight);
    mwPlaceDebugConsole();
}

void mwPlaceDebugConsole() {
    // The loaded test stands before mwMainForm(), so a call made without a main window ends here.
    if (DebugConsoleState.Minimised == 0 || !mwMainFormLoaded()) return;
    MainForm& m = mwMainForm();
    // The client width comes in pixels and the frame is placed in twips: a window 12000 twips wide
    // gives a left of (12000 - 6000) / 2 = 3000.
    const int width = uiPxToTwips(m.MainClient->width());
    m.DebugFrame.SetLeft((width - m.DebugFrame.Width()) / 2);
    m.DebugFrame.SetTop(m.MainStatus.Top() + TwipsPerPixelY);
}

void mwDebugCommand(const std::string& command) {
    const std::string word = codecLower(txtTrimBlanks(command));
    if (word == "new database") {
        const std::string proposal =
            codecFromQString(QDir(sysSpecialFolder(kFolderDocuments)).filePath(QStringLiteral("newdb.zqd")));
        std::string answer = suInputBox("Enter File Name:", proposal);
        if (LastDialogCancel == "1" || txtTrimBlanks(answer).empty()) answer = proposal;
        // The hook takes the path by non-const reference and so needs a variable of its own.
        QString path = codecToQString(answer);
        debugConsoleHooks().createDatabase(path);
    } else if (word == "font") {
        if (!neIsAdmin(true)) return;
        enlargeOldItemFonts();
    } else if (word == "nopdb") {
        if (!neIsAdmin(true)) return;
        clearMainFolderProps();
    } else if (word == "nop") {
        if (!neIsAdmin(true)) return;
        // The order matters: the options are reset before they are written, and "nopdb" and
        // neSaveAll need the database that neCloseDB then closes. The window closes last.
        resetOptions();
        mainWinHooks().saveOptions();
        mwDebugCommand("nopdb");
        neSaveAll();
        neCloseDB();
        mwSetNoDatabaseState();
        mwMainForm().CloseSoftware();
    } else if (word == "release") {
        // Without the developer switch the word gets the same answer as an unknown one, before the
        // administrator test.
        if (!mwDebugSwitchOn()) {
            suMsgBox("Unknown Command");
            return;
        }
        if (!neIsAdmin(true)) return;
        const QString folder = shippedFolder();
        // Each "nopdb" works on the database opened just before it, so every opening must stay
        // ahead of its own clearing.
        debugConsoleHooks().openDatabase(folder + QStringLiteral("example.zqd"));
        // The width is set before frArrangeMain so that the arrangement can take it up; skip is a
        // variable because it is handed over as an argument the routine may change.
        TreeColumnWidth = 3000;
        int16_t skip = 0;
        frArrangeMain(skip);
        mwDebugCommand("nopdb");
        debugConsoleHooks().openDatabase(folder + QStringLiteral("empty.zqd"));
        mwDebugCommand("nopdb");
        debugConsoleHooks().openDatabase(folder + QStringLiteral("templates.dat"));
        // The "nop" that follows runs "nopdb" once more on this last database, so its property box
        // appears a second time.
        mwDebugCommand("nopdb");
        // "nop" closes the main window, whose closing sequence writes the
        // options and ends the run; a refused close keeps the run (and the
        // user's work) going.
        mwDebugCommand("nop");
    } else {
        suMsgBox("Unknown Command");
    }
}

void mwAttachDebugConsole(MainForm& m) {
    m.DebugFrame.setObjectName(QStringLiteral("DebugFrame"));
    m.DebugFrame.Move(0, 0, kDebugFrameWidth, kDebugFrameOpenHeight);
    m.DebugDragLab.setObjectName(QStringLiteral("DebugDragLab"));
    m.DebugDragLab.SetCaption("Debug Frame");
    // The title is 6000 - 900 = 5100 wide and ends where the minimise and restore buttons begin,
    // so it does not cover them.
    m.DebugDragLab.Move(0, 0, kDebugFrameWidth - 3 * 300, 255);
    struct FrameButton {
        CommandButton* button;
        const char* name;
        const char* caption;
        int left;
    };
    // Minimise and restore share one place, as just one of them shows at a time. They end at 5100
    // + 420 = 5520, and the close button starts at 5550.
    for (const FrameButton& b : {FrameButton{&m.DebugMinButt, "DebugMinButt", "_", kDebugFrameWidth - 900},
                                 FrameButton{&m.DebugRestoreButt, "DebugRestoreButt", "[ ]", kDebugFrameWidth - 900},
                                 FrameButton{&m.DebugCloseButt, "DebugCloseButt", "X", kDebugFrameWidth - 450}}) {
        b.button->setObjectName(QString::fromLatin1(b.name));
        b.button->SetCaption(b.caption);
        b.button->Move(b.left, 0, 420, 255);
    }
    m.DebugRestoreButt.hide();
    QObject::connect(&m.DebugMinButt, &CommandButton::Click, &m, [] { mwMinimiseDebugConsole(true); });
    QObject::connect(&m.DebugRestoreButt, &CommandButton::Click, &m, [&m] {
        // Must come before the centring, which reads the frame's height: it has to be the open
        // 3000, not the minimised 270.
        mwMinimiseDebugConsole(false);
        // Restored: centred in the window and in front.
        m.DebugFrame.SetLeft((uiPxToTwips(m.MainClient->width()) - m.DebugFrame.Width()) / 2);
        m.DebugFrame.SetTop((uiPxToTwips(m.MainClient->height()) - m.DebugFrame.Height()) / 2);
        m.DebugFrame.raise();
    });
    // Closing just hides the frame; a minimised console is still minimised when shown again.
    QObject::connect(&m.DebugCloseButt, &CommandButton::Click, &m, [] { mwShowDebugConsole(false); });
    m.DebugDragLab.installEventFilter(new TitleDrag(m));

    // The command entry (its click: DebugButt_Click, consoledumps.cpp).
    CommandButton& enter = m.DebugButt[2];
    enter.SetCaption("lmaInputBox");
    enter.Move(120, 360, 1500, 330);

    // The developer switches and the labels the record and folder views
    // fill.
    static const char* const kChecks[] = {"Don't del in empty db", "Don't del in empty db", "Don't mail/ftp/etc",
                                          "No Timers"};
    for (int i = 0; i < 4; ++i) {
        m.DebugCheck[i].SetCaption(kChecks[i]);
        // The middle column runs from 1800 to 4300, between the entry button and labels on its
        // left and the buttons of mwAttachConsoleDumps, which start at 4400.
        m.DebugCheck[i].Move(1800, 360 + i * 300, 2500, 285);
    }
    static const char* const kLabels[] = {"RecordNow ID=", "RootNow ID=", "RecordNow ID="};
    for (int i = 0; i < 3; ++i) {
        m.DebugLab[i].SetCaption(kLabels[i]);
        m.DebugLab[i].Move(120, 1200 + i * 300, 1600, 285);
    }
    // A new window starts with its console hidden and open.
    m.DebugFrame.hide();
    // The state is global and outlives a window, so it is set back to match the new controls:
    // hidden, with the minimise button showing.
    DebugConsoleState = {};

    // The views reach these controls through the surface. The pointers lead into m, so they hold
    // only while this window exists.
    MainSurface& s = mainSurface();
    s.DebugLab = {&m.DebugLab[0], &m.DebugLab[1], &m.DebugLab[2]};
    s.DebugCheck = &m.DebugCheck[0];
    s.DebugCheck1 = &m.DebugCheck[1];
    s.mwPlaceDebugConsole = [] { mwPlaceDebugConsole(); };
}
