// Preparing a page for the HTML view: what is taken out before Qt sees it,
// and the page-command channel's link scripts.
//
// The HTML view runs no script. Before a page is shown, htmlPreparePage
// removes every <script> element (with its content), every comment and
// every attribute whose name begins with "on", takes out the four hidden images of the page-command
// channel (ids or names txract, txrpar1, txrpar2, txrpar3; their alt texts
// give the channel's first values), and rewrites each link that carries an
// onclick or ondblclick attribute to the internal address "kzmcmd:<n>", n
// indexing the parsed commands.
//
// A link script is accepted only in the command form: a sequence of
// `name.alt='text';` statements for the four channel names, ending in
// `return false;`. A text runs to the next "';", so a quote inside it
// survives. A script of any other form gives no command (does nothing).
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <utility>
#include <vector>

// The four texts of the page-command channel, in slot order.
inline constexpr std::array<const char*, 4> kHtmlChannelNames = {"txract", "txrpar1", "txrpar2",
                                                                 "txrpar3"};
// The scheme of the rewritten command links.
inline constexpr char kHtmlCommandScheme[] = "kzmcmd";

// Slot of a channel name (exact, as the page writes it); -1 for any other.
int htmlChannelSlot(QStringView name);

// One statement of a link script: the channel slot and the text written.
using HtmlChannelWrite = std::pair<int, QString>;
// The statements of a command-form script; nullopt for any other script.
// "return false;" alone is a command that writes nothing.
std::optional<std::vector<HtmlChannelWrite>> htmlParseCommandScript(QStringView script);

struct HtmlLinkCommand {
    std::vector<HtmlChannelWrite> click;     // run by a click
    std::vector<HtmlChannelWrite> dblclick;  // run by a double-click
};

struct HtmlPage {
    QString html;                                 // what the view shows
    std::array<std::optional<QString>, 4> seeds;  // alt texts of the hidden images
    std::vector<HtmlLinkCommand> commands;        // kzmcmd:<n> is commands[n]
};

// A command link the program made itself: wherever the page holds tag
// exactly (an opening <a ...> tag), the link becomes a command link with
// these writes, and its scripts are not read. The writes then reach the
// channel exactly as given, quotes and braces included.
struct HtmlKnownLink {
    QString tag;
    HtmlLinkCommand command;
};

HtmlPage htmlPreparePage(const QString& source, const std::vector<HtmlKnownLink>& known = {});

// Attribute-value text with its character references (&amp; &lt; &gt;
// &quot; &apos; &nbsp; &#N; &#xN;) replaced; unknown ones are kept.
QString htmlDecodeEntities(QStringView text);
