// The script printout as an HTML page.
#include "scriptwin/scripthtml.h"

#include <QFile>
#include <QTime>

#include <cstdio>

#include "core/safewrite.h"
#include "core/colours.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/codec.h"
#include "grids/gridstore.h"
#include "ui/urlopen.h"

namespace {

constexpr const char* kHtmlCrLf = "\r\n";
constexpr int kHtmlTextCol = 3;

// The buffer holds exactly "#", six digits and the terminating zero; the masks keep each part to
// two digits. Red 255, green 128, blue 0 gives "#FF8000".
std::string htmlHexColour(int32_t colour) {
    int16_t r = 0, g = 0, b = 0;
    glColorSplit(colour, r, g, b);
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", r & 0xFF, g & 0xFF, b & 0xFF);
    return buf;
}

std::string htmlEscapeText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n') {
            out += "<BR>";
            // Skips the LF of the pair, so "a\r\nb" becomes "a<BR>b"; a CR or LF on its own is
            // copied as it is.
            ++k;
        } else out += c;
    }
    return out;
}

}  // namespace

std::vector<ScriptHtmlRow> swScriptHtmlRows(const GridStore& list) {
    std::vector<ScriptHtmlRow> rows;
    // A list without its text column gives no rows, and the page is then written with an empty
    // table.
    if (list.Cols() < kHtmlTextCol) return rows;
    for (int32_t number = 1; number <= list.DataRows(); ++number)
        rows.push_back({list.CellText(number, kHtmlTextCol), list.CellStyle(number, kHtmlTextCol).foreColor});
    return rows;
}

std::string swScriptHtmlPage(const std::vector<ScriptHtmlRow>& rows) {
    std::string page = "<HTML><HEAD><TITLE>" + txtGet(2625, 1) + "</TITLE>" + kHtmlCrLf;
    page += std::string("</HEAD>") + kHtmlCrLf;
    page += std::string("<BODY>") + kHtmlCrLf;
    page += std::string("<table width=100% border=0 cellspacing=1 cellpadding=1>") + kHtmlCrLf;
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::string& text = rows[r].text;
        size_t blanks = text.find_first_not_of(' ');
        // An empty or all-blank text has no first non-blank; taking its length instead keeps the
        // margin finite and lets substr below return an empty string.
        if (blanks == std::string::npos) blanks = text.size();
        page += kHtmlCrLf;
        page += "<tr><td valign=top width=30><b>" + std::to_string(r + 1) + "</b><td>";
        // The list indents by two blanks per level, so a line at level 2 has 4 leading blanks and
        // gets a left margin of 50.
        page += "<p style='color:" + htmlHexColour(rows[r].fore) +
                " ;margin-top:2; margin-bottom:2; margin-left:" + std::to_string(10 * blanks + 10) + "'>";
        page += htmlEscapeText(text.substr(blanks));
    }
    page += kHtmlCrLf;
    page += "</table></HTML>";
    return page;
}

QString swScriptHtmlPath() {
    // At 01:00:00.250 this is 3600250 / 100 = 36002, so the file is script36002.htm. Two exports
    // within the same tenth share a name.
    const int tenths = QTime::currentTime().msecsSinceStartOfDay() / 100;
    return suSessionTempFolder() + QStringLiteral("script") + QString::number(tenths) +
           QStringLiteral(".htm");
}

bool swExportScriptHtml(const GridStore& list) {
    const std::string page = swScriptHtmlPage(swScriptHtmlRows(list));
    const QString path = swScriptHtmlPath();
    std::string failure;
    if (!suWriteFileWhole(path, page, "Script as a web page", true, &failure)) {
        suMsgBox(failure, vbExclamation);
        return false;
    }
    // Once written, the page stays on disk even when it cannot be opened, so the message can give
    // its path for opening it by hand.
    if (uiOpenUrl(path)) return true;
    // The desktop could not open the page.
    suMsgBox(txtGet(2625, 2) + kHtmlCrLf + glPathText(path) + kHtmlCrLf + txtGet(2625, 3), vbExclamation);
    return false;
}
