// Filling a preset with fields (see presetfill.h).
#include "export/presetfill.h"

#include <algorithm>

#include "core/textroutines.h"
#include "export/expander.h"
#include "records/formlookups.h"

namespace {

// Turns chosen form fields into the finished part texts of a new template. Element ids are first
// resolved to names and kinds; one pass over those fields then grows every placeholder's value
// side by side, and a last pass puts the values into copies of the preset's parts. Nothing is kept
// between calls.
constexpr const char* kCrLf = "\r\n";
constexpr int16_t kTextKind = 2;  // any kind but a picture: no picture tag

}  // namespace

std::vector<PresetField> toPresetFields(const FormRec& form, const std::vector<int32_t>& elementIds) {
    std::vector<PresetField> out;
    for (const int32_t id : elementIds) {
        const int16_t at = frElIndex(id, form);
        // With ids 5, 9, 7 and no element 9, only the field of 5 is returned; 7 is never looked
        // up.
        if (at < 0 || static_cast<size_t>(at) >= form.elements.size()) break;
        const ElementRec& e = form.elements[static_cast<size_t>(at)];
        out.push_back({e.name, e.kind});
    }
    return out;
}

PresetParts toFillPreset(const TextOutPreset& preset, int partCount, const std::vector<PresetField>& fields,
                         bool notHtml, const std::string& title, const std::string& mailAddress,
                         const std::string& charsetName) {
    std::string tdName, tdValue, trNameValue, comma, docNameValue, clipNameValue, mailBody, xml = "<RECORD ";
    std::string csvName, csvValue;
    bool first = true;
    for (const PresetField& f : fields) {
        const std::string n = f.name;
        const std::string r = toHtmlEscape("[" + n + "]", f.kind, notHtml);
        // The name becomes an XML attribute name below, so quotes, apostrophes and blanks go:
        // "Order No" gives OrderNo.
        std::string c = n;
        c.erase(std::remove_if(c.begin(), c.end(), [](char ch) { return ch == '"' || ch == '\'' || ch == ' '; }),
                c.end());
        tdName += "<td valign=top bgcolor=#F4F4F4><b>" + toHtmlEscape(n, kTextKind, true) + "</b></td>" + kCrLf;
        tdValue += "<td valign=top>" + r + "</td>" + kCrLf;
        trNameValue += "<tr><td valign=top><b>" + n + ":</b></td><td valign=top " +
                       (first ? std::string("bgcolor=#F4F4F4") : std::string()) + ">" + r + "</td></tr>" + kCrLf;
        // Separators go in before each field but the first, so no list ends in a comma.
        if (!first) {
            comma += ", ";
            csvName += ',';
            csvValue += ',';
        }
        comma += r;
        csvName += toCsvField(n);
        csvValue += r;
        docNameValue += "<b>" + n + "</b>: " + r + kCrLf;
        clipNameValue += n + " = " + r + kCrLf;
        mailBody += n + ": " + r + kCrLf;
        // Cuts the reference's last character, so that the suffix lands inside the bracket: [Order
        // No] becomes [Order No^text REPM"->'].
        const std::string open = r.empty() ? r : r.substr(0, r.size() - 1);
        xml += c + "=\"" + open + "^text REPM\"->']\" ";
        first = false;
    }
    // Without fields the element is still closed, as "<RECORD />".
    xml += "/>";
    const std::pair<const char*, std::string> table[] = {
        {"[title]", title},
        {"[td field name]", tdName},
        {"[td field value]", tdValue},
        {"[tr field name and value]", trNameValue},
        {"[field number]", std::to_string(fields.size())},
        {"[comma field value]", comma},
        {"[csv field name]", csvName},
        {"[csv field value]", csvValue},
        {"[doc field name and value]", docNameValue},
        {"[clip field name and value]", clipNameValue},
        {"[mail body]", mailBody},
        {"[mail address]", mailAddress},
        {"[xml]", xml},
        {"[encoding]", "encoding=\"" + charsetName + "\""},
    };
    PresetParts out;
    // Keeps the index inside both part arrays: a count of -1 fills no part, one above
    // kTemplateParts fills kTemplateParts.
    const int parts = std::clamp(partCount, 0, kTemplateParts);
    for (int p = 0; p < parts; ++p) {
        std::string text = preset.parts[static_cast<size_t>(p)];
        // Both flags are read before the replacing, which removes the placeholders; a title that
        // contains "[xml]" therefore does not set usesXml.
        if (text.find("[xml]") != std::string::npos) out.usesXml = true;
        if (text.find("[csv field value]") != std::string::npos) out.usesCsv = true;
        // Row order matters: each replacement also searches the text that earlier rows inserted.
        for (const auto& [placeholder, value] : table) glReplace(text, placeholder, value);
        out.parts[static_cast<size_t>(p)] = std::move(text);
    }
    return out;
}
