// The registration of the formula editor (codeinstall.h).
#include "designer/codeinstall.h"

#include "core/textable.h"
#include "designer/codeform.h"
#include "designer/tfhooks.h"
#include "dialogs/targets.h"

// Fills the shared dialog targets, and one text-formula hook, with lambdas through which the
// editor is reached. An edit runs to its answer first; then the form's results are copied to
// CodeEditorPublic, the error text reduced to a flag. Place and visibility are read from the form
// at each call, and only while it is loaded.
void codeInstallEditor() {
    DialogTargets& t = dialogTargets();
    t.codeEditor = [](const CodeEditorRequest& request) {
        const EditorAnswer answer = codeEditFormula(request);
        const CodeForm& form = codeForm();
        CodeEditorPublic.preCompiledSS = form.preCompiledSS;
        CodeEditorPublic.preCompileErrSS = form.preCompileErrSS;
        CodeEditorPublic.ConvertCodeErr = !form.ConvertCodeErr.empty();
        CodeEditorPublic.CodeElIDNow = form.CodeElIDNow;
        CodeEditorPublic.cancelTag = form.CancelButt.Tag;
        return answer;
    };
    t.codeEditorCaption = [] { return txtGet(1130, 1); };
    t.codeEditorPlace = [] {
        if (!codeFormLoaded()) return WindowPlace{};
        const CodeForm& form = codeForm();
        const QRect g = form.frameGeometry();
        return WindowPlace{form.isVisible(), g.left(), g.top(), g.width(), g.height()};
    };
    // Copied out before the slot is overwritten, so other window names still reach the earlier
    // handler.
    auto previous = t.windowShown;
    t.windowShown = [previous](const std::string& window) {
        if (window == "CodeForm") return codeFormLoaded() && codeForm().isVisible();
        return previous ? previous(window) : false;
    };
    tfHooks().mathEditorBuilt = [] { return true; };
}
