// Reading the items of a version-1 file (see oldfile.h).
#include "import/oldfile.h"

// The items are read strictly one after another, so values that are not kept are read all the
// same; leaving one out would shift everything behind it. Which items follow the font depends on
// kind, so the caller must pass the group's own kind.
OldElement ieReadOldElement(OldStream& in, int16_t kind, bool later) {
    OldElement e;
    e.height = in.int16();
    e.width = in.int16();
    e.left = in.int16();
    e.top = in.int16();
    e.name = in.text();
    e.border = in.int16();
    e.foreColour = in.int32();
    e.backColour = in.int32();
    e.transparent = in.flag();
    e.alignment = in.int16();
    // Later files hold three more items between the alignment and the font.
    if (later) {
        in.int32();
        in.flag();
        in.int16();
    }
    e.font = in.font();
    switch (kind) {
    case kOldImage:
    case kOldFlag:
        in.int16();
        in.int16();
        break;
    case kOldLabel:
    case kOldCombo:
        e.text = in.text();
        break;
    case kOldText:
        in.int16();
        e.option = in.int16();
        break;
    case kOldLink:
        e.option = in.int16();
        break;
    case kOldMemo:
        in.int16();
        break;
    default:
        break;
    }
    return e;
}

OldForm ieReadOldForm(OldStream& in, bool later) {
    OldForm f;
    in.int16();
    f.backColour = in.int32();
    f.border = in.int16();
    f.height = in.int16();
    f.icon = in.text();
    f.name = in.text();
    f.width = in.int16();
    f.reserveA = in.int32();
    f.reserveB = in.int32();
    f.shadow = in.flag();
    if (later) in.int16();
    for (int16_t k = 0; k < kOldKindCount; ++k) {
        // n is the highest index, so n + 1 elements follow and the last is read but dropped. With
        // n = 2, three are read and two kept; with n = 0, one is read and none kept; with -1
        // nothing follows.
        const int16_t n = in.int16();
        if (n < -1) throw OldStreamDamaged("element group size below -1");
        f.absent[static_cast<size_t>(k)] = n == -1;
        for (int i = 0; i <= n; ++i) {
            OldElement e = ieReadOldElement(in, k, later);
            if (i < n) f.groups[static_cast<size_t>(k)].push_back(std::move(e));
        }
    }
    return f;
}

OldRecord ieReadOldRecordItem(OldStream& in, const std::vector<OldForm>& forms) {
    OldRecord r;
    r.form = in.int16();
    r.folder = in.int16();
    // Without a form the number of values is unknown, so reading goes on with the next record
    // directly behind these two numbers.
    if (r.form < 0 || static_cast<size_t>(r.form) >= forms.size()) return r;
    const OldForm& form = forms[static_cast<size_t>(r.form)];
    for (int16_t k = 0; k < kOldKindCount; ++k) {
        // Labels have no values in a record, so nothing may be read for them.
        if (k == kOldLabel) continue;
        const size_t n = form.groups[static_cast<size_t>(k)].size();
        // Checked before the first value of the kind is read, so an impossible form ends in
        // damage.
        if (n > static_cast<size_t>(kOldMaxValues)) throw OldStreamDamaged("more than 33 values of one kind");
        auto& values = r.values[static_cast<size_t>(k)];
        for (size_t i = 0; i < n; ++i) {
            // Combos keep the line number as decimal text, which the import later turns into the
            // line itself. An unset flag becomes the empty text.
            if (k == kOldCombo)
                values.push_back(std::to_string(in.int16()));
            else if (k == kOldFlag)
                values.push_back(in.flag() ? "1" : "");
            else
                values.push_back(in.text());
        }
    }
    return r;
}

OldFolder ieReadOldFolder(OldStream& in) {
    OldFolder f;
    f.name = in.text();
    f.parent = in.int16();
    f.icon = in.text();
    in.int16();
    return f;
}

OldTail ieReadOldTail(OldStream& in, const std::vector<OldForm>& forms,
                      const std::function<void(int32_t, int32_t)>& progress) {
    in.int16();
    in.int16();
    in.int16();
    in.font();
    const int16_t recordCount = in.int16();
    const int16_t folderCount = in.int16();
    // Both counts are checked before any record is read.
    if (recordCount < 0 || folderCount < 0) throw OldStreamDamaged("negative record or folder count");
    OldTail tail;
    for (int32_t i = 0; i < recordCount; ++i) {
        // For 250 records it is called at 0, 100 and 200.
        if (progress && i % 100 == 0) progress(i, recordCount);
        tail.records.push_back(ieReadOldRecordItem(in, forms));
    }
    for (int32_t i = 0; i < folderCount; ++i) tail.folders.push_back(ieReadOldFolder(in));
    return tail;
}
