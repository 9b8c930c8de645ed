// The HTML page view of a folder (content type 1) and of the folder tree's
// web pane: the page text with its bracket expressions expanded, its link
// tags ("<!" click part, optionally "/" and a double-click part, "!>")
// turned into anchors that write an action word and three parameters into
// the page's four channel images, and the page shown in an HTML view.
//
// A link part is an action word, optionally followed by up to three
// parameters in braces separated by commas: "select_root {7}".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/varframe.h"

class HtmlView;

// What one link part hands to the channel: the action word and exactly
// three parameters (missing ones empty).
struct HtmlLinkParts {
    std::string action;
    std::array<std::string, 3> pars;
    bool operator==(const HtmlLinkParts&) const = default;
};

// One anchor that replaced a link tag: its text (an opening <a> tag) and
// what a click and a double-click write (no double-click part: nothing).
struct HtmlPageAnchor {
    std::string text;
    HtmlLinkParts click;
    std::optional<HtmlLinkParts> dblclick;
};

// A finished page: the text for the view and the anchors in it.
struct HtmlPageText {
    std::string html;
    std::vector<HtmlPageAnchor> anchors;
};

// The four hidden channel images every page ends with, in order.
extern const std::array<const char*, 4> kHtmlChannelImages;
// Where the blank page lies, after the program folder: the first path when
// that file exists, else the second.
inline constexpr char kBlankPagePath[] = "KZM_VN/empty.html";
inline constexpr char kBlankPageFallback[] = "Data/empty.html";

// The action and parameters of one link part. With a "{": the action is the
// text before the first "{" (trimmed); in the rest every "} " becomes "}"
// and every " {" becomes "{" in one left-to-right pass, the rest is split
// at "},{" and the last piece loses its last character (its closing brace);
// nothing after the "{" gives no parameters. Without one: the trimmed part
// alone. Pieces beyond the third are dropped; parameters are not trimmed.
HtmlLinkParts frHtmlLinkParts(const std::string& part);
// The script of one link part: "txract.alt='<action>'; ", then
// "txrparI.alt='<parameter I>'; " for I = 1, 2, 3, then "return false;".
// Texts go in as they stand (the view takes the writes from the anchor list,
// never from this text).
std::string frHtmlLinkScript(const std::string& part);

// Steps of a page after its expansion: every link tag becomes its anchor
// (each tag's every occurrence, letter case ignored, through glReplace) and
// the four channel images are appended. Never fails.
HtmlPageText frHtmlPageText(const std::string& expanded);

// A page's text expanded for RecordNow with vars; a bracket expression
// that names no field of any form shows as a red warning sign and the
// expression, with text 8322 naming it as the tooltip, and is logged
// (once per name in a run).
std::string frExpandPageText(const std::string& text, const VarFrame& vars);

// Renders text into view: expanded for RecordNow with vars (toExpandText),
// links made, images appended; a view whose location does not yet hold
// "empty.html" first loads the blank page. When the blank page cannot be
// loaded the view keeps what it showed. Reports nothing; a null view does
// nothing.
void frShowHtmlPage(HtmlView* view, const std::string& text, const VarFrame& vars);
// Shows RootNow's html_text in the folder page's web view (RootWB of the
// main surface) with vars.
void frShowRootHtml(const VarFrame& vars);
