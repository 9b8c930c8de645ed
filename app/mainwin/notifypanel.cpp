// The main window's notification panel and user menu (see notifypanel.h).
#include "mainwin/notifypanel.h"

#include "mainwin/mainform.h"
#include "sheets/mainsurface.h"
#include "ui/geometry.h"
#include "views/mymenu.h"
#include "views/notify.h"

namespace {

// The link labels' colour: dark blue.
constexpr int32_t kNotifyLinkColour = 0xC00000;
// Design captions; the shown texts are set when the panel is drawn.
constexpr const char* kNotifyLabCaptions[4] = {"View help topic...", "Hide All", "Hide",
                                               "Show Next"};
// The panel, in pixels: wide and tall enough for a notification of two or
// three sentences (the time and the text wrap in NotifyText below the
// title strip) and a row of links under it.
constexpr int kPanelWidth = 360;
constexpr int kPanelHeight = 108;
constexpr int kTextTop = 24;
constexpr int kLinkHeight = 16;
constexpr int kMargin = 4;
// The links, left to right: the entry's link, hide all, hide, show next;
// the last three end at the panel's right edge.
constexpr int kLinkWidths[4] = {110, 76, 50, 80};
constexpr int kLinkGap = 6;

}  // namespace

void mwAttachNotifyPanel(MainForm& m) {
    constexpr int px = TwipsPerPixelX;
    m.NotifyText.setObjectName(QStringLiteral("NotifyText"));
    m.NotifyText.setReadOnly(true);
    m.NotifyText.setFrameShape(QFrame::NoFrame);
    m.NotifyPic.resize(kPanelWidth, kPanelHeight);
    const int linkTop = kPanelHeight - kMargin - kLinkHeight;
    m.NotifyText.Move(kMargin * px, kTextTop * px, (kPanelWidth - 2 * kMargin) * px,
                      (linkTop - kMargin - kTextTop) * px);
    m.NotifyText.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m.NotifyText.show();
    // The link at the bottom left; show next, hide and hide all from the
    // right.
    int lefts[4] = {kMargin, 0, 0, kPanelWidth - kMargin - kLinkWidths[3]};
    for (int i = 2; i >= 1; --i) lefts[i] = lefts[i + 1] - kLinkGap - kLinkWidths[i];
    for (int i = 0; i < 4; ++i) {
        Label& l = m.NotifyLab[i];
        l.setObjectName(QStringLiteral("NotifyLab%1").arg(i));
        l.SetCaption(kNotifyLabCaptions[i]);
        l.SetBackStyle(0);
        l.SetForeColor(kNotifyLinkColour);
        l.setCursor(Qt::PointingHandCursor);
        l.Move(lefts[i] * px, linkTop * px, kLinkWidths[i] * px, kLinkHeight * px);
        l.SetVisible(i != 0);
        QObject::connect(&l, &Label::Click, &m, [i] { frNotifyLabClick(i); });
    }
    QObject::connect(&m.StatusLab[2], &Label::Click, &m, [] { frNotifyStatusClick(); });
    QObject::connect(&m.mnuMyMenu2, &MenuArray::Click, &m, [](int index) { ieMyMenuClick(index); });

    MainSurface& s = mainSurface();
    s.NotifyText = &m.NotifyText;
    for (int i = 0; i < 4; ++i) s.NotifyLab[static_cast<size_t>(i)] = &m.NotifyLab[i];
    s.mnuMyMenu = m.mnuMyMenu;
    s.mnuMyMenu2 = &m.mnuMyMenu2;
}
