// The defaults of the outside-call, FTP, web and mail-import hooks.
#include "outsidehooks.h"

#include "variables.h"
#include "webactions.h"

namespace {

// Supplies the fallback routines behind the outside hooks, held in one table that is built on
// first use. Callers reach it through outsideHooks(), which returns a changeable reference, so
// single entries can be replaced in place. Apart from the web fetch, a default logs a script error
// and returns an empty or zero result where one is expected.
OutsideHooks makeDefaults() {
    OutsideHooks h;
    h.createFileset = [](const std::string&, RecordRec&, VarFrame&) {
        bbLogNotAvailable("Making the files of a file set");
        return std::vector<QString>{};
    };
    h.ftpUploadFiles = [](const std::string&, const std::string&, const std::string&,
                          const std::vector<QString>&) {
        bbLogNotAvailable("FTP upload");
        return int32_t{0};
    };
    h.ftpDeleteFile = [](const std::string&, const std::string&, const std::string&,
                         const std::string&) { bbLogNotAvailable("FTP delete"); };
    h.outlookImportMail = [](const std::string&, const std::string&, const std::string&,
                             const std::string&) {
        bbLogNotAvailable("Outlook mail import");
        return int32_t{0};
    };
    h.fetchWeb = [](const std::string& address, bool useBrowser, const std::string& formData) {
        return psFetchWebDefault(address, useBrowser, formData);
    };
    return h;
}

}  // namespace

OutsideHooks& outsideHooks() {
    static OutsideHooks hooks = makeDefaults();
    return hooks;
}

void outsideHooksReset() {
    // Assigns into the existing object, so references already taken from outsideHooks() stay valid
    // while its entries go back to their defaults.
    outsideHooks() = makeDefaults();
}

void bbLogNotAvailable(const std::string& what) {
    bbLogScriptError(what + " is not available.");
}
