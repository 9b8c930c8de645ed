// Action lines: parsing, building, the plain describer and the runners.
#include "actionline.h"

#include "actionhooks.h"
#include "catalog.h"

namespace {

// Turns the one-string form of an action into a key and parameters and back, and passes it on to
// be described or run. The plain describer and both line runners start with the parser; the
// runners then hand the parts to bbExecAction. Registered descriptions and whole scripts go
// through the replaceable routines of actionHooks() instead.
constexpr char kLineSep = '\x08';

}  // namespace

bool bbParseActionLine(const std::string& line, std::string& key, ActionParams& params) {
    // Emptied before any test, since bbRunActionLineWithVars ignores a false return and passes on
    // whatever stands here.
    key.clear();
    params = ActionParams{};
    // The literal is in two parts because A and C are hex digits and would otherwise be read as
    // part of the \x08 escape.
    if (line.size() <= 5 || line.compare(0, 4, "\x08" "ACT") != 0) return false;
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t sep = line.find(kLineSep, start);
        fields.push_back(line.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
        if (sep == std::string::npos) break;
        start = sep + 1;
    }
    if (fields.size() < 2) return false;
    // The line starts with the separator, so fields[0] is empty and fields[1] is "ACT" plus the
    // key.
    key = fields[1].substr(3);
    // Fields past p3 (a parameter that held Chr(8), or an unused p4) are
    // joined back into p3 so that nothing is lost.
    for (size_t i = 2; i < fields.size(); ++i) {
        // With a, b, c, d, e after the key, i = 6 gives j = 3, and p3 becomes d, Chr(8), e.
        const size_t j = std::min<size_t>(i - 2, 3);
        if (i - 2 > 3) params[j] += kLineSep;
        params[j] += fields[i];
    }
    // Other values of p1 stay as they are, so a line already converted passes through unchanged.
    if (key == "moverec") {
        if (params[1] == "cur")
            params[1] = "1";
        else if (params[1] == "sel" || params[1].empty())
            params[1] = "3";
    }
    return true;
}

std::string bbBuildActionLine(const std::string& key, const ActionParams& params) {
    std::string line = std::string(1, kLineSep) + "ACT" + key;
    for (const std::string& p : params) {
        line += kLineSep;
        line += p;
    }
    return line;
}

std::string bbPlainDescribeActionLine(const std::string& line) {
    std::string key;
    ActionParams p;
    if (!bbParseActionLine(line, key, p)) return {};
    const int32_t index = bbFindAction(key);
    std::string name = key;
    if (index >= 0) {
        const std::string& full = ActionCatalog[static_cast<size_t>(index)].name;
        // Drops the five-character prefix of the catalog's name; a name of five characters or
        // fewer is kept whole.
        name = full.size() > 5 ? full.substr(5) : full;
    }
    // A whole script is named by its length, not its text.
    if (key == "script") return name + " (" + std::to_string(line.size()) + ")";
    std::string out = name + " (";
    for (size_t k = 0; k < p.size(); ++k) {
        if (k > 0) out += ", ";
        out += "\"" + p[k] + "\"";
    }
    return out + ")";
}

std::string bbDescribeActionLine(const std::string& line, bool codeForm) {
    return actionHooks().describeActionLine(line, codeForm);
}

std::string bbRunActionLineWithVars(const std::string& line, RecordRec& record, ActionHost* host,
                                    VarFrame& vars, int16_t breakpoint, int16_t scriptLine) {
    std::string key;
    ActionParams params;
    bbParseActionLine(line, key, params);
    return bbExecAction(key, params, record, host, vars, breakpoint, scriptLine);
}

std::string bbRunActionLine(const std::string& line, RecordRec& record, ActionHost* host, int16_t scriptLine) {
    // The frame lasts for this call only, so variables the action sets in it are gone on return.
    VarFrame fresh;
    return bbRunActionLineWithVars(line, record, host, fresh, 0, scriptLine);
}

void bbRunScriptText(const std::string& script, RecordRec& record, ActionHost* host, VarFrame& vars) {
    actionHooks().runScriptText(script, record, host, vars);
}
