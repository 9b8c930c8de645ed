// The HTML page view of a folder (see rootpage.h).
#include "views/rootpage.h"

#include <QString>

#include <set>
#include <vector>

#include "core/dblog.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "forms/formglobals.h"
#include "persist/filecheck.h"
#include "persist/folders.h"
#include "records/textexpand.h"
#include "sheets/mainsurface.h"
#include "ui/htmlview.h"
#include "ui/uitext.h"

// Turns a stored page text into HTML whose link tags work as commands. frShowRootHtml hands the
// current folder's text to frShowHtmlPage, which expands it with frExpandPageText and passes the
// result to frHtmlPageText. Expansion comes first, so a link tag is split with the values already
// in it. frHtmlLinkParts reads each half of a tag, and its result is used twice: as script text in
// the anchor and as the command in the list given to the view. The ids below are the ones
// frHtmlLinkScript writes to, so both must change together.
const std::array<const char*, 4> kHtmlChannelImages = {
    "<img name='txract'  id='txract'  src='' width='1' height='1' alt='' border=0>",
    "<img name='txrpar1' id='txrpar1' src='' width='1' height='1' alt='' border=0>",
    "<img name='txrpar2' id='txrpar2' src='' width='1' height='1' alt='' border=0>",
    "<img name='txrpar3' id='txrpar3' src='' width='1' height='1' alt='' border=0>",
};

namespace {

// The message of a bracket expression that names no field ("[*]" the name).
constexpr int kPageNoFieldText = 8322;

// A text inside a double-quoted HTML attribute.
std::string toHtmlAttribute(std::string text) {
    // The ampersand goes first: replaced later, it would also hit the entities made by the other
    // steps, turning "&lt;" into "&amp;lt;".
    text = glReplaceAll(std::move(text), "&", "&amp;");
    text = glReplaceAll(std::move(text), "\"", "&quot;");
    text = glReplaceAll(std::move(text), "<", "&lt;");
    return glReplaceAll(std::move(text), ">", "&gt;");
}

// The text between two positions (empty when they cross).
std::string between(const std::string& s, size_t from, size_t to) {
    // Positions cross for the tag "<!>": its end is found at start + 1 while the text would begin
    // at start + 2. The unsigned difference would then wrap to a huge length.
    return to > from ? s.substr(from, to - from) : std::string();
}

// Numbers the texts in channel order: 0 is the action, 1 to 3 are the parameters. All four entries
// are made even when parameters are missing; those carry empty texts.
HtmlLinkCommand commandOf(const HtmlLinkParts& parts) {
    HtmlLinkCommand c;
    c.click.emplace_back(0, uiToWidget(parts.action));
    for (int i = 0; i < 3; ++i) c.click.emplace_back(i + 1, uiToWidget(parts.pars[static_cast<size_t>(i)]));
    return c;
}

}  // namespace

// Example: "go {7}, {8}" gives the action "go"; the rest "7}, {8}" closes up to "7},{8}", is split
// into "7" and "8}", and ends as the parameters "7" and "8".
HtmlLinkParts frHtmlLinkParts(const std::string& part) {
    HtmlLinkParts out;
    const size_t brace = part.find('{');
    if (brace == std::string::npos) {
        out.action = txtTrimBlanks(part);
        return out;
    }
    out.action = txtTrimBlanks(std::string_view(part).substr(0, brace));
    const std::string after = part.substr(brace + 1);
    std::string rest;
    // Blanks beside braces are dropped so that the separator search below needs to know only the
    // form "},{". Output is not looked at again, so one blank goes per brace met.
    for (size_t i = 0; i < after.size();) {
        if (after.compare(i, 2, "} ") == 0) {
            rest += '}';
            i += 2;
        } else if (after.compare(i, 2, " {") == 0) {
            rest += '{';
            i += 2;
        } else {
            rest += after[i++];
        }
    }
    if (rest.empty()) return out;
    std::vector<std::string> pieces;
    for (size_t from = 0;;) {
        const size_t at = rest.find("},{", from);
        if (at == std::string::npos) {
            pieces.push_back(rest.substr(from));
            break;
        }
        pieces.push_back(rest.substr(from, at - from));
        // Steps over the three characters of "},{".
        from = at + 3;
    }
    // No separator follows the last piece, so it still carries the closing brace. The character is
    // removed without a look at it, so a part has to end with its brace.
    if (!pieces.back().empty()) pieces.back().pop_back();
    for (size_t i = 0; i < 3 && i < pieces.size(); ++i) out.pars[i] = pieces[i];
    return out;
}

// "go {7}" gives txract.alt='go'; txrpar1.alt='7'; and empty texts for the other two. The closing
// "return false;" keeps the browser from following the anchor's empty href.
std::string frHtmlLinkScript(const std::string& part) {
    const HtmlLinkParts p = frHtmlLinkParts(part);
    std::string script = "txract.alt='" + p.action + "'; ";
    for (int i = 0; i < 3; ++i)
        script += "txrpar" + std::to_string(i + 1) + ".alt='" + p.pars[static_cast<size_t>(i)] + "'; ";
    return script + "return false;";
}

HtmlPageText frHtmlPageText(const std::string& expanded) {
    HtmlPageText out;
    std::string& page = out.html;
    page = expanded;
    size_t pos = 0;
    for (;;) {
        const size_t start = page.find("<!", pos);
        if (start == std::string::npos) break;
        // The "!>" may share its "!" with the "<!": "<!>" is an empty tag.
        const size_t end = page.find("!>", start + 1);
        if (end == std::string::npos) break;
        const std::string tag = page.substr(start, end + 2 - start);
        size_t slash = page.find('/', start);
        // The search for "/" runs on past the tag, for instance into a later "</a>"; such a hit
        // does not divide this tag.
        if (slash != std::string::npos && slash > end) slash = std::string::npos;
        HtmlPageAnchor anchor;
        std::string clickScript, dblScript;
        if (slash == std::string::npos) {
            const std::string part = txtTrimBlanks(between(page, start + 2, end));
            anchor.click = frHtmlLinkParts(part);
            clickScript = frHtmlLinkScript(part);
            dblScript = "return false;";
        } else {
            const std::string part1 = txtTrimBlanks(between(page, start + 2, slash));
            const std::string part2 = txtTrimBlanks(between(page, slash + 1, end));
            anchor.click = frHtmlLinkParts(part1);
            anchor.dblclick = frHtmlLinkParts(part2);
            clickScript = frHtmlLinkScript(part1);
            dblScript = frHtmlLinkScript(part2);
        }
        anchor.text = "<a href=\"\"  onclick=\"" + clickScript + "\" ondblclick=\"" + dblScript + "\">";
        // Equal tags are all replaced here, so they share one entry in the anchor list and later
        // passes no longer meet them.
        glReplace(page, tag, anchor.text, false);
        out.anchors.push_back(std::move(anchor));
        // The replacement changes the page's length, so the old end position is void; start still
        // holds, as the text before it has no complete tag left.
        pos = start;
    }
    for (const char* image : kHtmlChannelImages) page += image;
    return out;
}

std::string frExpandPageText(const std::string& text, const VarFrame& vars) {
    // A bracket expression naming no field shows as a red mark where its
    // value would be, its message as the mark's tooltip; each name is
    // logged once a run, not at every showing of the page.
    static std::set<std::string> logged;
    const std::string message = txtGet(kPageNoFieldText, 0);
    // Escaping leaves the "[*]" placeholder of the message intact, so the mark holds it in the
    // tooltip as well as in the visible text.
    const std::string mark = "<span style=\"color:#c00000;font-weight:bold\" title=\"" +
                             toHtmlAttribute(message) + "\">&#9888;[[*]]</span>";
    std::vector<std::string> unresolved;
    std::string expanded = toExpandTextMarked(text, RecordNow, vars, mark, unresolved);
    for (const std::string& name : unresolved)
        if (logged.insert(name).second) txtDbLog(glMsgArg(message, name), "log");
    return expanded;
}

void frShowHtmlPage(HtmlView* view, const std::string& text, const VarFrame& vars) {
    // Done before the view is tested, so unresolved names are logged even when there is no view.
    const HtmlPageText page = frHtmlPageText(frExpandPageText(text, vars));
    if (!view) return;
    // The blank page is loaded once per view; later renders only replace
    // the body. Loading a local file is immediate, so nothing else can run
    // between the load and the body being written.
    if (!view->LocationUrl().contains(QStringLiteral("empty.html"))) {
        const QString first = suProgramFolder() + QLatin1String(kBlankPagePath);
        const QString path = neFileExists(first) ? first : suProgramFolder() + QLatin1String(kBlankPageFallback);
        if (!view->Navigate(path)) return;  // the next render tries again
    }
    std::vector<HtmlKnownLink> known;
    known.reserve(page.anchors.size());
    for (const HtmlPageAnchor& a : page.anchors) {
        HtmlKnownLink link;
        // The tag is the very text that was put into the page, so each command can be matched to
        // its anchor; altering one without the other would break the link.
        link.tag = uiToWidget(a.text);
        link.command = commandOf(a.click);
        if (a.dblclick) link.command.dblclick = commandOf(*a.dblclick).click;
        known.push_back(std::move(link));
    }
    view->SetBodyHtml(page.html, known);
}

void frShowRootHtml(const VarFrame& vars) {
    // The cast gives null when the control is absent or is no HtmlView, and then nothing is shown.
    frShowHtmlPage(dynamic_cast<HtmlView*>(mainSurface().RootWB), ParGet(RootNow.props, "html_text"), vars);
}
