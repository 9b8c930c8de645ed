// Building the main window once per run, after the language is loaded: the
// parts the construction leaves open (element items, status strip, captions,
// the character-set menu, the entries that depend on the installation, the
// record menu, the chart types).
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QImage>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>

#include "core/codec.h"
#include "core/colours.h"
#include "core/dblog.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "mainwin/mainform.h"
#include "mainwin/barkeys.h"
#include "mainwin/menus_print.h"
#include "mainwin/statusline.h"
#include "ui/geometry.h"

namespace {

// The width of the screen in twips.
int screenWidthTwips() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return uiPxToTwips(s ? s->geometry().width() : 1024);
}

// The character-set menu from Data/charsets.ini: pairs of lines (name,
// value); pair k becomes item k. A missing file or an empty name keeps the
// design item alone (or ends the list) with a line in the database log.
void loadCharSets(MainForm& m) {
    const QString path = suProgramFolder() + QStringLiteral("Data/charsets.ini");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        txtDbLog("Character-set list missing: " + glPathText(path), "log");
        return;
    }
    const QStringList lines = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
    int k = 0;
    for (qsizetype i = 0; i < lines.size(); i += 2) {
        const QString name = lines[i].trimmed();
        if (name.isEmpty()) {
            // The last line of a file ending in a line break is no pair.
            if (i + 1 >= lines.size() && k > 0) break;
            txtDbLog("Character-set list: empty name in line " + std::to_string(i + 1), "log");
            break;
        }
        const QString value = i + 1 < lines.size() ? lines[i + 1].trimmed() : QString();
        QAction& a = m.mnuCharSet2.Item(k++);
        a.setText(name.left(1) + name.mid(1).toLower());
        a.setData(value);
        a.setCheckable(true);
    }
}

}  // namespace

int32_t mwStatusBackColor() {
    PicBox& b = mwMainForm().BuffPic;
    b.SetBackColor(static_cast<int32_t>(kSystemColourFlag | 15u));  // button face
    b.Cls();
    return glColorShift(b.Point(TwipsPerPixel, TwipsPerPixel), 5);
}

void mwBuildMainWindow() {
    MainForm& m = mwMainForm();
    // 1, 2.
    m.QueryPaneTop = 22000;
    m.mnuElPopup->menuAction()->setVisible(false);
    // 3. Item 0 of the twelve element arrays (the host makes them; asking
    // keeps the step's order).
    m.ComboPic[0];
    m.SomeButt[0];
    m.SomeCombo[0];
    m.SomeFlag[0];
    m.SomeImage[0];
    m.SomeLabel[0];
    m.SomeText[0];
    m.SomeTextM[0];
    m.SomeP[0];
    m.SomeRB[0];
    m.SomeMR2[0];
    m.SomeAT[0];
    // 4. The status labels.
    const int32_t statusColour = mwStatusBackColor();
    for (int i = 0; i < 3; ++i) {
        Label& l = m.StatusLab[i];
        l.SetBackColor(statusColour);
        l.SetTop(4 * TwipsPerPixelY);
        l.SetHeight(m.MainStatus.Height() - 6 * TwipsPerPixelY);
        // Each label is as wide as what it shows: the network mode at the
        // left, the user beside it (mwUpdateStatusLabs), the notification
        // counter at the right, where the pane layout places it by its width.
        l.SetAutoSize(true);
    }
    m.StatusLab[0].SetLeft(4 * TwipsPerPixelX);
    m.StatusLab[2].SetAlignment(1);
    // The status line's hint icon.
    m.StatusIm.Add("help", mwStatusHelpIcon());
    // The column-heading pictures: the icons of the record bar's two cells
    // in the program's Data/reclinks.png.
    const QImage cells(suProgramFolder() + QStringLiteral("Data/reclinks.png"));
    if (cells.isNull()) {
        txtDbLog("Picture missing: Data/reclinks.png", "log");
    } else {
        m.ColumnHeaderIm.Clear();
        m.ColumnHeaderIm.Add("attach", cells.copy(11, 3, 16, 16));
        m.ColumnHeaderIm.Add("link", cells.copy(40 + 11, 3, 16, 16));
    }
    // 5. The links strip's pointer.
    const QString ico = suProgramFolder() + QStringLiteral("icons/www.ico");
    const QPixmap pointer(ico);
    if (pointer.isNull())
        txtDbLog("Pointer missing: icons/www.ico", "log");
    else
        m.RecLinkPic.SetMouseIcon(QCursor(pointer));
    // 6, 7.
    mwSetCaptions();
    mwKeepMenuBarKeys(*m.menuBar());
    loadCharSets(m);
    // 8. Entries that depend on the installation.
    m.mnuDesigner.Item(0).setVisible(true);
    for (int i = 8; i <= 11; ++i) m.mnuDesigner.Item(i).setVisible(false);
    for (int i = 0; i <= 2; ++i) m.mnuFile2.Item(i).setVisible(true);
    m.mnuFile2.Item(3).setVisible(false);
    m.mnuQuit.Item(1).setVisible(true);
    m.mnuFile2.Item(4).setVisible(true);
    m.mnuFile2.Item(6).setVisible(false);
    m.mnuHelp2.Item(1).setVisible(QFileInfo::exists(suProgramFolder() + QStringLiteral("KZM_VN/basics.pdf")));
    m.mnuHelp2.Item(2).setVisible(false);
    m.mnuDBOpt.Item(2).setVisible(true);
    m.mnPic->menuAction()->setVisible(false);
    // 9.
    m.PopUpRecordMenu(false, true);
    // 10.
    m.mnuFile2.Item(5).setVisible(m.mnuFile2.Item(4).isVisible() || m.mnuFile2.Item(6).isVisible() ||
                                  m.mnuImEx.Item(0).isVisible() || m.mnuPrint->isVisible());
    // 11. The please-wait panel: a flat band across the screen.
    const int screenWidth = screenWidthTwips();
    m.PleaseWaitPic.SetWidth(screenWidth);
    m.PleaseWaitPic.SetAutoRedraw(true);
    m.PleaseWaitPic.SetBackColor(statusColour);
    m.PleaseWaitPic.Cls();
    // 12. Chart types.
    ComboBox& charts = m.RootChartCombo[0];
    charts.Clear();
    for (int16_t k = 0; k <= 9; ++k) charts.AddItem(txtGet(3445, k));
    charts.SetListIndex(0);
    // 13.
    m.mnuHelp2.Item(3).setVisible(m.mnuHelp2.Item(0).isVisible() || m.mnuHelp2.Item(1).isVisible() ||
                                  m.mnuHelp2.Item(2).isVisible());
    m.mnuHelp2.Item(6).setVisible(m.mnuHelp2.Item(4).isVisible() || m.mnuHelp2.Item(5).isVisible());
    // 14. The status bar.
    m.MainStatus.SetWidth(screenWidth);
    m.MainStatus.SetAutoRedraw(true);
    m.MainStatus.SetBackColor(statusColour);
    m.MainStatus.Cls();
    m.animTimer.SetEnabled(true);

    // The language menu (one item per language of the list).
    mwBuildLanguageMenu(m);
    mwSetNoDatabaseState();
}
