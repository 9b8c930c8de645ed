// The options file and what the main window takes from it.
#include "startup/options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <QScreen>

#include <algorithm>

#include "core/codec.h"
#include "core/fonttext.h"
#include "core/partext.h"
#include "core/paths.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "core/sysservices.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dialogs/options.h"
#include "mainwin/mainform.h"
#include "startup/globals.h"
#include "ui/geometry.h"
#include "views/panestate.h"

namespace {

// One record: the text between the first two double quotes of the file.
std::optional<std::string> readRecord(const QString& path) {
    // Returns nothing when the file cannot be read or lacks two quotes; a file holding just two
    // quotes gives an empty record, which is not an error.
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
    // The read is bounded, so a closing quote beyond 16 MB counts as missing.
    const QByteArray all = f.read(16 * 1024 * 1024);
    // For a file that starts with "abc" in quotes, a is 0 and b is 4, and the three characters
    // from position 1 are taken.
    const qsizetype a = all.indexOf('"');
    const qsizetype b = a < 0 ? -1 : all.indexOf('"', a + 1);
    if (b < 0) return std::nullopt;
    return all.mid(a + 1, b - a - 1).toStdString();
}

// Clamps before narrowing: a stored 70000 becomes 32767, where a bare cast would give 4464.
int16_t num16(const std::string& key) {
    return static_cast<int16_t>(std::clamp<int32_t>(ParGetNum(OptionsText, key), -32768, 32767));
}

bool flag(const std::string& key) { return sysTextToBool(ParGet(OptionsText, key)); }

// Spreads OptionsText over the program's variables; suSaveOptions is the way back. A key added
// here needs its line there too, or changes to it are lost at the next start.
void readFields() {
    ProgramOptionsRec& o = ProgramOptions;
    LanguageCode = ParGet(OptionsText, "lang");
    for (int i = 0; i < kRecentFileCount; ++i) {
        o.files[static_cast<size_t>(i)] = ParGet(OptionsText, "file" + std::to_string(i));
        // An unused slot holds "-", the same mark that suClearRecentFiles writes and
        // suBuildRecentMenu hides.
        if (o.files[static_cast<size_t>(i)].empty()) o.files[static_cast<size_t>(i)] = "-";
    }
    o.status = flag("status");
    o.grid = flag("grid");
    o.gridx = ParGetNum(OptionsText, "gridx");
    o.gridy = ParGetNum(OptionsText, "gridy");
    o.w = ParGetNum(OptionsText, "w");
    o.h = ParGetNum(OptionsText, "h");
    o.x = ParGetNum(OptionsText, "x");
    o.y = ParGetNum(OptionsText, "y");
    o.runn = ParGetNum(OptionsText, "runn");
    o.font1 = suTextToFont(ParGet(OptionsText, "font1"));
    o.font2 = suTextToFont(ParGet(OptionsText, "font2"));
    o.font4 = suTextToFont(ParGet(OptionsText, "font4"));
    o.font5 = suTextToFont(ParGet(OptionsText, "font5"));
    o.areafont = suTextToFont(ParGet(OptionsText, "areafont"));
    o.standfont = suTextToFont(ParGet(OptionsText, "standfont"));
    o.dim = num16("dim");
    o.charset = num16("charset");
    o.argrid = ccVal(ParGet(OptionsText, "argrid"), 0);
    o.winstate = num16("winstate");
    o.isgrid = flag("isgrid");
    // The pane sizes (0: none stored); the first layout of a shown window
    // replaces those a user could not work with.
    TreeColumnWidth = ParGetNum(OptionsText, "tree_width");
    TreePaneHeight = ParGetNum(OptionsText, "tree_height");
    LowerPaneHeight = ParGetNum(OptionsText, "form_height");
    o.netUser = ParGet(OptionsText, "net_user");
    o.netIpn = num16("net_ipn");
    for (int i = 0; i < kNetAddressCount; ++i)
        o.netIp[static_cast<size_t>(i)] = ParGet(OptionsText, "net_ip" + std::to_string(i));
}

// The size of the primary screen with its origin set to 0, 0. Without a screen 1024 by 768 pixels
// are assumed, so callers always have a size to work with.
QRect screenTwips() {
    const QScreen* s = QGuiApplication::primaryScreen();
    const QRect g = s ? s->geometry() : QRect(0, 0, 1024, 768);
    return QRect(0, 0, uiPxToTwips(g.width()), uiPxToTwips(g.height()));
}

}  // namespace

// An empty result means that there is no user data folder; suLoadOptions then reads the defaults
// and suSaveOptions writes no file.
QString suOptionsPath() {
    const QString folder = suUserDataFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("options.ini");
}

// Reads the record, repairs the file if needed, fills the variables and then settles the values of
// a first start. It must run before suSaveOptions, which would otherwise write unread variables
// over the user's file.
void suLoadOptions() {
    const QString defaults = suProgramFolder() + QStringLiteral("Data/options.ini");
    // Without a user data folder (already reported) the defaults are read.
    std::optional<std::string> record =
        suOptionsPath().isEmpty() ? readRecord(defaults) : readRecord(suOptionsPath());
    if (!record) {
        suMsgBox("INI file is damaged. It will be restored automatically.", vbInformation);
        const QString path = suOptionsPath();
        if (!path.isEmpty()) {
            // QFile::copy does not overwrite, so the damaged file has to go first.
            QFile::remove(path);
            QFile::copy(defaults, path);
            record = readRecord(path);
        }
        // An unreadable default copy too: empty options, no second message.
        if (!record) record = std::string();
    }
    // The whole decoded text is kept, not just the fields read below, so keys known only to
    // suOptionGet and suOptionSet survive the next save.
    OptionsText = txtDecode(*record);
    // suSaveOptions always writes w, so a record without it has not been saved by this program
    // yet.
    const bool fresh = ParGet(OptionsText, "w").empty();
    readFields();
    ProgramOptionsRec& o = ProgramOptions;
    // A window closed while minimized opens in its normal state rather than minimized again.
    if (o.winstate == 1) o.winstate = 0;
    // The count of starts is raised in memory and reaches the file with the next save.
    o.runn += 1;
    if (fresh) {
        const QRect s = screenTwips();
        // The normal placement is centred at 80 percent of the screen: 28800 twips of width give w
        // 23040 and x 2880. The window still opens maximized, through winstate 2.
        o.w = static_cast<int32_t>(vbRound(0.8 * s.width()));
        o.h = static_cast<int32_t>(vbRound(0.8 * s.height()));
        o.x = static_cast<int32_t>(vbRound(0.1 * s.width()));
        o.y = static_cast<int32_t>(vbRound(0.1 * s.height()));
        o.winstate = 2;
        LanguageCode = "???";
    }
    // The mark is set just above for a fresh record but may also come from the file. English holds
    // unless the hint file gives something else.
    if (LanguageCode == "???") {
        LanguageCode = "eng";
        QFile hint(suProgramFolder() + QStringLiteral("Texts/setup_lang.ini"));
        if (hint.open(QIODevice::ReadOnly)) {
            // The first line is read only to get past it; the language is on the second.
            hint.readLine();
            std::string line = hint.readLine().toStdString();
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            // The line end was stripped above because the code is taken from the back: a line
            // ending in "=ger" gives "ger". A line under three characters leaves English.
            if (line.size() >= 3) LanguageCode = line.substr(line.size() - 3);
        }
    }
}

// Puts the variables into OptionsText key by key, then writes the encoded text. Other keys in the
// text are left alone.
void suSaveOptions() {
    const ProgramOptionsRec& o = ProgramOptions;
    std::string& t = OptionsText;
    ParSet(t, "lang", LanguageCode);
    for (int i = 0; i < kRecentFileCount; ++i)
        ParSet(t, "file" + std::to_string(i), o.files[static_cast<size_t>(i)]);
    ParSet(t, "status", sysBoolToText(o.status));
    ParSet(t, "grid", sysBoolToText(o.grid));
    ParSet(t, "gridx", std::to_string(o.gridx));
    ParSet(t, "gridy", std::to_string(o.gridy));
    ParSet(t, "w", std::to_string(o.w));
    ParSet(t, "h", std::to_string(o.h));
    ParSet(t, "x", std::to_string(o.x));
    ParSet(t, "y", std::to_string(o.y));
    ParSet(t, "winstate", std::to_string(o.winstate));
    ParSet(t, "runn", std::to_string(o.runn));
    ParSet(t, "standfont", suFontToText(o.standfont));
    ParSet(t, "font1", suFontToText(o.font1));
    ParSet(t, "font2", suFontToText(o.font2));
    ParSet(t, "font4", suFontToText(o.font4));
    ParSet(t, "font5", suFontToText(o.font5));
    ParSet(t, "dim", std::to_string(o.dim));
    ParSet(t, "charset", std::to_string(o.charset));
    ParSet(t, "argrid", vbCStr(o.argrid));
    ParSet(t, "isgrid", sysBoolToText(o.isgrid));
    ParSet(t, "areafont", suFontToText(o.areafont));
    ParSet(t, "tree_width", std::to_string(TreeColumnWidth));
    ParSet(t, "tree_height", std::to_string(TreePaneHeight));
    ParSet(t, "form_height", std::to_string(LowerPaneHeight));
    ParSet(t, "net_user", o.netUser);
    ParSet(t, "net_ipn", std::to_string(o.netIpn));
    for (int i = 0; i < kNetAddressCount; ++i)
        ParSet(t, "net_ip" + std::to_string(i), o.netIp[static_cast<size_t>(i)]);

    const QString path = suOptionsPath();
    // The return stands after the settings are stored, so OptionsText is up to date even when
    // there is no folder to write to.
    if (path.isEmpty()) return;
    // QSaveFile writes to a temporary file and replaces the old one on commit, so a failed write
    // leaves the earlier options intact.
    QSaveFile f(path);
    // The quotes are the ones readRecord looks for. The encoded text must contain none itself,
    // since reading stops at the next quote.
    const std::string record = "\"" + txtEncode(t) + "\"\r\n";
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(record.data(), static_cast<qint64>(record.size())) < 0 || !f.commit())
        suMsgBox("The options could not be written to " + glPathText(path) + ": " +
                     codecFromQString(f.errorString()),
                 vbExclamation);
}

void suApplyWindowSettings(bool skipPlacement) {
    MainForm& m = mwMainForm();
    ProgramOptionsRec& o = ProgramOptions;
    // A window already minimized or maximized is not moved, so applying the settings again does
    // not pull it out of that state.
    if (!skipPlacement && !m.isMinimized() && !m.isMaximized()) {
        const QRect s = screenTwips();
        // A position stored on a larger screen may lie outside this one: x 30000 on a width of
        // 28800 becomes 14400. The corrected value stays in the options and is saved with them.
        if (s.width() < o.x) o.x = static_cast<int32_t>(vbRound(s.width() / 2.0));
        if (s.height() < o.y) o.y = static_cast<int32_t>(vbRound(s.height() / 2.0));
        if (o.w > 0 && o.h > 0)
            m.setGeometry(uiTwipsToPx(o.x), uiTwipsToPx(o.y), uiTwipsToPx(o.w), uiTwipsToPx(o.h));
        // Set after the geometry, so that a maximized window has the stored placement to return
        // to.
        m.setWindowState(o.winstate == 2   ? Qt::WindowMaximized
                         : o.winstate == 1 ? Qt::WindowMinimized
                                           : Qt::WindowNoState);
    }
    // The record list, record grid and page tabs take their fonts when the
    // main window has them.
}

// Ticks the menu entry whose data equals the stored character set and also hands that set to the
// codec, so it is needed after each change of charset, not just for the menu's looks.
void suCheckCharsetMenu() {
    MainForm& m = mwMainForm();
    for (QAction* a : m.mnuCharSet2.menu().actions())
        a->setChecked(a->data().toInt() == ProgramOptions.charset);
    codecSetCharSet(ProgramOptions.charset);
}

// Moves a path to the front of the list, or inserts it there, and saves at once. Paths that differ
// only in case count as one, and the new spelling replaces the old.
void suAddRecentFile(const std::string& path) {
    if (path.empty()) return;
    auto& files = ProgramOptions.files;
    const QString p = QString::fromStdString(path);
    // A value above every index: if the path is not in the list, all entries move down and the
    // last one drops out.
    int found = 1000;
    for (int i = 0; i < kRecentFileCount; ++i) {
        if (QString::fromStdString(files[static_cast<size_t>(i)]).compare(p, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    }
    // Goes downwards so that no entry is overwritten before it is copied. With A, B, C, D and C
    // opened again, found is 2: B and A move down one, C goes to the front, and D stays, giving C,
    // A, B, D. The first step writes index 31, so the list needs at least 32 slots.
    for (int i = 30; i >= 0; --i)
        if (i < found) files[static_cast<size_t>(i + 1)] = files[static_cast<size_t>(i)];
    files[0] = path;
    suBuildRecentMenu();
    suSaveOptions();
}

void suClearRecentFiles() {
    // Cancel and closing the question count as no; only Yes clears the list.
    if (suMsgBox(txtGet(2965, 1), vbYesNoCancel | vbQuestion) != vbYes) return;
    ProgramOptions.files.fill("-");
    suBuildRecentMenu();
}

// Shows the first four of the stored files. It must run after each change to the list, since the
// menu does not follow it by itself.
void suBuildRecentMenu() {
    MainForm& m = mwMainForm();
    for (int i = 0; i < 4; ++i) {
        const std::string& f = ProgramOptions.files[static_cast<size_t>(i)];
        QAction& item = m.mnuRecent.Item(i);
        if (f == "-" || f.empty()) {
            item.setVisible(false);
            continue;
        }
        // The digit after the ampersand is the entry's access key, "&1" for the first. Ampersands
        // in the path are doubled, as Qt would otherwise take them for access keys and not show
        // them.
        item.setText(QStringLiteral("&") + QString::number(i + 1) + QStringLiteral(" ") +
                     glShortPathText(QString::fromStdString(f), 50).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The full path goes into the data because the text may be shortened and cannot be turned
        // back into a path.
        item.setData(QString::fromStdString(f));
        item.setVisible(true);
    }
    m.mnuLine1->setVisible(true);
    m.mnuQuit.Item(2).setVisible(m.mnuQuit.Item(0).isVisible() || m.mnuQuit.Item(1).isVisible());
    // The list fills from the front, so a hidden first entry means that there are no recent files
    // to separate.
    m.mnuLine2->setVisible(m.mnuRecent.Item(0).isVisible());
}

std::string suOptionGet(const std::string& key) { return ParGet(OptionsText, key); }

// Changes the text in memory only; suSaveOptions writes it. For a key that suSaveOptions sets from
// a variable, the variable wins.
void suOptionSet(const std::string& key, const std::string& value) { ParSet(OptionsText, key, value); }

// Reads without any message, which lets the intro window call it on a worker thread, where no
// message box may be opened.
bool suReadPicture(QImage& image, const QString& path) {
    QImage read(path);
    // Falls back to a PNG of the same name when the GIF is absent or cannot be decoded: "logo.gif"
    // loses four characters and becomes "logo.png".
    if (read.isNull() && path.endsWith(QStringLiteral(".gif"), Qt::CaseInsensitive))
        read = QImage(path.left(path.size() - 4) + QStringLiteral(".png"));
    // The caller's image is untouched on failure, as the reading went into a local one.
    if (read.isNull()) return false;
    image = read;
    return true;
}

// The variant for the user interface thread: it reports a failure to the user and names the path
// asked for, not the PNG tried after it.
bool suLoadPicture(QImage& image, const QString& path) {
    if (suReadPicture(image, path)) return true;
    suMsgBox("Failed to load picture: " + glPathText(path), vbOKOnly);
    return false;
}
