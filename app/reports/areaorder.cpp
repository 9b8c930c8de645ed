// The area editor's stacking order and alignment: bringing the selected
// items in front of all others or sending them behind, and lining up a
// multi-selection inside its frame by one of the eight alignment buttons.
#include "core/partext.h"
#include "reports/areaform.h"
#include "reports/areamousegeom.h"
#include "reports/repdrawarea.h"
#include "ui/geometry.h"

std::vector<ReportItem> AreaForm::GetSelectedItems() const {
    std::vector<ReportItem> out;
    const int32_t n = std::min<int32_t>(ArWork.itemCount, static_cast<int32_t>(ArWork.items.size()));
    if (MultiSelected()) {
        const std::vector<bool>& flags = repDrawContext().MultiSelFlags;
        for (int32_t i = 0; i < n && i < static_cast<int32_t>(flags.size()); ++i)
            if (flags[static_cast<size_t>(i)]) out.push_back(ArWork.items[static_cast<size_t>(i)]);
    } else if (ElNow >= 0 && ElNow < n) {
        out.push_back(ArWork.items[static_cast<size_t>(ElNow)]);
    }
    return out;
}

namespace {

void restackSelection(AreaForm& f, bool toFront) {
    const std::vector<ReportItem> sel = f.GetSelectedItems();
    if (sel.empty()) return;
    std::vector<int32_t> ids;
    ids.reserve(sel.size());
    for (const ReportItem& it : sel) ids.push_back(it.id);
    arRestack(f.ArWork, ids, toFront);
    f.SelectItems(sel);
    f.DrawEditArea();
}

}  // namespace

void AreaForm::BringToFront() { restackSelection(*this, true); }

void AreaForm::SendToBack() { restackSelection(*this, false); }

void AreaForm::AlignClick(const std::string& tag) {
    if (!MultiSelected()) return;
    const ArRect frame = MultiFrame;
    const std::vector<bool>& flags = repDrawContext().MultiSelFlags;
    const int32_t n = std::min<int32_t>(ArWork.itemCount, static_cast<int32_t>(ArWork.items.size()));
    for (int32_t i = 0; i < n && i < static_cast<int32_t>(flags.size()); ++i)
        if (flags[static_cast<size_t>(i)])
            arAlignItem(ArWork.items[static_cast<size_t>(i)], tag, frame, TwipsPerPixelX, TwipsPerPixelY, ViewTop);
    DrawEditArea();
}
