// The list dialog service.
#include "dialogs/listdlg.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>

#include <algorithm>

#include "core/partext.h"
#include "core/recorder.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/dlgutil.h"
#include "dialogs/launchers.h"
#include "dialogs/menuicons.h"
#include "dialogs/options.h"
#include "dialogs/selectfield.h"
#include "grids/gridview.h"
#include "sheets/presets.h"
#include "ui/geometry.h"
#include "ui/modal.h"
#include "ui/uitext.h"
#include "ui/wintitle.h"

namespace {

// The widths and margins are in twips, as is the screen width they are compared with.
constexpr int kWidthMargin = 1000;
constexpr int kMinWidth = 1000;
constexpr int kScreenMargin = 2000;
constexpr int64_t kOrderBase = 20000;

// Stops at the shorter of count and the list, and puts no line break after the last item.
std::string joinLines(const std::vector<std::string>& items, size_t count) {
    std::string out;
    for (size_t i = 0; i < count && i < items.size(); ++i) {
        if (i > 0) out += "\r\n";
        out += items[i];
    }
    return out;
}

int screenWidthTwips() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return uiPxToTwips(screen ? screen->geometry().width() : 1024);
}

}  // namespace

void suPrepareChoiceArrays(std::vector<std::string>& keys, std::vector<std::string>& texts,
                           std::vector<std::string>& icons, int32_t n, bool preserve) {
    // One entry more than n is made, so indexes 0 to n are valid and entry 0 exists even for n of
    // 0 or below. With preserve, the entries that fit keep their values; otherwise all start
    // empty.
    const size_t size = static_cast<size_t>(std::max(n, 0)) + 1;
    for (std::vector<std::string>* a : {&keys, &texts, &icons}) {
        if (!preserve) a->clear();
        a->resize(size);
    }
}

namespace {

// suSelectFromList; plain shows the items in the order given, without the
// Sort tick (their order is their meaning).
std::string selectFromList(const std::vector<std::string>& texts, std::vector<std::string>& keys,
                           const std::vector<std::string>& icons, int32_t count, bool multi,
                           const std::string& currentKey, const std::string& caption,
                           const std::string& label, const std::string& sortOption, bool plain) {
    // The count is cut to what both texts and keys hold: 5 asked for with 4 texts and 3 keys gives
    // 3, and a negative count gives 0. Icons are not counted, since a missing one is read as empty
    // further down.
    count = static_cast<int32_t>(
        std::min<size_t>(static_cast<size_t>(std::max(count, 0)), std::min(texts.size(), keys.size())));
    // 1. Nothing to choose from.
    if (count == 0) {
        // The Tag is set although no window opens, because callers such as suPickLine read the
        // answer from the form and not from the return value.
        suSelectFieldForm().Tag = currentKey;
        suMsgBox(glMsgArg(txtGet(513, 0), caption), vbExclamation);
        return currentKey;
    }
    // 2. A replayed answer.
    if (ieUpdateReplay("list")) {
        SelectFieldForm& form = suSelectFieldForm();
        form.Tag = ReplayAnswer;
        form.CancelButt.Tag.clear();
        return ReplayAnswer;
    }
    SelectFieldForm& form = suSelectFieldForm();
    // 10 (first): a request while the window is shown leaves it alone.
    if (form.isVisible()) {
        // Returns before the form is touched, since its Tag and rows belong to the request still
        // on screen.
        suReportFault("SelectFieldForm", "asked for while it is already shown");
        return currentKey;
    }
    // 3.
    form.Tag = currentKey;
    form.setWindowTitle(uiToWidget(caption.empty() ? txtGet(1095, 0) : caption));
    form.Label1.SetCaption(label);
    form.SortOption.clear();
    // 4.
    const bool checks = !texts[0].empty() && texts[0][0] == '\x08';
    int widest = 0;
    if (checks) {
        // 6.
        grSetupChecklist(form.ListGrid);
        for (int32_t i = 0; i < count; ++i) {
            const std::string& t = texts[static_cast<size_t>(i)];
            // The character after the marker is the tick state and the rest is the caption:
            // marker, "1", "Red" gives state 1 with the text "Red". A missing state, or one
            // outside 0 to 2, counts as 0.
            const int state = t.size() > 1 && t[1] >= '0' && t[1] <= '2' ? t[1] - '0' : 0;
            dlgAddChecklistRow(form.ListGrid, state, t.size() > 2 ? t.substr(2) : std::string(),
                               keys[static_cast<size_t>(i)], i);
        }
        // This shortens the caller's own vector, dropping the spare entry that
        // suPrepareChoiceArrays adds, so the joined Tag has one line per row and no empty one at
        // the end.
        keys.resize(static_cast<size_t>(count));
        form.Tag = joinLines(keys, keys.size());
        form.actText.Tag = "checks";
    } else {
        // 7. Widths in the list's font.
        form.lv1.setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                                        : QAbstractItemView::SingleSelection);
        form.lv1.Clear();
        // Signals are blocked so that setting the tick from code does not run what is connected to
        // a click by the user.
        form.SortCheck.blockSignals(true);
        form.SortCheck.SetValue(0);
        form.SortCheck.blockSignals(false);
        form.lv1.sortItems(1, Qt::AscendingOrder);
        const QFontMetrics metrics(form.lv1.font());
        for (int32_t i = 0; i < count; ++i) {
            const size_t at = static_cast<size_t>(i);
            const std::string icon = at < icons.size() ? icons[at] : std::string();
            suEnsureMenuIcon(icon);
            // An item that AddItem turns down is neither measured nor selected. The new row is
            // therefore addressed as Count() - 1 and not as i: if item 2 is turned down, item 3
            // sits in row 2. The order number rises with the place in the input, 20000 for the
            // first item and 20012 for the thirteenth.
            if (!form.lv1.AddItem(keys[at], texts[at], icon, kOrderBase + i)) continue;
            widest = std::max(widest, uiPxToTwips(metrics.horizontalAdvance(uiToWidget(texts[at]))));
            if (keys[at] == currentKey) form.lv1.Select(form.lv1.Count() - 1);
        }
        form.actText.Tag = plain ? "plain" : "";
        // A list that keeps its Sort tick opens sorted unless the user
        // cleared the tick last time.
        if (!sortOption.empty()) {
            form.SortOption = sortOption;
            // Just a stored "0" turns sorting off, so an option that was not saved yet means
            // sorted.
            const bool sorted = ParGet(OptionsText, sortOption) != "0";
            form.SortCheck.blockSignals(true);
            form.SortCheck.SetValue(sorted ? 1 : 0);
            form.SortCheck.blockSignals(false);
            form.lv1.SortByText(sorted);
            // Sorting can move the current row out of view, so it is scrolled back in.
            if (QTreeWidgetItem* item = form.lv1.currentItem()) form.lv1.scrollToItem(item);
        }
        // A single choice without a current one starts on the first item,
        // chosen: OK and Return take it at once.
        if (!multi && form.lv1.selectedItems().isEmpty()) form.lv1.Select(0);
    }
    // 8, 9.
    suPlaceBesideCodeEditor(form);
    // The window is as wide as its widest item and its title need.
    const int want = std::max(widest + kWidthMargin, uiPxToTwips(uiTitleWidthPx(form.windowTitle())));
    if (uiPxToTwips(form.width()) < want) {
        // The inner max keeps the upper bound from falling below kMinWidth on a tiny screen, which
        // std::clamp requires. The window is widened here but not narrowed: a form already wide
        // enough skips this block.
        const int w = std::clamp(want, kMinWidth, std::max(kMinWidth, screenWidthTwips() - kScreenMargin));
        form.resize(std::max(form.width(), uiTwipsToPx(w)), form.height());
    }
    // 11.
    form.actText.SetText(dlgFreshTriggerText(form.actText.Text()));
    uiShowModal(form);
    // The answer is recorded under the window title, after the modal run, when the Tag holds what
    // the window left there.
    ieUpdateRecord("list", uiFromWidget(form.windowTitle()), form.Tag);
    return form.Tag;
}

}  // namespace

std::string suSelectFromList(const std::vector<std::string>& texts, std::vector<std::string>& keys,
                             const std::vector<std::string>& icons, int32_t count, bool multi,
                             const std::string& currentKey, const std::string& caption,
                             const std::string& label, const std::string& sortOption) {
    return selectFromList(texts, keys, icons, count, multi, currentKey, caption, label, sortOption, false);
}

std::string suSelectFromPlainList(const std::vector<std::string>& texts, std::vector<std::string>& keys,
                                  const std::string& currentKey, const std::string& caption,
                                  const std::string& label) {
    // The count comes from texts and is still cut to the number of keys, so a short key list hides
    // the last texts.
    return selectFromList(texts, keys, {}, static_cast<int32_t>(texts.size()), false, currentKey, caption, label,
                          {}, true);
}

std::string suPickLine(const std::string& text, const std::string& caption) {
    if (text.empty()) {
        suMsgBox(txtGet(5480, 0), vbExclamation);
        return {};
    }
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find("\r\n", start);
        // The part after the last line break is added too, so "a", break, "b", break gives three
        // lines, the last one empty. A lone line feed does not split.
        lines.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 2;
    }
    const auto n = static_cast<int32_t>(lines.size());
    std::vector<std::string> keys, texts, icons;
    suPrepareChoiceArrays(keys, texts, icons, n, false);
    for (int32_t i = 0; i < n; ++i) {
        texts[static_cast<size_t>(i)] = lines[static_cast<size_t>(i)];
        // The key carries the line's position, so two equal lines remain separate choices and the
        // answer leads back to the exact line.
        keys[static_cast<size_t>(i)] = "ffff" + std::to_string(i);
        icons[static_cast<size_t>(i)] = "dbnext";
    }
    // The current key "ffff-1" matches no item, so the list opens with its first line chosen.
    suSelectFromList(texts, keys, icons, n, false, "ffff-1", caption, {});
    const int32_t index = suKeyNumber(suSelectFieldForm().Tag);
    // A number outside the list, such as that of the starting key when it is left unchanged, gives
    // an empty text.
    return index >= 0 && index < n ? lines[static_cast<size_t>(index)] : std::string();
}
