// The preset list routines.
#include "import/presets.h"

#include "core/partext.h"
#include "core/services.h"
#include "core/sysservices.h"
#include "core/textable.h"
#include "dialogs/dlgutil.h"
#include "dialogs/listdlg.h"
#include "persist/lookups.h"
#include "persist/model.h"

namespace {

// Keeps presets as packed key texts in the first Head.presetCount places of Head.presets.
// iePresetText builds such a text and iePresetAppend puts one behind the last. Choosing and
// deleting both let presetItems filter the list by direction, show the result in a dialog and read
// the preset's id back from the returned key.
std::string flag(bool on) { return on ? "1" : "0"; }

// The list items of the presets of one direction, in list order.
int32_t presetItems(bool isImport, std::vector<std::string>& texts, std::vector<std::string>& keys,
                    std::vector<std::string>& icons) {
    // The three lists run in parallel: place i in each describes the same preset.
    texts.clear();
    keys.clear();
    icons.clear();
    for (int32_t i = 0; i < Head.presetCount; ++i) {
        const std::string& p = Head.presets[static_cast<size_t>(i)];
        // Skipped presets make list places differ from places in Head.presets, so callers must go
        // by the id in the key, not by position.
        if (sysTextToBool(ParGet(p, "isimport")) != isImport) continue;
        texts.push_back(ParGet(p, "name"));
        keys.push_back("ffff" + std::to_string(ParGetNum(p, "id")));
        icons.push_back("dbnext");
    }
    return static_cast<int32_t>(texts.size());
}

}  // namespace

std::string iePresetText(const ImportPreset& preset) {
    std::string s;
    ParSet(s, "isimport", sysBoolToText(preset.isImport ? -1 : 0));
    ParSet(s, "id", std::to_string(preset.id));
    ParSet(s, "name", preset.name);
    ParSet(s, "file", preset.file);
    ParSet(s, "table", preset.table);
    ParSet(s, "root", preset.root);
    ParSet(s, "form", std::to_string(preset.formId));
    ParSet(s, "clear", flag(preset.clear));
    ParSet(s, "no_complete_msg", flag(preset.noCompleteMsg));
    ParSet(s, "use_script", flag(preset.useScript));
    ParSet(s, "script", preset.script);
    // The count tells a reader how many numbered keys follow: a map of 5, 0, 9 writes 3, then
    // from_to_id0 to from_to_id2.
    ParSet(s, "from_to_idn", std::to_string(preset.map.size()));
    for (size_t i = 0; i < preset.map.size(); ++i)
        ParSet(s, "from_to_id" + std::to_string(i), std::to_string(preset.map[i]));
    return s;
}

int32_t iePresetChoose(bool isImport, int32_t defaultId) {
    std::vector<std::string> texts, keys, icons;
    const int32_t n = presetItems(isImport, texts, keys, icons);
    if (n == 0) {
        suMsgBox(txtGet(354, 1), vbExclamation);
        return defaultId;
    }
    const std::string key =
        suSelectFromList(texts, keys, icons, n, false, "ffff" + std::to_string(defaultId), txtGet(354, 0), "");
    // A key of four characters or fewer has no id behind "ffff", so nothing was chosen.
    if (key.size() <= 4) return defaultId;
    return suKeyNumber(key);
}

void iePresetDelete(bool isImport) {
    std::vector<std::string> texts, keys, icons;
    const int32_t n = presetItems(isImport, texts, keys, icons);
    if (n == 0) {
        suMsgBox(txtGet(354, 1), vbExclamation);
        return;
    }
    // A check list: every text starts with Chr(8) and its state digit.
    for (std::string& t : texts) t = std::string("\b0") + t;
    const std::string answer = suSelectFromList(texts, keys, icons, n, true, "", txtGet(354, 2), txtGet(354, 3));
    if (answer.empty()) return;
    size_t start = 0;
    // The answer holds keys parted by CR LF. In "ffff3", CR LF, "ffff7" the first key ends at 5
    // and the next search starts at 7; empty parts are skipped.
    while (start <= answer.size()) {
        size_t end = answer.find("\r\n", start);
        const std::string key = answer.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!key.empty()) {
            // Looked up afresh for each key, because an earlier deletion may have moved the later
            // presets down.
            const int32_t pos = iePresetById(suKeyNumber(key));
            if (pos >= 0) {
                // Closes the gap so the used places stay contiguous. With 4 presets and pos 1,
                // places 2 and 3 move to 1 and 2, place 3 is cleared and the count becomes 3.
                for (int32_t i = pos; i + 1 < Head.presetCount; ++i)
                    Head.presets[static_cast<size_t>(i)] = Head.presets[static_cast<size_t>(i) + 1];
                Head.presets[static_cast<size_t>(Head.presetCount) - 1].clear();
                --Head.presetCount;
            }
        }
        if (end == std::string::npos) break;
        start = end + 2;
    }
}

bool iePresetAppend(const std::string& text) {
    if (Head.presetCount >= kPresetSlots) return false;
    // The vector may hold fewer places than the limit, so it is grown before the count is used as
    // an index.
    if (Head.presets.size() < static_cast<size_t>(kPresetSlots)) Head.presets.resize(kPresetSlots);
    Head.presets[static_cast<size_t>(Head.presetCount)] = text;
    ++Head.presetCount;
    return true;
}
