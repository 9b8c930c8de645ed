// The HTML view: showing prepared pages, the channel, links, local resources
// and printing.
#include "ui/htmlview.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

#include "core/textcharset.h"
#include "ui/printer.h"
#include "ui/uitext.h"
#include "ui/urlopen.h"

namespace {

// Pages and their images and style sheets are read only from regular files
// of a sane size (a device or a pipe named by a page would never end).
constexpr qint64 kMaxResourceBytes = qint64(64) << 20;

std::optional<QByteArray> readLocalFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxResourceBytes) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

int slotOf(std::string_view id) {
    return htmlChannelSlot(QString::fromLatin1(id.data(), static_cast<qsizetype>(id.size())));
}

}  // namespace

HtmlView::HtmlView(QWidget* parent)
    : QTextBrowser(parent),
      Control(*this, uiRGB(255, 255, 255), QPalette::Base, uiRGB(0, 0, 0), QPalette::Text) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setUndoRedoEnabled(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { linkClicked(url); });
    heldTimer_.setSingleShot(true);
    connect(&heldTimer_, &QTimer::timeout, this, [this] { releaseHeldClick(); });
}

void HtmlView::showPage(const QString& source, const std::vector<HtmlKnownLink>& known) {
    HtmlPage page = htmlPreparePage(source, known);
    for (size_t i = 0; i < channel_.size(); ++i) {
        channel_[i] = page.seeds[i] ? uiFromWidget(*page.seeds[i]) : std::string();
        present_[i] = page.seeds[i].has_value();
    }
    commands_ = std::move(page.commands);
    activeLink_.clear();
    // What a link of the page before asked for goes with it.
    dropPending();
    document()->setBaseUrl(location_);
    setHtml(page.html);
    emit DocumentComplete();
}

void HtmlView::SetBodyHtml(std::string_view bytes) {
    showPage(QStringLiteral("<html><body>") + uiToWidget(bytes) + QStringLiteral("</body></html>"));
}

void HtmlView::SetBodyHtml(std::string_view bytes, const std::vector<HtmlKnownLink>& known) {
    showPage(QStringLiteral("<html><body>") + uiToWidget(bytes) + QStringLiteral("</body></html>"), known);
}

bool HtmlView::Navigate(const QString& path) {
    const std::optional<QByteArray> read = readLocalFile(path);
    if (!read) return false;
    const QByteArray& data = *read;
    // A page is read in the character set it names; one naming none is
    // UTF-8 when its bytes are (as the pages the program and the desktop's
    // editors write are), else in the database code page.
    const std::string_view bytes(data.constData(), static_cast<size_t>(data.size()));
    const QByteArray head = data.left(2048).toLower();
    const std::string named = codecCharsetNamedAfter(std::string_view(head.constData(), head.size()), "charset");
    QString text;
    if (data.startsWith("\xEF\xBB\xBF") || codecCharsetPage(named) == kCharsetUtf8 ||
        (named.empty() && codecIsUtf8(bytes)))
        text = QString::fromUtf8(data);
    else if (codecCharsetPage(named) != 0)
        text = codecReadText(bytes, named);
    else
        text = uiToWidget(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    location_ = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    showPage(text);
    return true;
}

std::optional<std::string> HtmlView::ElementAlt(std::string_view id) const {
    const int slot = slotOf(id);
    if (slot < 0) return std::nullopt;
    return channel_[slot];
}

bool HtmlView::SetElementAlt(std::string_view id, std::string_view text) {
    const int slot = slotOf(id);
    if (slot < 0) return false;
    channel_[slot] = std::string(text);
    present_[slot] = true;
    return true;
}

bool HtmlView::ElementPresent(std::string_view id) const {
    const int slot = slotOf(id);
    return slot >= 0 && present_[slot];
}

const HtmlLinkCommand* HtmlView::commandOf(const QUrl& url) const {
    if (url.scheme() != QLatin1String(kHtmlCommandScheme)) return nullptr;
    bool ok = false;
    const int n = url.path().toInt(&ok);
    if (!ok || n < 0 || n >= static_cast<int>(commands_.size())) return nullptr;
    return &commands_[n];
}

void HtmlView::apply(const std::vector<HtmlChannelWrite>& writes) {
    for (const auto& [slot, text] : writes) {
        channel_[slot] = uiFromWidget(text);
        present_[slot] = true;
    }
}

void HtmlView::linkClicked(const QUrl& url) {
    if (swallowNextClick_) {  // the release that ends a double-click
        swallowNextClick_ = false;
        return;
    }
    runClick(url, !keyClick_);
}

void HtmlView::runClick(const QUrl& url, bool mayDoubleClick) {
    activeLink_ = url;
    if (url.scheme() == QLatin1String(kHtmlCommandScheme)) {
        const HtmlLinkCommand* cmd = commandOf(url);
        if (!cmd) return;
        // A user's latest click on a link decides: what an earlier one left
        // waiting is dropped.
        dropPending();
        if (mayDoubleClick && !cmd->click.empty() && !cmd->dblclick.empty()) {
            heldClick_ = cmd->click;
            heldTimer_.start(QApplication::doubleClickInterval());
            return;
        }
        apply(cmd->click);
        return;
    }
    if (uiIsWebOrMailUrl(url)) uiOpenUrl(url);
}

void HtmlView::dropPending() {
    heldTimer_.stop();
    heldClick_.reset();
    followUp_.clear();
}

void HtmlView::releaseHeldClick() {
    if (!heldClick_) return;
    const std::vector<HtmlChannelWrite> writes = std::move(*heldClick_);
    heldClick_.reset();
    apply(writes);
}

bool HtmlView::DoubleClickActiveLink() {
    const HtmlLinkCommand* cmd = commandOf(activeLink_);
    if (!cmd) return false;
    dropPending();
    apply(cmd->dblclick);
    return true;
}

std::vector<HtmlChannelWrite> HtmlView::TakeFollowUp() { return std::exchange(followUp_, {}); }

void HtmlView::WriteCommand(const std::vector<HtmlChannelWrite>& writes) { apply(writes); }

QVariant HtmlView::loadResource(int type, const QUrl& name) {
    // A refused resource answers empty bytes, not an empty variant: on an
    // empty variant the document would go and read the file itself.
    const QVariant refused = QVariant::fromValue(QByteArray());
    if (type != QTextDocument::ImageResource && type != QTextDocument::StyleSheetResource) return refused;
    QUrl url = name;
    if (url.scheme().isEmpty()) {
        if (QDir::isAbsolutePath(url.path())) url = QUrl::fromLocalFile(url.path());
        else if (location_.isValid()) url = location_.resolved(url);
    }
    if (!url.isLocalFile()) return refused;  // nothing from the network
    const std::optional<QByteArray> data = readLocalFile(url.toLocalFile());
    return data ? QVariant(*data) : refused;
}

void HtmlView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    emit PageContextMenu();
}

void HtmlView::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool typed = !text.isEmpty() && text.at(0).isPrint();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Return on the link Tab moved to follows it, as a click does.
    if (enter && event->modifiers() == Qt::NoModifier) {
        const QTextCursor at = textCursor();
        const QString href = at.hasSelection() ? at.charFormat().anchorHref() : QString();
        if (!href.isEmpty()) {
            event->accept();
            // A key makes no double click: its command runs at once.
            keyClick_ = true;
            emit anchorClicked(QUrl(href));
            keyClick_ = false;
            return;
        }
    }
    if (typed || enter) {
        const std::string bytes = typed ? uiFromWidget(text.left(1)) : std::string();
        emit PageKeyPress(bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]));
        event->accept();
        return;
    }
    QTextBrowser::keyPressEvent(event);  // scrolling and moving between links
}

void HtmlView::mousePressEvent(QMouseEvent* event) {
    swallowNextClick_ = false;
    QTextBrowser::mousePressEvent(event);
}

void HtmlView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QUrl url(anchorAt(event->position().toPoint()));
    const HtmlLinkCommand* cmd = event->button() == Qt::LeftButton ? commandOf(url) : nullptr;
    if (!cmd) {
        QTextBrowser::mouseDoubleClickEvent(event);
        return;
    }
    // The click command runs first and the double-click command after it
    // has run (the follow-up); the second click's release is not taken as
    // a further click.
    activeLink_ = url;
    dropPending();
    if (cmd->click.empty()) {
        apply(cmd->dblclick);
    } else {
        apply(cmd->click);
        followUp_ = cmd->dblclick;
    }
    swallowNextClick_ = true;
    event->accept();
}

bool HtmlView::focusNextPrevChild(bool next) {
    const bool moved = QTextBrowser::focusNextPrevChild(next);
    if (moved) {
        const QString href = textCursor().charFormat().anchorHref();
        if (!href.isEmpty()) activeLink_ = QUrl(href);
    }
    return moved;
}

bool HtmlView::Print(bool withDialog) {
    if (!prnReadyToPrint()) return false;
    if (withDialog && !prnRunPrintDialog(this, kHtmlPrintDialogObjectName)) return false;
    QPrinter& printer = prnCurrentPrinter();
    document()->print(&printer);
    return printer.printerState() != QPrinter::Error;
}
