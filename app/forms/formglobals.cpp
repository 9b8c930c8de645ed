// The form runtime's globals (see formglobals.h).
#include "forms/formglobals.h"

#include "forms/hostform.h"

// Defines the storage behind the form runtime's shared state, with a bounds-checked read of the
// page table and the registration of the main window. formGlobalsReset writes the same start
// values out a second time, so a changed default has to be changed in both places.
RecordRec RecordNow = [] {
    RecordRec r;
    r.id = -1;
    return r;
}();
HostForm* HostNow = nullptr;
int32_t ShownFormI = -1;
int32_t ShownFormID = 0;
int16_t MainListOnly = 0;
int16_t ElEventsMuted = 0;
int16_t DesignerOpen = 0;
int32_t FormPaneHeight = kDefaultFormPaneHeight;
float AreaScaleX = 1;
float AreaScaleY = 1;
std::string GridParkParSS;
std::array<std::array<int16_t, kSheetAllowedForms>, kSheetAllowedPages> SheetAllowed{};
int16_t DebugCheckMuted = 0;

int16_t frSheetAllowed(int32_t page, int32_t formIndex) {
    // Page 64 with form index 256 is the last entry; page 65 gives 0, the same answer as an entry
    // never set.
    if (page < 0 || page >= kSheetAllowedPages || formIndex < 0 || formIndex >= kSheetAllowedForms) return 0;
    return SheetAllowed[static_cast<size_t>(page)][static_cast<size_t>(formIndex)];
}

namespace {
HostForm* gMainHost = nullptr;
}

HostForm* frMainHost() { return gMainHost; }
void frSetMainHost(HostForm* host) { gMainHost = host; }
// A host of kind Main counts even before frSetMainHost has run. Null gives false, also while
// nothing is registered.
bool frIsMainHost(const HostForm* host) {
    return host && (host == gMainHost || host->hostKind() == HostKind::Main);
}

void formGlobalsReset() {
    RecordNow = RecordRec{};
    RecordNow.id = -1;
    HostNow = nullptr;
    ShownFormI = -1;
    ShownFormID = 0;
    MainListOnly = 0;
    ElEventsMuted = 0;
    DesignerOpen = 0;
    FormPaneHeight = kDefaultFormPaneHeight;
    AreaScaleX = 1;
    AreaScaleY = 1;
    GridParkParSS.clear();
    SheetAllowed = {};
    DebugCheckMuted = 0;
    gMainHost = nullptr;
}
