// Scanning a picture into an image element (see scanning.h).
#include "mainwin/scanning.h"

#include <QEvent>
#include <QRandomGenerator>
#include <QTime>

#include <vector>

#include "core/codec.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/dblog.h"
#include "dialogs/dlgutil.h"
#include "dialogs/listdlg.h"
#include "forms/hostform.h"
#include "forms/imageels.h"
#include "mainwin/guarded.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbsession.h"
#include "persist/records.h"
#include "ui/geometry.h"
#include "ui/scanner.h"

// Runs one scan at a time, with its progress kept in ScanState. mwStartScan notes the target,
// mwScanAcquire picks a source and starts the scanner, and the timer's mwScanPoll later fetches
// the picture and saves the record. Two gates decide whether a picture is taken: Waiting must be
// -1 and the panel must be visible. Hiding the panel is therefore the common way to stop, since it
// also cancels the scanner.
ScanStateRec ScanState;

namespace {

// The scanner control's face on the panel, and the gap before the text.
constexpr int kScannerFacePixels = 20;
constexpr int kTextGapPixels = 3;
constexpr int kPanelFontSize = 6;
// The random part of a scan file's name lies in 0..kScanNameRange - 1.
constexpr int32_t kScanNameRange = 30000;

// Hiding the panel, by whoever, ends the acquisition.
class ScanPanelWatch final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        // HideToParent comes from hiding the panel itself; minimising the main window does not
        // send it, so the scan goes on. Returning false lets the panel handle the event as usual.
        if (event->type() == QEvent::HideToParent) scannerService().Cancel();
        return false;
    }
};

// The panel: white, black text at size 6, "Acquire: " + the source's name
// right of the scanner control; wide enough for the text.
void drawScanPanel(MainForm& m, const std::string& sourceName) {
    PicBox& pic = m.scanPic;
    pic.SetBackColor(0xFFFFFF);
    pic.SetForeColor(0);
    FontRec font = pic.Font();
    font.size = kPanelFontSize;
    pic.SetFont(font);
    const std::string text = "Acquire: " + sourceName;
    const int textLeft = m.Scanner1.Width() + kTextGapPixels * TwipsPerPixelX;
    // The font must be set before this measurement. With a 20 pixel control and 100 pixels of
    // text: 20 + 3 + 100 + 6 = 129 pixels.
    const int wanted = textLeft + static_cast<int>(pic.TextWidth(text)) + 2 * kTextGapPixels * TwipsPerPixelX;
    if (pic.Width() < wanted) pic.SetWidth(wanted);
    pic.Cls();
    pic.SetCurrentX(textLeft);
    pic.SetCurrentY(TwipsPerPixelY);
    pic.Print(text);
}

}  // namespace

std::string mwScanFileBase(int32_t secondsOfDay, int32_t randomPart) {
    // For example, 3661 seconds and 42 give "scan3661_42"; the random part keeps two scans within
    // one second from easily sharing a name.
    return "scan" + std::to_string(secondsOfDay) + "_" + std::to_string(randomPart);
}

void mwStartScan(int elementIndex, HostForm& host, const RecordRec& record) {
    ScanState.Waiting = -1;
    ScanState.ElementIndex = elementIndex;
    ScanState.Host = &host;
    // Host is a plain pointer and cannot show that its form is gone; this QPointer turns null with
    // the window and is tested before Host is used.
    ScanState.HostWindow = &host.hostWindow();
    ScanState.RecordId = record.id;
    mwScanAcquire();
}

void mwScanAcquire() {
    // No picture is awaited while the source is being chosen, so timer ticks do nothing, and every
    // early return below leaves the scan ended.
    ScanState.Waiting = 0;
    ScannerService& scanner = scannerService();
    scanner.Reset();
    const std::vector<std::string> sources = scanner.Sources();
    const int n = static_cast<int>(sources.size());
    if (n == 0) {
        suMsgBox(txtGet(503, 2), vbExclamation | vbOKOnly);
        return;
    }
    // A remembered source that is gone (the device list changed) is
    // forgotten rather than used for another device.
    if (ScanState.RememberedSource > n) ScanState.RememberedSource = 0;
    int index = 0;
    if (ScanState.RememberedSource > 0) {
        // The remembered value is one above the index: 3 means sources[2].
        index = ScanState.RememberedSource - 1;
    } else if (n > 1) {
        std::vector<std::string> keys;
        std::vector<std::string> icons;
        for (int i = 0; i < n; ++i) {
            keys.push_back("ffff" + std::to_string(i));
            icons.emplace_back("dbnext");
        }
        const std::string key =
            suSelectFromList(sources, keys, icons, n, false, "ffff-1", txtGet(503, 3), "");
        index = suKeyNumber(key);
        // A key that yields no valid index, such as the initial "ffff-1", ends the scan with
        // Waiting still 0.
        if (index < 0 || index >= n) return;
    }
    if (!scanner.Select(index)) return;
    ScanState.SourceIndex = index;
    ScanState.SourceName = sources[static_cast<size_t>(index)];
    // Set, and the panel shown, before Acquire, because mwScanPoll needs both to accept the
    // picture.
    ScanState.Waiting = -1;
    MainForm& m = mwMainForm();
    drawScanPanel(m, ScanState.SourceName);
    m.scanPic.raise();
    m.scanPic.show();
    if (!scanner.Acquire()) {
        txtDbLog("Scanner error: " + scanner.LastError(), "error");
        // Waiting stays -1 here; the hidden panel is what keeps mwScanPoll from acting.
        m.scanPic.hide();
    }
}

void mwScanPoll() {
    ScannerService& scanner = scannerService();
    if (scanner.ImagesWaiting() < 1 || NoDatabaseOpen || ScanState.Waiting != -1) return;
    MainForm& m = mwMainForm();
    if (!m.scanPic.Visible()) return;
    // 1. The file's name in the run's temporary folder.
    const int32_t seconds = QTime::currentTime().msecsSinceStartOfDay() / 1000;
    const int32_t random = static_cast<int32_t>(QRandomGenerator::global()->bounded(kScanNameRange));
    const QString path = suSessionTempFolder() + QString::fromStdString(mwScanFileBase(seconds, random)) + ".jpg";
    // 2.
    if (!scanner.SaveJpeg(path)) txtDbLog("Scanner error: " + scanner.LastError(), "error");
    // Comes after SaveJpeg, since a reset drops the scanner's pictures.
    scanner.Reset();
    // Cleared before the question below, so a tick that arrives while the message box is open
    // returns at once.
    ScanState.Waiting = 0;
    // 3. The record, when it still exists and its window is still there.
    RecordRec record;
    // The record is loaded again by its id, so the save below does not write back a copy from
    // before the scan.
    neLoadAdRec(ScanState.RecordId, record, false, false);
    if (record.id > 0 && ScanState.Host && ScanState.HostWindow) {
        elLoadImageFile(ScanState.ElementIndex, *ScanState.Host, record, path, "");
        neSaveRecord(record, false, false);
    }
    // 4. Once per run.
    if (ScanState.RememberedSource == 0 && !ScanState.Asked) {
        const int answer = suMsgBox(glMsgArg(txtGet(503, 5), ScanState.SourceName), vbQuestion | vbYesNoCancel);
        // Stored as index + 1 because 0 means none: source 0 is remembered as 1.
        if (answer == vbYes) ScanState.RememberedSource = ScanState.SourceIndex + 1;
    }
    // Set whatever the answer was, so No and Cancel also count, and a remembered source that later
    // disappears does not bring the question back.
    ScanState.Asked = true;
    // 5.
    m.scanPic.hide();
}

void mwCancelScan() {
    // Yes only hides the panel; ScanPanelWatch then cancels the scanner.
    if (suMsgBox(txtGet(503, 4), vbQuestion | vbYesNo) == vbYes) mwMainForm().scanPic.hide();
}

void mwAttachScanning(MainForm& m) {
    m.Scanner1.SetBorderStyle(0);
    m.Scanner1.Move(0, 0, kScannerFacePixels * TwipsPerPixelX, kScannerFacePixels * TwipsPerPixelY);
    m.Scanner1.setObjectName("Scanner1");
    m.scanPic.SetBorderStyle(1);
    // The panel is the filter's parent and deletes it.
    m.scanPic.installEventFilter(new ScanPanelWatch(&m.scanPic));
    QObject::connect(&m.scanPic, &PicBox::Click, &m, [] { mwGuarded("scanPic_Click", mwCancelScan); });
    QObject::connect(&m.Scanner1, &PicBox::Click, &m, [] { mwGuarded("Scanner1_Click", mwCancelScan); });
    QObject::connect(&m.scanTimer, &TimerCtl::Timer, &m, [] { mwGuarded("scanTimer_Timer", mwScanPoll); });
    m.scanTimer.SetInterval(100);
    m.scanTimer.SetPolling([] { return ScanState.Waiting == -1; });
}

void mwInstallScanning() {
    imageElementHooks().scannerAvailable = [] { return scannerService().Available(); };
    imageElementHooks().scanIntoImageField = [](int controlIndex, HostForm& host, RecordRec& record) {
        mwStartScan(controlIndex, host, record);
    };
    dbSessionHooks().releaseScanner = [] {
        ScanState.Waiting = 0;
        scannerService().Reset();
        // The database can close while no main window is loaded, so the panel is touched only when
        // there is one.
        if (mwMainFormLoaded()) mwMainForm().scanPic.hide();
    };
}
