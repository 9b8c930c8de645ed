// The query and export-template editor launchers.
#include "dialogs/editors.h"

#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/launchers.h"
#include "dialogs/pickers.h"
#include "dialogs/rights.h"
#include "dialogs/selectfield.h"
#include "dialogs/targets.h"
#include "persist/access.h"

namespace {
// Opens the query editor and the export-template editor once the mode or rights checks pass.
// Besides the return values, a cancel is reported in the Tag of CancelButt on the shared
// suSelectFieldForm, so read it before another chooser uses that form. This constant is the number
// of template groups offered, texts 3650/0 to 3650/4.
constexpr int16_t kTemplateGroups = 5;
}  // namespace

int32_t suOpenQueryEditor(int32_t queryId, bool pick, const std::string& caption, int32_t filterFormId) {
    if (!suHasRight(0)) return 0;
    if (!neIsAdmin(true)) return 0;
    QueryEditorRequest request;
    request.queryId = queryId;
    request.pick = pick;
    // The caller's caption counts only when picking; plain editing shows text 1201/0.
    request.caption = pick && !caption.empty() ? caption : txtGet(1201, 0);
    request.filterFormId = filterFormId;
    const QueryEditorAnswer answer = dialogTargets().queryEditor(request);
    suSelectFieldForm().CancelButt.Tag = answer.cancelTag;
    return answer.queryId;
}

int16_t suPickExportTemplateGroup() {
    std::string list;
    // Joins the group names with semicolons and puts none before the first.
    for (int16_t g = 0; g < kTemplateGroups; ++g) list += (g ? ";" : "") + txtGet(3650, g);
    return static_cast<int16_t>(ccVal(suPickFromSemicolonList(list, "", txtGet(3653, 0), "", true)));
}

void suOpenTextOutEditor(int16_t group, int16_t formIndex, int16_t templateIndex) {
    // Each round either ends or opens the editor again (a new template was
    // made, or the last one was deleted).
    for (;;) {
        if (!netLocalOnly()) return;
        if (!neIsAdmin(true)) return;
        // Asked in the first round only: the picked group replaces -1 and stays for later rounds.
        if (group == -1) {
            group = suPickExportTemplateGroup();
            if (suSelectFieldForm().CancelButt.Tag == "1") return;
        }
        const TextOutEditorRequest request{group, formIndex, templateIndex};
        if (dialogTargets().textOutEditor(request, false) == 0) {
            const int answer =
                suMsgBox(glMsgArg(txtGet(1752, 0), txtGet(3650, group)), vbYesNoCancel | vbQuestion);
            // The wizard runs only after Yes; No, Cancel or an unfinished wizard ends here. A
            // finished wizard starts a new round, which repeats the checks and asks the editor
            // again.
            if (answer != vbYes || !suShowWizard(8, "1", std::to_string(group))) return;
            continue;
        }
        if (dialogTargets().textOutEditor(request, true) != 0) return;
    }
}
