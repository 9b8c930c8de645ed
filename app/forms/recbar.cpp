// The record bar and its attachments and links strip (see recbar.h).
#include "forms/recbar.h"

#include <algorithm>

#include "core/colours.h"
#include "core/idlist.h"
#include "core/partext.h"
#include "core/vbnum.h"
#include "dialogs/rights.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "records/services.h"
#include "sheets/mainsurface.h"
#include "ui/picbox.h"

int16_t RecLinksIconOffset = 0;

namespace {

// The user tool bar's button face when its background picture is missing.
constexpr int32_t kRecBarFace = static_cast<int32_t>(0x8000000F);

// The bar runs from its left edge to the right edge of the form area it
// lies on: as wide as the pane shows it, never beyond the window.
int32_t barWidthTwips(const PicBox& bar) {
    const QWidget* pane = bar.parentWidget();
    if (!pane) return bar.Width();
    return std::max(0, uiPxToTwips(pane->width()) - bar.Left());
}

}  // namespace

int32_t frDrawRecLinks(const RecordRec& record) {
    MainSurface& s = mainSurface();
    FormHooks& hooks = formHooks();
    // 1. The counts of the current record.
    int32_t attachments = vbCLng(ccVal(ParGet(adGetData(RecordNow, -10), "filen")));
    const int32_t links = bbCountIds(adGetData(RecordNow, -20));
    if (!suHasRight(2)) attachments = 0;
    // 2, 3. The strip.
    int32_t width = 0;
    if (attachments > 0 || links > 0) {
        width = (attachments > 0 ? RecLinksCellWidth : 0) + (links > 0 ? RecLinksCellWidth : 0);
        RecLinksIconOffset = static_cast<int16_t>(attachments == 0 ? RecLinksCellWidth : 0);
        if (PicBox* strip = s.RecLinkPic) {
            strip->Cls();
            strip->SetAutoRedraw(true);
            strip->Move(0, 0, width, RecordBarHeight);
            hooks.linksStripMouse(50, 50, 0);
            hooks.linksStripMouse(-500, 50, 0);
            strip->SetAutoRedraw(false);
            strip->SetVisible(true);
        }
    } else if (s.RecLinkPic) {
        s.RecLinkPic->SetVisible(false);
    }
    // 4. The title's first line.
    std::string title = viewsRecordTitle(record);
    if (const size_t crlf = title.find("\r\n"); crlf != std::string::npos) title.resize(crlf);
    // 5. The colour of the user tool bar's skin.
    int32_t back = -1;
    if (s.ubBackPic0) back = s.ubBackPic0->Point(0, 5.0 * TwipsPerPixelY);
    if (back < 0) back = glColorToRgb(kRecBarFace);
    // 6, 7. The bar.
    if (PicBox* bar = s.RecordBarPic) {
        bar->SetWidth(barWidthTwips(*bar));
        const int32_t formIndex = frFormIndex(RecordNow.formId);
        const std::string icon =
            formIndex > 0 && formIndex < static_cast<int32_t>(FormsTable.size())
                ? FormsTable[static_cast<size_t>(formIndex)].icon
                : std::string();
        hooks.paintStrip(*bar, RecordBarHeight, bar->Width(), back, title, icon, static_cast<int16_t>(width),
                         "recbar", -1, 0);
    }
    return 0;
}

void frInstallRecBarHooks() {
    formHooks().drawRecLinks = [](HostForm& host, const RecordRec& record) {
        if (frIsMainHost(&host)) frDrawRecLinks(record);
    };
}
