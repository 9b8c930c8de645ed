// Sort texts and sort-key records.
#include "sortkeys.h"

#include <vector>

#include "core/partext.h"
#include "core/vbnum.h"
#include "model.h"

namespace {

// Converts sort settings between text and SortSpec, and adds a sort entry to a property text that
// lacks one. A bare number is read as a form whose title element, looked up in FormsTable, becomes
// the single key; other text is split at semicolons. Writing lists the keys of the record, so "12"
// with title element 305 comes back as "12;305".
int32_t titleElementOf(int32_t formId) {
    for (int32_t i = 1; i <= Head.formCount && static_cast<size_t>(i) < FormsTable.size(); ++i)
        if (FormsTable[static_cast<size_t>(i)].id == formId) return FormsTable[static_cast<size_t>(i)].titleElementId;
    return 0;
}

}  // namespace

SortSpec neSortSpecFromText(std::string_view text) {
    SortSpec s;
    const double whole = vbVal(text);
    // Turning the number back into text accepts only its plain spelling: "12" matches, "12;305"
    // does not.
    if (!text.empty() && vbCStr(whole) == text) {
        s.formId = vbCLng(whole);
        s.keyCount = 1;
        s.fieldIds[0] = titleElementOf(s.formId);
        return s;
    }
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t semi = text.find(';', start);
        // The part is added before the end test, so even an empty text yields one part and
        // parts[0] exists.
        parts.push_back(text.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start));
        if (semi == std::string_view::npos) break;
        start = semi + 1;
    }
    s.formId = vbCLng(ccVal(parts[0], -1));
    // "12;305;307z" gives form 12, fields 305 and 307, and descending values 0 and -1.
    for (size_t i = 1; i < parts.size() && s.keyCount < kSortKeySlots; ++i) {
        const std::string_view p = parts[i];
        s.fieldIds[static_cast<size_t>(s.keyCount)] = vbCLng(ccVal(p, -1));
        s.descending[static_cast<size_t>(s.keyCount)] =
            (p.find('z') != std::string_view::npos || p.find('Z') != std::string_view::npos) ? -1 : 0;
        ++s.keyCount;
    }
    return s;
}

std::string neSortSpecToText(const SortSpec& spec) {
    std::string out = std::to_string(spec.formId);
    // The second limit keeps the index inside the arrays if keyCount is larger than the slots.
    for (int i = 0; i < spec.keyCount && i < kSortKeySlots; ++i) {
        out += ";" + std::to_string(spec.fieldIds[static_cast<size_t>(i)]);
        if (spec.descending[static_cast<size_t>(i)] != 0) out += "z";
    }
    return out;
}

void neSortKeyOption(std::string& props, std::string_view key, int32_t formId, int32_t fieldId,
                     bool descending) {
    ParGet(props, key);
    if (ParFound) return;
    ParSet(props, key, std::to_string(formId) + ";" + std::to_string(fieldId) + (descending ? "z" : ""));
}

void neSortKeyOption(std::string& props, std::string_view key, int32_t formId, int32_t fieldId,
                     std::string_view descending) {
    neSortKeyOption(props, key, formId, fieldId, descending == "1" || descending == "True");
}
