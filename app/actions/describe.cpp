// Descriptions of action lines.
#include "describe.h"

#include <array>
#include <cmath>
#include <utility>

#include "actionline.h"
#include "catalog.h"
#include "core/ccmath.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "records/paramtexts.h"

namespace {

// Turns a stored action line into readable text. The line is parsed into a key and parameters, the
// key finds its catalog entry, and each parameter becomes display text according to the kind the
// entry gives it. The key then picks a special form, mostly an assignment such as "x = ...", or
// falls through to the general "name (a, b)" form. User function calls are written by one shared
// routine, whether the function is the action itself or one of its parameters.
constexpr int16_t kParUserFunction = 152;

std::string inQuotes(const std::string& s) {
    return "\"" + s + "\"";
}

// "(" + each text in double quotes, ", "-separated + ")".
std::string listOf(std::initializer_list<std::string> items) {
    std::string out = "(";
    bool first = true;
    for (const std::string& s : items) {
        if (!first) out += ", ";
        out += inQuotes(s);
        first = false;
    }
    return out + ")";
}

// Gives "" for an index outside the parameters, so a function that declares more arguments than an
// action line carries can still be described.
std::string param(const ActionParams& p, int32_t k) {
    return k >= 0 && k < static_cast<int32_t>(p.size()) ? p[static_cast<size_t>(k)] : std::string();
}

int32_t wholeNumber(const std::string& text) {
    return static_cast<int32_t>(std::nearbyint(ccSafeLong(ccVal(text))));
}

}  // namespace

// An unknown key gives 0, the same answer as the first entry, so a caller cannot tell the two
// apart by the result. Of duplicate keys the first one wins.
int16_t bbActionIndex(const std::string& key) {
    for (size_t i = 0; i < ActionCatalog.size(); ++i)
        if (ActionCatalog[i].key == key) return static_cast<int16_t>(i);
    return 0;
}

std::string bbCategoryIcon(const std::string& displayName) {
    static const std::array<std::pair<const char*, const char*>, 18> icons{{
        {"FLD", "act_field"}, {"FLS", "act_field_set"}, {"FOL", "rooticon"}, {"COM", "dbnext"},
        {"REC", "rec"},       {"DES", "design"},        {"SOF", "act_soft"}, {"NAV", "act_nav"},
        {"FST", "fst"},       {"DBS", "act_dbs"},       {"NET", "act_net"},  {"DBI", "act_dbi"},
        {"DBO", "act_dbo"},   {"DBX", "act_dbx"},       {"FOR", "cycle"},    {"VAR", "var"},
        {"SCR", "act2"},      {"ATT", "att"},
    }};
    // Only the first three characters count, and their case matters: "FLD: x" gives "act_field",
    // "fld: x" gives "". A shorter name is compared whole.
    const std::string code = displayName.substr(0, 3);
    for (const auto& [c, icon] : icons)
        if (code == c) return icon;
    return {};
}

std::string bbVarRef(const std::string& name) {
    return "[$" + name + "]";
}

std::string bbDescribeUserFunctionCall(int16_t f, int16_t firstArg, const ActionParams& p) {
    if (f < 0 || f >= UserFunctionList.count || static_cast<size_t>(f) >= UserFunctionList.items.size())
        return "Unknown User Function";
    const UserFunctionRec& fn = UserFunctionList.items[static_cast<size_t>(f)];
    // The function's own "parn" property sets how many arguments are shown. With parn 2 and
    // firstArg 1 these are p[1] and p[2]; with 0 or less the text ends in empty brackets.
    const int32_t n = wholeNumber(ParGet(fn.props, "parn"));
    std::string out = fn.name + " (";
    for (int32_t j = 0; j < n; ++j) {
        if (j > 0) out += ", ";
        out += inQuotes(param(p, firstArg + j));
    }
    return out + ")";
}

std::string bbDescribeActionLineText(const std::string& line) {
    std::string key;
    ActionParams p;
    // The result is not tested: a text that is no action line leaves an empty key and goes on to
    // the catalog lookup like an unknown one.
    bbParseActionLine(line, key, p);
    if (key == "script") {
        std::string text = txtGet(1793, 1);
        // The size is that of the whole line in bytes, key included.
        glReplace(text, "[*]", std::to_string(line.size()));
        return text;
    }
    // With an empty catalog there is no first entry to borrow: an empty one.
    static const ActionDef none;
    const int16_t index = bbActionIndex(key);
    const ActionDef& def = ActionCatalog.empty() ? none : ActionCatalog[static_cast<size_t>(index)];
    // Drops the five leading characters of the catalog name: "FLD: Set" becomes "Set". A name of
    // five characters or fewer leaves nothing.
    const std::string name = def.name.size() > 5 ? def.name.substr(5) : std::string();
    std::array<std::string, 4> d;
    // A blank parameter shows the catalog's description of it as a placeholder.
    for (size_t k = 0; k < 4; ++k)
        d[k] = txtTrimBlanks(p[k]).empty() ? def.paramDescription[k] : tfParamValueText(def.paramKind[k], p[k]);
    const std::string& k0 = def.key;
    auto T = [](int16_t n, int16_t l) { return txtGet(n, l); };

    if (k0 == "var_math" || k0 == "var_str") {
        // The form is tested on the raw p[1], because d[1] already holds display text.
        if (neFormExists(wholeNumber(p[1]))) return d[0] + " = " + d[2] + " (" + T(1793, 0) + " " + d[1] + ")";
        return d[0] + " = " + d[2];
    }
    if (k0 == "var_mathn" || k0 == "var_strn") return d[0] + " = " + d[1];
    if (k0 == "var_user") return d[0] + " = " + T(1793, 2) + listOf({d[1], d[2]});
    if (k0 == "var_list") return d[0] + " = " + T(1793, 3) + listOf({d[1], d[2], d[3]});
    if (k0 == "var_date") return d[0] + " = " + T(1793, 4) + listOf({d[1], d[2], d[3]});
    if (k0 == "var_root") return d[0] + " = " + T(1794, 4) + listOf({d[1]});
    if (k0 == "var_form") return "[$" + d[0] + "...] = " + T(1793, 5) + "(" + d[1] + ")";
    if (k0 == "var_query") return d[0] + " = " + T(1794, 0) + listOf({d[1]});
    if (k0 == "var_mmr") return d[0] + " = " + T(1794, 1) + listOf({d[1], d[2]});
    if (k0 == "var_rset_filter" || k0 == "var_rset_sort") return d[0] + " = " + T(1794, 2) + listOf({d[1], d[2]});
    if (k0 == "var_rset_input" || k0 == "var_rset_inputx")
        return d[0] + " = " + T(1794, 5) + listOf({d[1], d[2]});
    if (k0 == "var_input_rset") return d[0] + " = " + T(1794, 3) + listOf({d[1], d[3]});
    if (k0 == "var_rset_bool") {
        // At most three characters are kept, then trimmed and put in capitals: "or x" gives "OR".
        // The cast to unsigned char is needed because toupper is undefined for negative values.
        std::string word = txtTrimBlanks(p[1].substr(0, 3));
        for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return d[0] + " = " + d[2] + " " + word + " " + d[3];
    }
    if (k0 == "var_rset_standart") return d[0] + " = " + d[2] + " (" + d[1] + ")";
    if (k0 == "var_openfile") return d[0] + " = " + T(1794, 6) + listOf({d[1], d[2]});
    if (k0 == "ufunction") return bbDescribeUserFunctionCall(suUserFunctionIndex(wholeNumber(p[0])), 1, p);
    if (k0 == "textformula" || k0 == "formula") {
        std::string target = d[0];
        glReplace(target, ": ", ": [");
        const std::string value = k0 == "textformula" ? inQuotes(d[1]) : d[1];
        return target.find('[') != std::string::npos ? target + "] = " + value : "??? = " + value;
    }
    std::string out = name + " (";
    for (int16_t k = 0; k < 4; ++k) {
        if (def.paramCaption[static_cast<size_t>(k)].empty()) continue;
        if (k > 0) out += ", ";
        // The parameters after the function are its arguments, so the loop ends here; going on
        // would list them twice. A function in p[1] takes its arguments from p[2] on.
        if (def.paramKind[static_cast<size_t>(k)] == kParUserFunction) {
            out += bbDescribeUserFunctionCall(suUserFunctionIndex(wholeNumber(p[static_cast<size_t>(k)])),
                                              static_cast<int16_t>(k + 1), p);
            break;
        }
        out += d[static_cast<size_t>(k)];
    }
    return out + ")";
}
