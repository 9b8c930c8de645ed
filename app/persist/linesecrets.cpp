// Clear secrets of stored action lines (see linesecrets.h).
#include "linesecrets.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/partext.h"
#include "folders.h"
#include "lookups.h"
#include "model.h"
#include "walks.h"

namespace {

// The start of a stored "script" action line: Chr(8) ("\b"), "ACT" and
// the key.
constexpr std::string_view kScriptLine = "\bACTscript";

// Whether text may hold a line with a clear secret: an FTP action's key,
// or a script (whose lines are stored encoded, so their keys do not show);
// any other text is not taken apart.
bool mayHoldSecret(const std::string& text) {
    return text.find("ftp_") != std::string::npos || text.find(kScriptLine) != std::string::npos;
}

bool moveLine(std::string& line) {
    const auto& move = lineSecretHooks().moveActionLine;
    if (!move || !mayHoldSecret(line)) return false;
    return move(line);
}

// Every value of a property string that is an action line; the number of
// values changed. Of a repeated name only the first pair is read, so only
// that one is visited.
int32_t moveInProps(std::string& props) {
    if (!mayHoldSecret(props)) return 0;
    std::vector<std::string> names, values;
    const int n = ParParse(props, names, values);
    std::vector<std::string> seen;
    int32_t moved = 0;
    for (int i = 0; i < n; ++i) {
        const std::string& name = names[static_cast<size_t>(i)];
        if (name.empty() || std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        seen.push_back(name);
        std::string value = values[static_cast<size_t>(i)];
        if (!moveLine(value)) continue;
        ParSet(props, name, value);
        ++moved;
    }
    return moved;
}

// Whether a value of the property string still holds a clear secret.
bool propsHoldSecret(const std::string& props) {
    const auto& holds = lineSecretHooks().holdsSecret;
    if (!holds || !mayHoldSecret(props)) return false;
    std::vector<std::string> names, values;
    const int n = ParParse(props, names, values);
    for (int i = 0; i < n; ++i)
        if (mayHoldSecret(values[static_cast<size_t>(i)]) && holds(values[static_cast<size_t>(i)]))
            return true;
    return false;
}

template <typename T>
size_t usedCount(int32_t count, const std::vector<T>& items) {
    return std::min(static_cast<size_t>(std::max<int32_t>(count, 0)), items.size());
}

// The entries and the spare text after them: each is written back.
int32_t moveInTextList(TextList& list) {
    int32_t moved = 0;
    const size_t stored =
        std::min(static_cast<size_t>(std::max<int16_t>(list.count, 0)) + 1, list.texts.size());
    for (size_t i = 0; i < stored; ++i) moved += moveInProps(list.texts[i]);
    return moved;
}

}  // namespace

LineSecretHooks& lineSecretHooks() {
    static LineSecretHooks hooks;
    return hooks;
}

void lineSecretHooksReset() {
    lineSecretHooks() = LineSecretHooks{};
}

int32_t neMoveFormsLineSecrets() {
    int32_t moved = 0;
    const size_t forms =
        std::min(static_cast<size_t>(std::max<int32_t>(Head.formCount, 0)) + 1, FormsTable.size());
    for (size_t slot = 1; slot < forms; ++slot) {
        FormRec& form = FormsTable[slot];
        moved += moveInProps(form.props);
        for (size_t s = 0; s < usedCount(form.sheetCount, form.sheets); ++s)
            moved += moveInProps(form.sheets[s].props);
        for (size_t e = 0; e < usedCount(form.elementCount, form.elements); ++e)
            moved += moveInProps(form.elements[e].props);
        for (size_t t = 0; t < usedCount(form.templateCount, form.templates); ++t)
            moved += moveInProps(form.templates[t].settings);
    }
    moved += moveInTextList(TableSheetList);
    moved += moveInTextList(ParserList);
    return moved;
}

int32_t neMoveHeadLineSecrets() {
    int32_t moved = moveInProps(Head.props);
    for (size_t q = 0; q < usedCount(Head.queryCount, Head.queries); ++q)
        moved += moveInProps(Head.queries[q].props);
    for (size_t p = 0; p < usedCount(Head.presetCount, Head.presets); ++p)
        moved += moveInProps(Head.presets[p]);
    ToolbarRec& bar = Head.toolbar;
    const size_t buttons =
        std::min<size_t>(static_cast<size_t>(std::max<int16_t>(bar.count, 0)), bar.buttons.size());
    for (size_t b = 0; b < buttons; ++b) moved += moveLine(bar.buttons[b].action) ? 1 : 0;
    for (size_t t = 0; t < usedCount(TimerList.count, TimerList.items); ++t)
        moved += moveLine(TimerList.items[t].action) ? 1 : 0;
    for (size_t u = 0; u < usedCount(UserFunctionList.count, UserFunctionList.items); ++u)
        moved += moveLine(UserFunctionList.items[u].action) ? 1 : 0;
    return moved;
}

int32_t neMoveFolderLineSecrets() {
    if (ParGet(Head.props, kFolderSecretsMovedKey) == "1") return 0;
    // Without the main folder (a database still being made) there is
    // nothing to walk yet.
    const int32_t rootType = neGetElType(kMainFolderId);
    if (rootType != kTypeFolder && rootType != kTypeFolderOld) return 0;
    int32_t moved = 0;
    bool left = false;  // a folder line still holds a clear secret
    FolderWalker walker;
    glNextFolderWalk(walker, kMainFolderId);
    for (;;) {
        if (walker.folder.id <= 0) break;
        FolderRec copy = walker.folder;
        if (const int32_t n = moveInProps(copy.props); n > 0) {
            neSaveFolder(copy.id, copy, false);
            moved += n;
        }
        left = left || propsHoldSecret(copy.props);
        glNextFolderWalk(walker, 0);
    }
    if (!left) ParSet(Head.props, kFolderSecretsMovedKey, "1");
    return moved;
}
