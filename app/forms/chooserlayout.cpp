// The chooser's layout computation.
#include "forms/chooserlayout.h"

#include <algorithm>

namespace {

int32_t max0(int32_t x) { return std::max<int32_t>(x, 0); }

// Space kept under the lists for the buttons beyond their own height.
constexpr int32_t kButtonBand = 400;
constexpr int32_t kMinSize = 200;
constexpr int32_t kGap = 120;
constexpr int32_t kRightMargin = 125;
constexpr int32_t kButtonsBelow = 100;

void recordLayout(ChooserPlaces& p, const ChooserShown& s, int32_t width, int32_t height) {
    p.tree.width = kChooserTreeWidth;
    const int32_t gridLeft = s.treeHidden ? p.tree.left : p.tree.left + p.tree.width + kGap;
    const int32_t q = s.queryShown ? p.queryText.height + kGap : 0;
    const int32_t c = s.commentShown ? p.comment.height + kGap : 0;
    p.tree.top = c + kGap;
    p.grid.left = gridLeft;
    p.grid.top = p.tree.top + q;
    p.grid.width = max0(width - gridLeft - kRightMargin - kMinSize) + kMinSize;
    p.tree.height = max0(height - p.tree.top - p.ok.height - kButtonBand) + kMinSize;
    p.grid.height = max0(p.tree.height - q);

    p.queryLab.left = gridLeft;
    p.queryLab.top = p.tree.top;
    const int32_t x = s.queryLabEmpty ? p.queryLab.left : p.queryLab.left + p.queryLab.width + kGap;
    p.queryText.left = x;
    p.queryText.top = p.tree.top;
    p.queryText.width = max0(gridLeft + p.grid.width - x);

    p.cancel.left = gridLeft + p.grid.width - p.cancel.width;
    p.ok.left = p.cancel.left - p.ok.width - kButtonsBelow;
    p.newRec.left = p.ok.left - p.newRec.width - 300;
    p.ok.top = p.tree.top + p.tree.height + kButtonsBelow;
    p.cancel.top = p.ok.top;
    p.newRec.top = p.ok.top;
}

void folderLayout(ChooserPlaces& p, int32_t width, int32_t height) {
    // The height is measured from the tree's top before the move.
    const int32_t oldTop = p.tree.top;
    p.tree.top = kGap;
    // A client area narrower than the tree's left edge would give a
    // negative width; the tree keeps width 0 instead.
    p.tree.width = max0(width - p.tree.left - kRightMargin);
    p.tree.height = max0(height - oldTop - p.ok.height - kButtonBand) + kMinSize;
    p.cancel.left = p.tree.left + p.tree.width - p.cancel.width;
    p.ok.left = p.cancel.left - p.ok.width - kButtonsBelow;
    p.ok.top = p.tree.top + p.tree.height + kButtonsBelow;
    p.cancel.top = p.ok.top;
    p.newRoot.left = p.ok.left - p.newRoot.width - 200;
    p.newRoot.top = p.ok.top;
}

}  // namespace

void choLayout(ChooserPlaces& places, const ChooserShown& shown, int32_t width, int32_t height) {
    if (shown.recordMode)
        recordLayout(places, shown, width, height);
    else
        folderLayout(places, width, height);
}
