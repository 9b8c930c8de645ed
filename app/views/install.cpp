// The folder views' registrations (see install.h).
#include "views/install.h"

#include "core/services.h"
#include "forms/formhooks.h"
#include "persist/dbpassword.h"
#include "persist/dbsession.h"
#include "views/captions.h"
#include "views/elementdeps.h"
#include "views/rootopen.h"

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
    dbSessionHooks().setCaption = [] { frSetCaption(); };
    FormHooks& h = formHooks();
    h.setRoot = [](int32_t folderId, int32_t recordId, int16_t flag) { frSetRoot(folderId, recordId, flag); };
    h.refreshRoot = [] { frRefreshRoot(); };
    h.updateRecordCount = [] { frUpdateRecordCount(); };
    h.recordTitleById = [](int32_t id) { return frRecordTitleById(id); };
}

void frUninstallFolderViews() {
    if (dbPasswordService() == &gPasswordService) setDbPasswordService(nullptr);
}
