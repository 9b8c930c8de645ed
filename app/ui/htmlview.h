// The HTML view: a read-only QTextBrowser that shows folder and tree pages
// and carries the page-command channel.
//
// Nothing is fetched from the network and no script runs: every page passes
// through htmlPreparePage (ui/htmlpage.h) before Qt sees it, and resources
// (images, style sheets) load from local files only.
//
// The channel, one per view, is four texts (txract, txrpar1, txrpar2,
// txrpar3) read and written with ElementAlt and SetElementAlt; a page's
// hidden channel images give them their first values, and the command links
// of the page write them when clicked or double-clicked. Command links go to
// the channel only.
//
// A link with a click and a double-click command: a click writes the click
// command only once the system's double-click time has passed without a
// second click (the click command may replace the page, and the second
// click of a double click would then find no link). A double click writes
// the click command at once and keeps the double-click command as the
// follow-up, which the program's command poll takes before it runs the
// click command and writes once that has run (TakeFollowUp, WriteCommand):
// a double click runs the first command and then the second, also when the
// first shows another folder. A link with one command writes it at once.
//
// Other links: http, https and mailto addresses go to the program's URL
// opener (uiOpenUrl); every other address does nothing. Return on the link
// that Tab moved to follows it as a click does (anchorClicked). A right
// click shows no menu and raises PageContextMenu; typing changes nothing and
// raises PageKeyPress.
#pragma once

#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls.h"
#include "ui/htmlpage.h"

// Object name of the HTML view's print dialog.
inline constexpr char kHtmlPrintDialogObjectName[] = "kzmHtmlPrintDialog";

class HtmlView : public QTextBrowser, public Control {
    Q_OBJECT
public:
    explicit HtmlView(QWidget* parent = nullptr);

    // Replaces the body of the page with bytes (stored text in the database
    // code page, through the codec); the location stays. Raises
    // DocumentComplete.
    void SetBodyHtml(std::string_view bytes);
    // The same with the command links the caller made (see HtmlKnownLink):
    // their tags are matched in the converted body.
    void SetBodyHtml(std::string_view bytes, const std::vector<HtmlKnownLink>& known);
    // Shows the local HTML file at path (read in the character set it names;
    // naming none, as UTF-8 when its bytes are UTF-8, else in the database
    // code page) and makes it the location. False, and
    // nothing changes, when the file cannot be read. Raises DocumentComplete.
    bool Navigate(const QString& path);
    // The address of the page last navigated to ("" before any).
    QString LocationUrl() const { return location_.toString(); }

    // A channel text by its id; nullopt ("not found") for any other id.
    std::optional<std::string> ElementAlt(std::string_view id) const;
    // Writes a channel text; false when the id is not a channel name.
    bool SetElementAlt(std::string_view id, std::string_view text);
    // True when the page shown carries the channel element id (its hidden
    // image) or the element was written since the page was shown.
    bool ElementPresent(std::string_view id) const;

    // Runs the double-click statements of the active link (the link last
    // clicked or reached with Tab). False when there is no active command
    // link.
    bool DoubleClickActiveLink();

    // The double-click command a double click left to run after the click
    // command now in the channel (empty: none); taking it clears it.
    std::vector<HtmlChannelWrite> TakeFollowUp();
    // Writes a command's statements into the channel (a taken follow-up).
    void WriteCommand(const std::vector<HtmlChannelWrite>& writes);
    // True while a click waits for the double-click time to pass.
    bool ClickHeld() const { return heldClick_.has_value(); }

    // Prints the document on the program's printer, after the print dialog
    // when withDialog (cancelling prints nothing). True when it printed.
    bool Print(bool withDialog);

signals:
    void DocumentComplete();
    void PageContextMenu();
    // A typed character, as its byte in the database code page (0 for keys
    // without one, such as Return).
    void PageKeyPress(int keyAscii);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void showPage(const QString& source, const std::vector<HtmlKnownLink>& known = {});
    void linkClicked(const QUrl& url);
    void runClick(const QUrl& url, bool mayDoubleClick);
    void releaseHeldClick();
    // Forgets a held click and a double click's follow-up.
    void dropPending();
    const HtmlLinkCommand* commandOf(const QUrl& url) const;
    void apply(const std::vector<HtmlChannelWrite>& writes);

    std::array<std::string, 4> channel_;
    std::array<bool, 4> present_{};
    std::vector<HtmlLinkCommand> commands_;
    QUrl location_;
    QUrl activeLink_;
    bool swallowNextClick_ = false;
    bool keyClick_ = false;  // the anchorClicked under way came from Return
    // The click statements waiting for the double-click time, and its timer.
    std::optional<std::vector<HtmlChannelWrite>> heldClick_;
    QTimer heldTimer_;
    std::vector<HtmlChannelWrite> followUp_;
};
