// The parsers' text sources and the run from a parser's own source.
#include "parsesources.h"

#include <cstdint>

#include "actions/actionhooks.h"
#include "actions/dispatcher.h"
#include "actions/outsidehooks.h"
#include "actions/specialactions.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/sysservices.h"
#include "core/textcharset.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/filedialogs.h"
#include "parseengine.h"
#include "parsemail.h"
#include "records/textexpand.h"

namespace {

constexpr int16_t kSourceAskText = 3705;

void replaceAll(std::string& s, const std::string& find, const std::string& repl) {
    for (size_t at = s.find(find); at != std::string::npos; at = s.find(find, at + repl.size()))
        s.replace(at, find.size(), repl);
}

}  // namespace

std::string psNormBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\a') out += c;
    const std::string mark = "[*751*]";
    replaceAll(out, "\r\n", mark);
    replaceAll(out, "\n", mark);
    replaceAll(out, "\r", mark);
    replaceAll(out, mark, "\r\n");
    return out;
}

std::string psFileText(const std::string& bytes, const std::string& def) {
    const std::string named = ParGet(def, "charset");
    return codecReadStored(bytes, named.empty() ? sysCharsetName() : named);
}

std::string psFetchWeb(const std::string& address, bool useBrowser, const std::string& formData) {
    const auto& fetch = outsideHooks().fetchWeb;
    return fetch ? fetch(address, useBrowser, formData) : std::string();
}

std::string psFetchSource(const std::string& def, RecordRec& record, VarFrame& vars) {
    const auto type = static_cast<int16_t>(ParGetNum(def, "src_type"));
    std::string reference;
    if (ParGetNum(def, "src_ask") != 0) {
        if (type == 1) {
            reference = suInputBox(txtGet(kSourceAskText, 0), "");
            if (LastDialogCancel == "1") reference.clear();
        } else if (type == 2 || type == 3) {
            reference = suOpenFileDialog(txtGet(kSourceAskText, type), "", false, "");
            if (reference == "cancel") reference.clear();
        }
    } else {
        reference = toExpandText(ParGet(def, "src_url"), record, vars, true);
    }
    std::string text;
    if (!reference.empty()) {
        if (type == 1) {
            text = psFetchWeb(reference, false, "");
        } else if (type == 2) {
            ActionParams params{reference, "", "", ""};
            ActionHost* host = actionHooks().mainHost ? actionHooks().mainHost() : nullptr;
            text = psFileText(bbExecAction("readfile", params, record, host, vars, 0, 0), def);
        } else if (type == 3) {
            const auto& read = specialHooks().documentText;
            if (read) text = read(reference);
        }
    }
    // The mail folder asks for itself: the first mail's tagged text.
    if (type == 4) text = psImportOutlook(record, vars, def, true);
    return psNormBreaks(text);
}

bool psRun(VarFrame& vars, RecordRec& record, const std::string& def) {
    if (ParGetNum(def, "src_type") == 4) {
        psImportOutlook(record, vars, def, false);
        return false;
    }
    return psParseText(psFetchSource(def, record, vars), record, def, vars);
}
