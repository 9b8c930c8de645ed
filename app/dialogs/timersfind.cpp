// The timers and find dialog launchers.
#include "dialogs/timersfind.h"

#include "core/textable.h"
#include "dialogs/rights.h"
#include "dialogs/targets.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "records/folderops.h"

namespace {
constexpr int32_t kMainFolder = 3;
constexpr int32_t kFindWidening = 15;
constexpr int32_t kReplaceRight = 47;
}  // namespace

// The scan stops at the smaller of the stored count and the real size, so a count of 5 with 3
// items reads only 3. With duplicate ids the first position wins.
int16_t suTimerIndex(int32_t id) {
    const int32_t n = std::min<int32_t>(TimerList.count, static_cast<int32_t>(TimerList.items.size()));
    for (int32_t i = 0; i < n; ++i)
        if (TimerList.items[static_cast<size_t>(i)].id == id) return static_cast<int16_t>(i);
    return -1;
}

// Forms start at index 1; entry 0 is never counted. An empty table gives a limit of -1, so the
// loop does not run.
int16_t suCountListedForms() {
    int16_t count = 0;
    const int32_t forms = std::min<int32_t>(Head.formCount, static_cast<int32_t>(FormsTable.size()) - 1);
    for (int32_t f = 1; f <= forms; ++f)
        if (FormsTable[static_cast<size_t>(f)].hidden == 0) ++count;
    return count;
}

// The refresh comes after the dialog only because showTimers blocks until it is closed.
void suShowTimers() {
    dialogTargets().showTimers();
    dialogTargets().updateStatusLabels();
}

void suOpenFind(int32_t folderId, const std::string& searchText) {
    FindRequest request;
    request.replaceAllowed = suHasRight(kReplaceRight);
    request.folderId = neIsFolderId(folderId) ? folderId : kMainFolder;
    request.folderCaption = adShownFolderPath(request.folderId);
    // An empty search text is not the same as "[skip]": it leaves keepText false.
    request.keepText = searchText == "[skip]";
    if (!request.keepText) request.searchText = searchText;
    // formTexts and formIds run in parallel, so each entry must be pushed to both. This leading
    // entry has id 0, which is why a size of 2 below means exactly one listed form.
    request.formTexts.push_back(txtGet(460, 0));
    request.formIds.push_back(0);
    const int32_t forms = std::min<int32_t>(Head.formCount, static_cast<int32_t>(FormsTable.size()) - 1);
    for (int32_t f = 1; f <= forms; ++f) {
        const FormRec& form = FormsTable[static_cast<size_t>(f)];
        if (form.hidden != 0) continue;
        request.formTexts.push_back(form.name);
        request.formIds.push_back(form.id);
    }
    // One listed form is preselected; otherwise (none too) the first entry.
    request.selected = request.formIds.size() == 2 ? 1 : 0;
    request.widenTwips = kFindWidening;
    dialogTargets().showFind(request);
}
