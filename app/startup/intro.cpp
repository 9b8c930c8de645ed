// The splash and About window.
#include "startup/intro.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrl>
#include <QWindow>

#include <future>

#include "core/codec.h"
#include "core/colours.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/dlgutil.h"
#include "dialogs/help.h"
#include "dialogs/options.h"
#include "dialogs/product.h"
#include "dialogs/targets.h"
#include "mainwin/mainform.h"
#include "startup/globals.h"
#include "startup/options.h"
#include "ui/shownow.h"
#include "ui/geometry.h"
#include "ui/modal.h"
#include "ui/urlopen.h"

int16_t IntroMode = 5;

namespace {
std::unique_ptr<IntroForm> gIntro;
constexpr int kWidthTw = 7200;
constexpr int kHeightTw = 4200;
constexpr int32_t kBackColour = 0x804020;  // dark blue (model colour: blue in the high byte)
constexpr int kIconTw = 900;              // the program icon's side
// The longest wait at the start for the window manager to map the splash.
constexpr int kExposeWaitMs = 300;

// The window's two pictures: the background read from its file and the
// program icon drawn at the window's size.
struct IntroPictures {
    QString path;  // the background's file
    QImage back;   // null when it could not be read
    QImage icon;
};

QString introPicturePath() { return AppFolder + codecToQString(EditionFolderName) + QStringLiteral("logo.gif"); }

IntroPictures makeIntroPictures(const QString& path) {
    IntroPictures pictures;
    pictures.path = path;
    suReadPicture(pictures.back, path);
    pictures.icon = suProgramIconImage(uiTwipsToPx(kIconTw));
    return pictures;
}

// The pictures being made ahead by suPrepareIntro.
std::future<IntroPictures>& preparedPictures() {
    static std::future<IntroPictures> pictures;
    return pictures;
}

// The pictures for a window made now: those made ahead when they are of
// the same file, else made here.
IntroPictures takeIntroPictures() {
    const QString path = introPicturePath();
    std::future<IntroPictures>& prepared = preparedPictures();
    if (prepared.valid()) {
        IntroPictures pictures = prepared.get();
        if (pictures.path == path) return pictures;
    }
    return makeIntroPictures(path);
}
}  // namespace

IntroForm::IntroForm() {
    setObjectName(QStringLiteral("IntroForm"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(uiTwipsToPx(kWidthTw), uiTwipsToPx(kHeightTw));
    AboutFrame.Move(360, 1500, 5400, 1300);
    AboutFrame.setFlat(true);
    AboutFrame.setStyleSheet(QStringLiteral("QGroupBox { border: none; background: transparent; }"));
    Label3.Move(0, 0, 5400, 600);
    Label4.Move(0, 650, 5400, 450);
    for (Label* l : {&Label3, &Label4, &BuildLab, &LoadingLab}) l->SetBackStyle(0);
    QFont big = Label3.font();
    big.setPointSize(20);
    big.setBold(true);
    Label3.setFont(big);
    BuildLab.Move(360, 3000, 4800, 300);
    BuildLab.SetCaption(suVersionLine() + " (" + glMsgArg(txtGetOr(6470, 1, "build [*]"), kBuildLabel + 1) + ")");
    LoadingLab.Move(360, 3500, 2400, 300);
    LoadingLab.SetCaption("Loading...");
    OkButt.Move(kWidthTw - 1560, kHeightTw - 600, 1200, 375);
    EngineInfoButt.Move(kWidthTw - 3960, kHeightTw - 600, 2280, 375);
    EngineInfoButt.SetCaption("More Information...");
    EngineInfoButt.SetVisible(false);
    // The pictures are read once, with the window (ahead of it at the start).
    IntroPictures pictures = takeIntroPictures();
    Image1.Move(360, 300, kIconTw, kIconTw);
    Image1.SetPicture(pictures.icon);
    actText.SetVisible(false);
    connect(&actText, &TextBox::Change, this, [] { suShowAbout(); });
    connect(&OkButt, &CommandButton::Click, this, [this] { hide(); });
    connect(&EngineInfoButt, &CommandButton::Click, this,
            [] { suMsgBox(edHook("softinfo"), vbInformation); });
    connect(&Image1, &ImageCtl::Click, this,
            [] { uiOpenUrl(QUrl::fromLocalFile(suHelpFolder() + QStringLiteral("index.html"))); });
    BackPic = std::move(pictures.back);
}

void IntroForm::layoutForMode() {
    AboutFrame.SetVisible(false);
    OkButt.SetVisible(IntroMode != 5);
    LoadingLab.SetVisible(IntroMode == 5);
    if (IntroMode == 2 || IntroMode == 5) {
        setWindowTitle(QStringLiteral("About"));
        AboutFrame.SetVisible(true);
        Label3.SetCaption(suProductTitle());
        Label4.SetCaption(suSecondTitleLine());
    }
    // The stretched picture; a missing one leaves the back colour.
    canvas_ = QImage(size(), QImage::Format_ARGB32);
    canvas_.fill(uiColor(kBackColour));
    if (!BackPic.isNull()) {
        QPainter p(&canvas_);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(canvas_.rect(), BackPic);
    }
    const QPoint probe(std::max(0, canvas_.width() - 20), std::min(16, canvas_.height() - 1));
    titleColour_ = glContrastColor(uiVbColor(canvas_.pixelColor(probe)));
    const QColor ink = uiColor(titleColour_);
    for (Label* l : {&Label3, &Label4, &BuildLab, &LoadingLab}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, ink);
        l->setPalette(pal);
    }
    {
        QPainter p(&canvas_);
        p.setPen(ink);
        QFont f = font();
        f.setPointSize(11);
        f.setBold(true);
        p.setFont(f);
        const QRect r(0, 15, canvas_.width() - 5, p.fontMetrics().height());
        p.drawText(r, Qt::AlignRight | Qt::AlignTop, codecToQString(AppTitle));
    }
    EngineInfoButt.SetVisible(IntroMode != 5 && !edHook("softinfo").empty());
    OkButt.SetCaption(txtGet(372, 0).empty() ? "OK" : txtGet(372, 0));
    update();
}

void IntroForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!canvas_.isNull()) p.drawImage(0, 0, canvas_);
}

bool IntroForm::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        if (activations_ > 0 && mwMainFormLoaded() && mwMainForm().isVisible())
            suCenterOnMainWindow(*this, &mwMainForm());
        if (IntroMode != 5) suSetFocus(&OkButt);
        ++activations_;
    }
    return QDialog::event(e);
}

IntroForm& suIntroForm() {
    if (!gIntro) gIntro = std::make_unique<IntroForm>();
    return *gIntro;
}

void suUnloadIntro() {
    gIntro.reset();
    // Pictures made ahead for a window never made go too.
    if (preparedPictures().valid()) preparedPictures().get();
}

void suPrepareIntro() {
    if (gIntro || preparedPictures().valid()) return;
    preparedPictures() = std::async(std::launch::async, makeIntroPictures, introPicturePath());
}

namespace {

// Hides the start-up splash as soon as a window that waits for the user
// opens during the start (a damaged database, its rescue, a question): the
// splash would stay on screen behind it, saying "Loading..." while nothing
// loads.
class SplashGiveWay final : public QObject {
public:
    explicit SplashGiveWay(IntroForm& splash) : QObject(&splash), splash_(splash) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !splash_.isVisible() || IntroMode != 5) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w != &splash_ && w->isWindow() && w->windowModality() != Qt::NonModal) splash_.hide();
        return false;
    }

private:
    IntroForm& splash_;
};

}  // namespace

void suShowIntro(int16_t mode, bool modeless) {
    IntroMode = mode;
    IntroForm& f = suIntroForm();
    // A text that always differs from the last one: its change lays out.
    static quint64 serial = 0;
    f.actText.SetText(std::to_string(QDateTime::currentMSecsSinceEpoch()) + ":" +
                      std::to_string(++serial));
    if (modeless) {
        static QPointer<SplashGiveWay> giveWay;
        if (!giveWay && qApp) {
            giveWay = new SplashGiveWay(f);
            qApp->installEventFilter(giveWay);
        }
        // The window manager maps the window a moment after the show: a
        // paint before that reaches nothing, and the window would stay
        // black while the start goes on. A bounded wait for it.
        uiShowAndPaint(f, kExposeWaitMs);
    } else {
        uiShowModal(f);
    }
}

void suShowAbout() { suIntroForm().layoutForMode(); }

void suSetStatusMessage(int16_t) { dialogTargets().resetStatusMessage(); }
