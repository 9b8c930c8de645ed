// Variable-name lists.
#include "varnames.h"

#include <algorithm>
#include <cmath>

#include "actionline.h"
#include "codepages.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "persist/lookups.h"
#include "persist/model.h"

namespace {

// Edits the two name lists in Head as text and fills NameList tables from them, from script lines
// and from a user function's properties. Searching and removing frame both list and name with line
// breaks, so they rely on the lists holding trimmed lower-case names. Moving a name takes it out
// of one list before it is added to the other, which keeps it from being global and static at
// once. bbCollectScriptVarNames consults the same lists to tell locals apart, so its result
// depends on what Head holds at that moment.
const std::string kCrLf = "\r\n";

std::string normal(const std::string& name) {
    return txtTrimBlanks(cp::toLower(codecCodePage(), name));
}

void load(const std::string& text, NameList& part) {
    part.names.clear();
    part.count = 0;
    if (text.empty()) return;
    size_t start = 0;
    for (;;) {
        const size_t br = text.find(kCrLf, start);
        // Lines are taken over as they stand, neither normalised nor checked for repeats. A text
        // that ends in a line break gives a last, empty name.
        part.names.push_back(text.substr(start, br == std::string::npos ? std::string::npos : br - start));
        if (br == std::string::npos) break;
        start = br + 2;
    }
    part.count = static_cast<int32_t>(part.names.size());
}

bool inList(const std::string& list, const std::string& name) {
    return (kCrLf + list + kCrLf).find(kCrLf + normal(name) + kCrLf) != std::string::npos;
}

void removeFrom(std::string& list, const std::string& name) {
    std::string s = kCrLf + list + kCrLf;
    glReplace(s, kCrLf + normal(name) + kCrLf, kCrLf);
    // Takes the frame off again. Removing "a" from "a" leaves one line break, so the list becomes
    // ""; removing it from "a", "b" leaves "b" between two breaks, five characters, of which
    // substr keeps the middle one.
    list = s.size() <= 4 ? std::string() : s.substr(2, s.size() - 4);
}

bool make(std::string& into, std::string& from, const std::string& name) {
    const std::string n = normal(name);
    // The removal comes before the checks and stands even when false is returned, for instance
    // when the name is already in the target list.
    removeFrom(from, n);
    if (n.empty() || n == "cancel" || inList(into, n)) return false;
    if (!into.empty()) into += kCrLf;
    into += n;
    return true;
}

}  // namespace

// Only the counts change and the strings stay in the vectors, so readers must go by count and not
// by names.size().
void bbClearVarNameLists(VarNameLists& lists) {
    lists.global.count = 0;
    lists.local.count = 0;
    lists.userFunction.count = 0;
}

void bbLoadGlobalVarNames(NameList& part) {
    load(Head.vars, part);
}

void bbLoadStaticVarNames(NameList& part) {
    load(Head.staticVars, part);
}

void bbNameListAdd(NameList& list, const std::string& name) {
    const std::string n = normal(name);
    if (n.empty()) return;
    // Cuts off strings left behind when only count was reset. Otherwise an old name would pass for
    // a duplicate and the new one would not be added.
    list.names.resize(static_cast<size_t>(std::max(list.count, 0)));
    if (std::find(list.names.begin(), list.names.end(), n) != list.names.end()) return;
    list.names.push_back(n);
    list.count = static_cast<int32_t>(list.names.size());
}

bool bbIsGlobalVarName(const std::string& name) {
    return inList(Head.vars, name);
}

bool bbIsStaticVarName(const std::string& name) {
    return inList(Head.staticVars, name);
}

bool bbMakeGlobalVarName(const std::string& name) {
    return make(Head.vars, Head.staticVars, name);
}

bool bbMakeStaticVarName(const std::string& name) {
    return make(Head.staticVars, Head.vars, name);
}

void bbRemoveGlobalVarName(const std::string& name) {
    removeFrom(Head.vars, name);
}

void bbRemoveStaticVarName(const std::string& name) {
    removeFrom(Head.staticVars, name);
}

void bbCollectScriptVarNames(const ScriptLines& lines, int32_t count, NameList& local) {
    local.names.clear();
    local.count = 0;
    const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), lines.size());
    for (size_t i = 0; i < n; ++i) {
        // Lines of other types are skipped whole, their "varname" property included.
        if (lines[i].type != stAction) continue;
        std::string key;
        ActionParams p;
        bbParseActionLine(lines[i].text, key, p);
        if (key.starts_with("var_") && !bbIsGlobalVarName(p[0]) && !bbIsStaticVarName(p[0]))
            bbNameListAdd(local, p[0]);
        // Unlike the "var_" names above, this one is added without asking whether it is declared
        // global or static.
        const std::string varname = ParGet(lines[i].props, "varname");
        if (!varname.empty()) bbNameListAdd(local, varname);
    }
}

void bbCollectUserFunctionVarNames(NameList& part, int32_t id, const std::string& predefined) {
    part.names.clear();
    part.count = 0;
    const int16_t f = suUserFunctionIndex(id);
    if (f >= 0 && static_cast<size_t>(f) < UserFunctionList.items.size()) {
        const std::string& props = UserFunctionList.items[static_cast<size_t>(f)].props;
        if (ccVal(ParGet(props, "retval")) == 1) bbNameListAdd(part, "result");
        const double parn = std::nearbyint(ccVal(ParGet(props, "parn")));
        // The loop stops at 1000 names however large "parn" is. A function id that is not found
        // skips this block, leaving just the predefined names.
        for (int32_t k = 0; k < std::min(parn, 1000.0); ++k)
            bbNameListAdd(part, ParGet(props, "parname" + std::to_string(k)));
    }
    size_t start = 0;
    while (start < predefined.size()) {
        const size_t blank = predefined.find(' ', start);
        const size_t end = blank == std::string::npos ? predefined.size() : blank;
        // Two blanks in a row give an empty piece, which is passed over here.
        if (end > start) bbNameListAdd(part, predefined.substr(start, end - start));
        start = end + 1;
    }
}
