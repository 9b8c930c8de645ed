// Tab strip with keyed tabs.
#include "ui/tabstrip.h"

#include "ui/uitext.h"

namespace {
// Keeps a list of keys parallel to the tabs of a QTabBar, so that a key's index in keys_ is its
// tab's position. Lookups scan that list, and selection goes through the bar's current index. The
// bar's change signal is passed on as Click unless quiet_ is set, as it is while tabs are added or
// cleared.
constexpr int32_t kFace = static_cast<int32_t>(0x8000000F);   // button face
constexpr int32_t kFaceText = static_cast<int32_t>(0x80000012);  // button text
}  // namespace

TabStrip::TabStrip(QWidget* parent)
    : QTabBar(parent), Control(*this, kFace, QPalette::Window, kFaceText, QPalette::WindowText) {
    setDrawBase(true);
    setExpanding(false);
    connect(this, &QTabBar::currentChanged, this, [this](int) {
        if (!quiet_) emit Click();
    });
}

int TabStrip::position(std::string_view key) const {
    for (size_t k = 0; k < keys_.size(); ++k)
        if (keys_[k] == key) return static_cast<int>(k);
    return -1;
}

bool TabStrip::AddTab(std::string_view key, std::string_view caption) {
    if (key.empty() || position(key) >= 0) return false;
    // The key goes in first, because adding the first tab selects it and signals before addTab
    // returns.
    keys_.emplace_back(key);
    quiet_ = true;
    addTab(uiToWidget(caption));
    quiet_ = false;
    return true;
}

void TabStrip::ClearTabs() {
    quiet_ = true;
    while (count() > 0) removeTab(count() - 1);
    keys_.clear();
    quiet_ = false;
}

std::string TabStrip::TabKey(int pos) const {
    return pos >= 0 && pos < static_cast<int>(keys_.size()) ? keys_[static_cast<size_t>(pos)] : std::string{};
}

std::string TabStrip::TabCaption(int pos) const {
    return pos >= 0 && pos < count() ? uiFromWidget(tabText(pos)) : std::string{};
}

// With no tabs the current index is -1, which TabKey turns into an empty key.
std::string TabStrip::SelectedKey() const { return TabKey(currentIndex()); }

bool TabStrip::SetSelectedKey(std::string_view key) {
    const int pos = position(key);
    if (pos < 0) return false;
    setCurrentIndex(pos);
    return true;
}
