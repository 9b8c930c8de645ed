// The record menus and grid lookups (see recmenus.h).
#include "forms/recmenus.h"

#include <QAction>
#include <QLocale>
#include <QVariant>

#include <cmath>
#include <vector>

#include "core/idlist.h"
#include "core/partext.h"
#include "core/paths.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "forms/elsetup.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/values.h"
#include "persist/filevalue.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "sheets/gridlists.h"

namespace {

// Turns a record's attachment and link fields into menu items, and shows values from a grid's
// current row in the host's lookup links. frFillRecMenus reads both fields, sets states and
// captions, then fills each item array from index 0 and hides what lies beyond, so items left from
// a record with more entries do not show. Link ids go through menuBuildLinkItems, which marks bad
// ones with -1 so that its caller can drop them, write the field back and build again.
constexpr int32_t kMenuAttsField = -10;
constexpr int32_t kMenuLinksField = -20;

// Stops at the first index that does not exist, so it relies on the items having been created
// without gaps.
void menuHideFrom(MenuArray& items, int from) {
    for (int i = from; items.Exists(i); ++i) items.Item(i).setVisible(false);
}

// Builds the link items; false when an id was missing (set to -1 then).
bool menuBuildLinkItems(MenuArray& items, std::vector<int32_t>& ids) {
    bool missing = false;
    for (size_t i = 0; i < ids.size(); ++i) {
        QAction& item = items.Item(static_cast<int>(i));
        if (ids[i] > 0 && neIsRecordReadable(ids[i])) {
            items.SetCaption(static_cast<int>(i), glCaptionText(formHooks().recordTitleById(ids[i])));
        } else {
            items.SetCaption(static_cast<int>(i), "X");
            // Marked in place instead of erased, so that ids and items keep the same index
            // throughout the loop.
            ids[i] = -1;
            missing = true;
        }
        item.setData(QString::number(ids[i]));
        item.setVisible(true);
    }
    return !missing;
}

}  // namespace

std::string frAttSizeText(double size) {
    // 103 is the first whole size that reaches a tenth of a kilobyte (102.4 bytes), so the other
    // form never shows "0 Kb)". The closing bracket belongs to the " (" that frFillRecMenus puts
    // in front.
    if (size < 103) return QString::number(size, 'g', 15).toStdString() + " Bytes)";
    return frKbText(size) + " Kb)";
}

std::string frKbText(double bytes) {
    // Works in whole tenths so that nothing is rounded up: 5,000 bytes give 48.8, cut to 48, shown
    // as 4.8 and not 4.9.
    const auto tenths = static_cast<int64_t>(std::floor(bytes / 102.4));
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        text += QString(QLocale().decimalPoint()).toStdString() + std::to_string(tenths % 10);
    return text;
}

void frFillRecMenus(HostForm& host, RecordRec& record) {
    HostForm::RecordMenus* m = host.recordMenus.get();
    if (!m) return;
    const std::string atts = adGetData(record, kMenuAttsField);
    std::vector<int32_t> split;
    int32_t n = 0;
    bbSplitIds(adGetData(record, kMenuLinksField), split, n, " ");
    std::vector<int32_t> ids(split.begin(), split.begin() + n);
    const auto filen = static_cast<int32_t>(std::lround(ccVal(ParGet(atts, "filen"))));

    if (host.hostKind() == HostKind::Main) {
        m->mnuAtts.setEnabled(filen > 0);
        m->mnuRecLinks.setEnabled(n > 0);
    } else {
        m->mnuRecLinkDel->setEnabled(n > 0);
        m->mnuAttMan->setEnabled(filen > 0);
        std::string atTitle = txtGet(1100, 2);
        if (filen >= 1) atTitle += " (" + std::to_string(filen) + ")";
        m->mnuAtts.setTitle(QString::fromStdString(atTitle));
        std::string linkTitle = txtGet(1180, 1);
        if (n >= 1) linkTitle += " (" + std::to_string(n) + ")";
        m->mnuRecLinks.setTitle(QString::fromStdString(linkTitle));
    }
    m->mnuLine34555->setVisible(filen > 0);
    m->mnuLine345->setVisible(n > 0);

    for (int32_t i = 0; i < filen; ++i) {
        const std::string key = "file" + std::to_string(i);
        const double size = ccVal(ParGet(atts, key + "size"));
        const std::string name = neScreenFileName(ParGet(atts, key + "addedfrom"));
        m->mnuAtt2.SetCaption(i, glCaptionText(name) + " (" + frAttSizeText(size));
        m->mnuAtt2.Item(i).setVisible(true);
    }
    // A negative count skips the loop above and hides from item 0.
    menuHideFrom(m->mnuAtt2, std::max(filen, 0));

    // Each repeat has fewer ids, so the loop ends, at the latest with an empty list. With links 5
    // 7 9 and 7 missing, the first pass leaves 5 -1 9, "5 9" is saved, and the second pass builds
    // two items.
    while (!menuBuildLinkItems(m->mnuRecLinks2, ids)) {
        std::erase(ids, -1);
        adSetData(record, kMenuLinksField, bbJoinIds(ids, static_cast<int32_t>(ids.size()), " "), -1, 0);
    }
    menuHideFrom(m->mnuRecLinks2, static_cast<int>(ids.size()));
}

void frShowLookupsFromGrid(HostForm& host, int32_t gridElementId, int16_t gridIndex) {
    const FormRec* form = frHostForm(host);
    if (!form) return;
    for (size_t i = 0; i < form->elements.size(); ++i) {
        const ElementRec& e = form->elements[i];
        if (e.kind != kElLink || ParGetNum(e.props, "doing") != 4) continue;
        if (ccVal(ParGet(e.props, "rel2_rel")) != gridElementId) continue;
        const int ctl = frCtlIndex(host.FormFormI, kElLink, static_cast<int32_t>(i));
        auto* grid = static_cast<Grid*>(frGetObj(host, kElGrid, gridIndex));
        RecordRec related;
        related.id = -1;
        // Without a grid or a readable row, related keeps id -1 and the field is still refreshed,
        // so it does not go on showing the previous row.
        const int32_t id = grid ? grCurrentRecordId(*grid) : 0;
        if (id > 0 && neIsRecordReadable(id)) neLoadAdRec(id, related, false, false);
        frShowLinkedField(host, related, ParGetNum(e.props, "rel2_field"), ctl);
    }
}
