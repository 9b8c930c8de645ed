// The folder views' registrations (see install.h).
#include "views/install.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/services.h"
#include "forms/chooserhooks.h"
#include "forms/formhooks.h"
#include "forms/propagate.h"
#include "persist/dbpassword.h"
#include "persist/dbsession.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "sheets/gridhooks.h"
#include "views/captions.h"
#include "views/elementdeps.h"
#include "views/panels.h"
#include "views/panestate.h"
#include "views/resultpanes.h"
#include "views/rootopen.h"
#include "views/rootsettings.h"
#include "views/strips.h"
#include "views/viewhooks.h"
#include "views/viewstate.h"

namespace {

class FolderViewsPasswordService final : public DbPasswordService {
public:
    std::optional<std::string> askPassword(const std::string& prompt) override {
        const std::string answer = suInputBox(prompt, std::string(), true);
        if (LastDialogCancel == "1") return std::nullopt;
        return answer;
    }
    void showNoDatabase() override {
        if (dbSessionHooks().setNoDatabaseState) dbSessionHooks().setNoDatabaseState();
    }
    void rebuildDependencies() override { ieBuildElementDeps(); }
};

FolderViewsPasswordService gPasswordService;

}  // namespace

void frInstallFolderViews() {
    setDbPasswordService(&gPasswordService);
    // The main window shows only its record list while its form area is
    // hidden (the folder's layout "List only", or query results without
    // the form): Insert there opens the new row's cell for typing.
    gridEventHooks().listOnly = [] { return FormAreaHidden != 0; };
    dbSessionHooks().setCaption = [] { frSetCaption(); };
    FormHooks& h = formHooks();
    h.setRoot = [](int32_t folderId, int32_t recordId, int16_t flag) { frSetRoot(folderId, recordId, flag); };
    h.refreshRoot = [] { frRefreshRoot(); };
    h.updateRecordCount = [] { frUpdateRecordCount(); };
    // The folder and record chooser lists a folder through its own sheet.
    chooserHooks().rootSheet = [](FolderRec& folder) { return frRootSheet(folder); };
    h.recordTitleById = [](int32_t id) { return frRecordTitleById(id); };
}

void frInstallPaneWiring() {
    // The title strips are painted by the folder views' strip painter.
    formHooks().paintStrip = [](PicBox& box, int32_t height, int32_t width, int32_t back,
                                const std::string& title, const std::string& icon, int16_t xOffset,
                                const std::string& style, int32_t titleColour, int32_t yOffset) {
        frPaintStrip(box, height, width, back, title, icon, xOffset, style, titleColour, yOffset);
    };

    // The panes: the folder strip, the result mode and whether the folder
    // shows its page.
    viewsInstallPaneHooks();
    FolderViewHooks& v = folderViewHooks();
    v.drawInfoPanel = [] { frDrawInfoPanel(); };
    v.setResultMode = [](bool on, int16_t mode) {
        int16_t onFlag = on ? -1 : 0;
        int32_t listOnly = mode;
        frSetResultMode(onFlag, listOnly);
    };
    viewsPaneHooks().rootShowsPage = [] { return RootNow.viewFlag != 0; };

    // Propagation reads the relation elements and rule dependents that the
    // run-time fields hold once the database's forms are read.
    PropagationHooks& p = propagationHooks();
    p.relationElements = [](const FormRec& form) {
        std::vector<RelationElement> out;
        const auto n =
            std::min<size_t>(static_cast<size_t>(std::max(form.relationCount, 0)),
                             std::min(form.relationElements.size(), form.relationFields.size()));
        for (size_t i = 0; i < n; ++i)
            out.push_back({static_cast<int16_t>(form.relationElements[i]), form.relationFields[i]});
        return out;
    };
    p.ruleDependents = [](const FormRec& form, int16_t elementIndex) {
        std::vector<int16_t> out;
        if (elementIndex < 0 || static_cast<size_t>(elementIndex) >= form.elements.size())
            return out;
        const ElementRec& e = form.elements[static_cast<size_t>(elementIndex)];
        if (e.hasRuleDependents == 0) return out;
        const auto n = std::min<size_t>(static_cast<size_t>(std::max(e.ruleDependents.count, 0)),
                                        e.ruleDependents.items.size());
        for (size_t i = 0; i < n; ++i)
            out.push_back(static_cast<int16_t>(e.ruleDependents.items[i]));
        return out;
    };
}

void frUninstallFolderViews() {
    if (dbPasswordService() == &gPasswordService) setDbPasswordService(nullptr);
}
