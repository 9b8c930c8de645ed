// The network window (see netform.h).
#include "net/window/netform.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <algorithm>

#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/help.h"
#include "net/netlog.h"
#include "net/netmails.h"
#include "net/netport.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "sheets/presets.h"
#include "ui/uitext.h"

namespace {

QPointer<NetForm> gForm;

// The log grid's row height as a factor of the text height.
constexpr float kLogRowFactor = 1.3F;
// Widths of the time and type columns, twips.
constexpr int kLogNarrowColumn = 1200;
// The red of error rows (model colour).
constexpr int32_t kErrorRed = 255;
// The first size of the window, pixels.
constexpr int kFormWidth = 760;
constexpr int kFormHeight = 460;
// Rows written when the grid cannot tell which are in view yet.
constexpr int32_t kRowsWhenUnknown = 60;
// The clients list's column widths, twips.
constexpr int kClientColumnWidth = 1600;
// The failed-mail list's column widths, twips.
constexpr int kMailColumnWidth = 1500;
// The tooltip of the mail buttons while no mail waits.
constexpr int16_t kNoMailText = 6710;
// The picture size of the lists' icons, pixels.
constexpr int kIconSize = 16;

std::string text(int16_t number, int16_t line) { return txtGet(number, line); }

// Fits a report list's columns: each but the last as wide as its caption
// and its longest entry; the last one (the failure's reason, the longest
// text) takes the room left and wraps its text within it, so that it ends
// at the list's right edge instead of running past it. It is never
// narrower than its caption, nor than its longest word needs.
void fitColumns(ListViewCtl& list) {
    const int n = list.ColumnHeaderCount();
    if (n == 0) return;
    int used = 0;
    for (int c = 0; c < n - 1; ++c) {
        list.resizeColumnToContents(c);
        used += list.columnWidth(c);
    }
    const int last = n - 1;
    const QFontMetrics metrics(list.font());
    const int pad = 2 * list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 8;
    int least = list.header()->sectionSizeHint(last);
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        for (const QString& word : list.topLevelItem(i)->text(last).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            least = std::max(least, metrics.horizontalAdvance(word) + pad);
    const int width = std::max(least, list.viewport()->width() - used);
    list.setColumnWidth(last, width);
    // Each row as high as its reason wrapped to the column (the view keeps
    // no height of its own for wrapped text).
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list.topLevelItem(i);
        const QRect text = metrics.boundingRect(QRect(0, 0, width - 2 * margin - 4, 1 << 20), Qt::TextWordWrap,
                                                item->text(last));
        item->setSizeHint(last, QSize(width, std::max(text.height() + 2 * margin, metrics.height() + 2 * margin)));
    }
}

// Fits the columns again whenever the list's visible area changes size,
// once the events of the change have run: a fit can show or hide the
// vertical scroll bar (rows grow with their wrapped reasons), which changes
// the width the next fit has.
class ColumnFitter final : public QObject {
public:
    explicit ColumnFitter(ListViewCtl& list) : QObject(&list), list_(list) {
        list.viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == list_.viewport() && event->type() == QEvent::Resize) {
            fitColumns(list_);
            QTimer::singleShot(0, &list_, [list = QPointer<ListViewCtl>(&list_)] {
                if (list) fitColumns(*list);
            });
        }
        return false;
    }

private:
    ListViewCtl& list_;
};

// A person: a head over shoulders.
QImage userPicture() {
    QImage img(kIconSize, kIconSize, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(40, 70, 120));
    p.setBrush(QColor(90, 140, 210));
    p.drawEllipse(QRectF(5, 1, 6, 6));
    p.drawRoundedRect(QRectF(2, 8, 12, 7), 3, 3);
    return img;
}

// An envelope.
QImage mailPicture() {
    QImage img(kIconSize, kIconSize, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(QColor(110, 90, 40));
    p.setBrush(QColor(250, 235, 180));
    p.drawRect(1, 3, 13, 10);
    p.drawLine(1, 3, 8, 9);
    p.drawLine(14, 3, 8, 9);
    return img;
}

// The program's main window, the owner of the network window.
QWidget* ownerWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
    return nullptr;
}

// The login and group name of a client entry, "???" while it has none.
void clientNames(const NetClientEntry& e, std::string& login, std::string& group) {
    login = "???";
    group = "???";
    if (e.userIndex < 0 || static_cast<size_t>(e.userIndex) >= UserList.items.size()) return;
    const UserRec& user = UserList.items[static_cast<size_t>(e.userIndex)];
    login = user.login;
    int index = user.groupIndex;
    if (index < 0 || static_cast<size_t>(index) >= GroupList.items.size() ||
        GroupList.items[static_cast<size_t>(index)].id != user.groupId) {
        index = -1;
        for (size_t g = 0; g < GroupList.items.size() && g < static_cast<size_t>(GroupList.count); ++g)
            if (GroupList.items[g].id == user.groupId) index = static_cast<int>(g);
    }
    if (index >= 0) group = GroupList.items[static_cast<size_t>(index)].name;
}

}  // namespace

NetForm::NetForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::fromLatin1(kNetFormName));
    setModal(false);
    NetImages.Add("user", userPicture());
    NetImages.Add("mail", mailPicture());

    // Captions.
    setWindowTitle(uiToWidget(text(2120, 2)));
    CopyButt.SetCaption(text(2121, 0));
    PWLab.SetCaption(text(1700, 0));
    CancelButt.SetCaption(text(8, 0));
    HelpButt.SetCaption(text(5, 0));
    ALogButt.SetCaption(text(6210, 0));
    ResendAllButt.SetCaption(text(1867, 0));
    ResendButt.SetCaption(text(1867, 1));
    RemoveButt.SetCaption(text(1867, 2));
    TabStrip1.setObjectName(QStringLiteral("TabStrip1"));
    LogFrame.setObjectName(QStringLiteral("LogFrame"));
    ClientsFrame.setObjectName(QStringLiteral("ClientsFrame"));
    MailsFrame.setObjectName(QStringLiteral("MailsFrame"));
    ALogFrame.setObjectName(QStringLiteral("ALogFrame"));
    logList.setObjectName(QStringLiteral("logList"));
    CopyButt.setObjectName(QStringLiteral("CopyButt"));
    CList.setObjectName(QStringLiteral("CList"));
    CPortLab.setObjectName(QStringLiteral("CPortLab"));
    MailsList.setObjectName(QStringLiteral("MailsList"));
    ResendButt.setObjectName(QStringLiteral("ResendButt"));
    ResendAllButt.setObjectName(QStringLiteral("ResendAllButt"));
    RemoveButt.setObjectName(QStringLiteral("RemoveButt"));
    PWFrame.setObjectName(QStringLiteral("PWFrame"));
    PWLab.setObjectName(QStringLiteral("PWLab"));
    ALogText.setObjectName(QStringLiteral("ALogText"));
    ALogButt.setObjectName(QStringLiteral("ALogButt"));
    HelpButt.setObjectName(QStringLiteral("HelpButt"));
    CancelButt.setObjectName(QStringLiteral("CancelButt"));
    for (CommandButton* b : {&CopyButt, &ResendButt, &ResendAllButt, &RemoveButt, &ALogButt, &HelpButt, &CancelButt})
        b->setAutoDefault(false);

    // The log grid: a plain list of three columns, several blocks of rows
    // selectable, the description column taking the rest of the width.
    grSetupPlainList(logList, kLogRowFactor);
    GridStore& m = logList.Model();
    m.SetHeaderRows(1);
    const int time = m.AddColumn("Time");
    m.Column(time).caption = text(2124, 0);
    m.Column(time).width = kLogNarrowColumn;
    const int type = m.AddColumn("Type");
    m.Column(type).caption = text(2124, 1);
    m.Column(type).width = kLogNarrowColumn;
    const int desc = m.AddColumn("Desc");
    m.Column(desc).caption = text(2124, 2);
    logList.SetStretchLastColumn(true);
    logList.SetMultiSelect(true);
    connect(&logList, &Grid::VisibleRowsChanged, this, [this](int32_t first, int32_t last) {
        if (first < 0) return;
        const GridStore& s = logList.Model();
        const int32_t from = std::max<int32_t>(first, s.HeaderRows());
        if (last < from) return;
        fillRows(s.RowNumberAt(from), s.RowNumberAt(last));
    });

    // The clients list: report view, five columns.
    CList.SetView(ListViewCtl::lvwReport);
    for (int c = 0; c < 5; ++c) CList.AddColumnHeader(text(1856, static_cast<int16_t>(c)), kClientColumnWidth);
    CList.SetIcons(&NetImages);
    CList.SetSmallIcons(&NetImages);

    // The failed mails: report view, six columns.
    MailsList.SetView(ListViewCtl::lvwReport);
    MailsList.SetMultiSelect(true);
    for (int c = 1; c <= 6; ++c) MailsList.AddColumnHeader(text(1865, static_cast<int16_t>(c)), kMailColumnWidth);
    MailsList.SetIcons(&NetImages);
    MailsList.SetSmallIcons(&NetImages);
    // A long reason wraps in its column: rows take the height they need.
    MailsList.setWordWrap(true);
    MailsList.setUniformRowHeights(false);
    MailsList.setTextElideMode(Qt::ElideNone);
    new ColumnFitter(MailsList);  // owned by the list
    PWFrame.setVisible(false);

    // The activity log: read-only, fixed pitch.
    ALogText.SetLocked(true);
    ALogText.SetFont(FontRec{"Courier New", 9, false, false});
    ALogText.setLineWrapMode(QPlainTextEdit::NoWrap);

    // Layout: the tab strip over the panels (one shown at a time), the
    // window's buttons below.
    auto* logLayout = new QVBoxLayout(&LogFrame);  // owned by the frame
    logLayout->setContentsMargins(0, 0, 0, 0);
    logLayout->addWidget(&logList, 1);
    auto* copyRow = new QHBoxLayout;
    copyRow->addWidget(&CopyButt);
    copyRow->addStretch(1);
    logLayout->addLayout(copyRow);

    auto* clientsLayout = new QVBoxLayout(&ClientsFrame);
    clientsLayout->setContentsMargins(0, 0, 0, 0);
    clientsLayout->addWidget(&CPortLab);
    clientsLayout->addWidget(&CList, 1);

    auto* pwLayout = new QHBoxLayout(&PWFrame);
    pwLayout->setContentsMargins(0, 0, 0, 0);
    pwLayout->addWidget(&PWLab);
    auto* mailsLayout = new QVBoxLayout(&MailsFrame);
    mailsLayout->setContentsMargins(0, 0, 0, 0);
    mailsLayout->addWidget(&MailsList, 1);
    auto* mailButtons = new QHBoxLayout;
    mailButtons->addWidget(&ResendButt);
    mailButtons->addWidget(&ResendAllButt);
    mailButtons->addWidget(&RemoveButt);
    mailButtons->addWidget(&PWFrame);
    mailButtons->addStretch(1);
    mailsLayout->addLayout(mailButtons);

    auto* alogLayout = new QVBoxLayout(&ALogFrame);
    alogLayout->setContentsMargins(0, 0, 0, 0);
    alogLayout->addWidget(&ALogText, 1);
    auto* alogRow = new QHBoxLayout;
    alogRow->addWidget(&ALogButt);
    alogRow->addStretch(1);
    alogLayout->addLayout(alogRow);

    auto* panels = new QGridLayout;
    for (QWidget* f : {&LogFrame, &ClientsFrame, &MailsFrame, &ALogFrame}) panels->addWidget(f, 0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(&HelpButt);
    buttons->addWidget(&CancelButt);
    auto* layout = new QVBoxLayout(this);  // owned by the window
    layout->setSpacing(0);
    layout->addWidget(&TabStrip1);
    layout->addLayout(panels, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    TabStrip1.setExpanding(false);
    TabStrip1.setDrawBase(false);
    resize(kFormWidth, kFormHeight);

    connect(&TabStrip1, &TabStrip::Click, this, [this] { TabClick(); });
    connect(&CopyButt, &CommandButton::Click, this, [this] { CopySelection(); });
    connect(&ALogButt, &CommandButton::Click, this, [this] { ALogButtClick(); });
    connect(&CancelButt, &CommandButton::Click, this, [this] { hide(); });
    connect(&HelpButt, &CommandButton::Click, this, [] { suShowHelp("net.htm"); });
    connect(&ResendButt, &CommandButton::Click, this, [this] { ResendClick(false); });
    connect(&ResendAllButt, &CommandButton::Click, this, [this] { ResendClick(true); });
    connect(&RemoveButt, &CommandButton::Click, this, [this] { RemoveClick(); });

    SetTabs();
    UpdateMails();
    ShowLogRows();
    TabClick();
}

NetForm::~NetForm() = default;

void NetForm::AddLine(const std::string& desc, const std::string& typeSS) { netLogAdd(desc, typeSS); }

void NetForm::SetTabs() {
    TabStrip1.ClearTabs();
    const int mode = neNetMode();
    TabStrip1.AddTab("log", text(2122, 0));
    if (mode != kNetClient) TabStrip1.AddTab("clist", text(1854, 1));
    TabStrip1.AddTab("mails", text(1865, 0));
    if (mode != kNetClient) TabStrip1.AddTab("alog", text(6200, 0));
    ALogButt.SetCaption(text(6210, 0));
    UpdateClientsList(false);
}

void NetForm::TabClick() {
    const std::string key = TabStrip1.SelectedKey();
    ClientsFrame.setVisible(key == "clist");
    MailsFrame.setVisible(key == "mails");
    LogFrame.setVisible(key == "log");
    ALogFrame.setVisible(key == "alog");
    aLogTextRefresh();
    ShowSharePort();
}

void NetForm::ShowSharePort() {
    const int32_t port = netSharePort();
    CPortLab.SetCaption(port > 0 ? glMsgArg(text(7812, 0), netPortText(port)) : std::string());
}

void NetForm::ShowLogRows() {
    GridStore& m = logList.Model();
    const auto count = static_cast<int32_t>(netLogRows().size());
    if (m.DataRows() != count) m.SetDataRows(count);
    // A hidden window writes its rows when it is shown.
    if (count == 0 || !isVisible()) return;
    fillVisibleRows();
    logList.SetRow(1);
    logList.EnsureVisible(m.RowIndexOfNumber(1));
}

void NetForm::fillVisibleRows() {
    const GridStore& m = logList.Model();
    int32_t first = logList.FirstVisibleRow(), last = logList.LastVisibleRow();
    int32_t from = 1, to = kRowsWhenUnknown;
    if (first >= 0 && last >= first) {
        first = std::max<int32_t>(first, m.HeaderRows());
        if (last >= first) {
            from = m.RowNumberAt(first);
            to = m.RowNumberAt(last);
        }
    }
    // Row 1 changes with every new line: write it whatever is in view.
    fillRows(1, 1);
    fillRows(from, std::max(to, from));
}

void NetForm::fillRows(int32_t first, int32_t last) {
    GridStore& m = logList.Model();
    first = std::max<int32_t>(first, 1);
    last = std::min<int32_t>(last, m.DataRows());
    for (int32_t number = first; number <= last; ++number) {
        const NetLogRow* row = netLogNewest(static_cast<size_t>(number - 1));
        if (!row) break;
        std::vector<GridValue> values{GridValue(row->time), GridValue(row->type), GridValue(row->desc)};
        m.SetCells(number, kNetColTime, values);
        for (int col = kNetColTime; col <= kNetColDesc; ++col) {
            if (row->error) {
                m.CellStyleRef(number, col).foreColor = kErrorRed;
            } else if (m.HasCellStyle(number, col)) {
                m.CellStyleRef(number, col).foreColor = m.Column(col).style.foreColor;
            }
        }
    }
}

std::string NetForm::SelectionText() const {
    std::string out;
    const GridStore& m = logList.Model();
    for (const GridRange& block : m.Selection()) {
        for (int32_t index = block.first; index <= block.last; ++index) {
            if (index < m.HeaderRows() || index >= m.RowIndexCount()) continue;
            const int32_t number = m.RowNumberAt(index);
            const NetLogRow* row = number > 0 ? netLogNewest(static_cast<size_t>(number - 1)) : nullptr;
            if (!row) continue;  // a row that cannot be read is skipped
            out += ">" + row->time + " " + row->type + " " + row->desc + "\r\n";
        }
    }
    return out;
}

void NetForm::CopySelection() {
    const std::string copied = SelectionText();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(codecToQString(copied));  // CR LF kept
    QApplication::beep();
}

void NetForm::UpdateClientsList(bool skipListSet) {
    ShowSharePort();
    if (skipListSet) return;
    CList.ClearItems();
    for (const NetClientEntry& e : NetState.clients) {
        std::string login, group;
        clientNames(e, login, group);
        ListItem item = CList.AddItem(0, "clie" + std::to_string(e.clientId), login, "user", "user");
        item.SetSubItem(1, group);
        item.SetSubItem(2, e.connectTime);
        item.SetSubItem(3, e.lastMessage);
        item.SetSubItem(4, std::to_string(e.messageCount));
    }
}

void NetForm::UpdateClientRow(int32_t clientId, const std::string& time, int32_t count) {
    ListItem item = CList.Item("clie" + std::to_string(clientId));
    if (!item) return;
    item.SetSubItem(3, time);
    item.SetSubItem(4, std::to_string(count));
}

void NetForm::aLogTextRefresh() { ALogText.SetText(ParGet(Head.props, "alog")); }

void NetForm::ALogButtClick() {
    if (suMsgBox(text(6210, 1), vbYesNoCancel + vbQuestion) != vbYes) return;
    ParSet(Head.props, "alog", "");
    aLogTextRefresh();
}

void NetForm::UpdateMails() {
    // The rows come again from the queue; the user's selection stays on
    // the rows still there.
    const std::vector<std::string> selected = selectedMailKeys();
    MailsList.ClearItems();
    for (const NetMailRow& row : netMailHooks().rows()) {
        ListItem item = MailsList.AddItem(0, row.key, row.columns.empty() ? std::string() : row.columns[0], "mail",
                                          "mail");
        for (size_t c = 1; c < row.columns.size() && item; ++c) item.SetSubItem(static_cast<int>(c), row.columns[c]);
        // The whole reason also as its cell's tooltip.
        if (item && !row.columns.empty())
            if (QTreeWidgetItem* shown = MailsList.topLevelItem(item.Index() - 1))
                shown->setToolTip(static_cast<int>(row.columns.size()) - 1, uiToWidget(row.columns.back()));
        if (item && std::find(selected.begin(), selected.end(), row.key) != selected.end()) item.SetSelected(true);
    }
    fitColumns(MailsList);
    UpdateMailButts();
}

void NetForm::UpdateMailButts() {
    const bool any = MailsList.ItemCount() > 0;
    const QString why = any ? QString() : uiToWidget(text(kNoMailText, 0));
    for (CommandButton* b : {&ResendAllButt, &ResendButt, &RemoveButt}) {
        b->SetEnabled(any);
        b->setToolTip(why);
    }
}

std::vector<std::string> NetForm::selectedMailKeys() const {
    std::vector<std::string> keys;
    for (const ListItem& item : MailsList.SelectedItems()) keys.push_back(item.Key());
    return keys;
}

void NetForm::ResendClick(bool all) {
    // The mail sending refuses a second resend with a beep and tells the
    // window when one starts and ends (the please-wait panel).
    netMailHooks().resend(all, selectedMailKeys());
    UpdateMails();
}

void NetForm::RemoveClick() {
    netMailHooks().remove(selectedMailKeys());
    UpdateMails();
}

void NetForm::ShowMailsBusy(bool busy) {
    PWFrame.setVisible(busy);
    if (busy) PWFrame.raise();
}

void NetForm::closeEvent(QCloseEvent* event) {
    // A close asked for by the user only hides the window; the program ends
    // it through nwUnloadNetForm.
    if (!unloading_) {
        event->ignore();
        hide();
        return;
    }
    QDialog::closeEvent(event);
}

NetForm* nwNetFormIfMade() { return gForm.data(); }

void nwShowNetForm() {
    if (!gForm) {
        // The main window owns it; without one it stands alone until the
        // program unloads it.
        gForm = new NetForm(ownerWindow());
        gForm->setWindowFlag(Qt::Window, true);
    } else if (gForm->isVisible()) {
        gForm->raise();
        gForm->activateWindow();
        return;
    }
    gForm->show();
    gForm->ShowLogRows();  // once shown: the rows in view are known
    gForm->ShowSharePort();
    gForm->raise();
    gForm->activateWindow();
}

void nwHideNetForm() {
    if (gForm) gForm->hide();
}

void nwUnloadNetForm() {
    if (!gForm) return;
    NetForm* form = gForm.data();
    gForm.clear();
    form->unloading_ = true;
    form->close();
    delete form;
}
