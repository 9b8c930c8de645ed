// Registration of the parser engine.
#include "install.h"

#include "actions/parserservice.h"
#include "actions/specialactions.h"
#include "doctext.h"
#include "dialogs/targets.h"
#include "dialogs/wizardpage.h"
#include "parsers/boundspage.h"
#include "parsers/newparserpage.h"
#include "parsers/parserform.h"
#include "parsechoice.h"
#include "parserdefs.h"
#include "parsesources.h"
#include "records/services.h"

namespace {

// Makes the engine's free functions available through the ParserService interface and, in
// psInstallParsers, registers that service together with the hooks for automatic parsing, document
// text, the editor and the two wizard pages.
class EngineParserService final : public ParserService {
public:
    int32_t psChoose(int32_t sourceType, int32_t currentId, const std::string& title) override {
        return ::psChoose(static_cast<int16_t>(sourceType), currentId, title);
    }
    void psRun(VarFrame& vars, RecordRec& record, const std::string& parserDef) override {
        ::psRun(vars, record, parserDef);
    }
    int32_t psAdd(int32_t formId, const std::string& text) override {
        if (!::psAdd(formId, text)) return -1;
        // The new parser is taken to be the last in ParserList, so its id is read at count - 1; -1
        // reports that none was added.
        return psIdAt(ParserList.count - 1);
    }
};

}  // namespace

void psInstallParsers() {
    // Static, because setParserService is given its address and the object has to outlive this
    // call.
    static EngineParserService service;
    setParserService(&service);
    recordSlots().autoParse = [](const std::string& text, RecordRec& record) { return psAutoParse(text, record); };
    specialHooks().documentText = psWordText;
    dialogTargets().psOpenEditor = [](int16_t sourceType, int32_t parserId) { psOpenEditor(sourceType, parserId); };
    registerWizardPage(kBoundsWizard, psBoundsPage);
    registerWizardPage(kNewParserWizard, psNewParserPage);
}
