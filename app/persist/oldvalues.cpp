// Readers of old value texts and old record elements (see oldvalues.h).
#include "persist/oldvalues.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cctype>

#include "core/ccmath.h"
#include "core/numtext.h"
#include "core/vbnum.h"
#include "persist/f2dll.h"

namespace {

constexpr char kMark = '\x08';
constexpr int32_t kMaxOldFields = 10000;
constexpr int32_t kFieldIdLimit = 1000000;

bool contains(std::string_view text, std::string_view tag) {
    return text.find(tag) != std::string_view::npos;
}

int16_t partInt(std::string_view part) { return vbCInt(ccVal(part)); }

// The three numbers of an old tagged text "Chr(8) *a: x *b: y *c: z": the
// first part starts after the 4 leading characters and runs up to the
// second tag, and so on. False when the tags do not stand in that order.
bool threeParts(std::string_view text, std::string_view second, std::string_view third, int16_t out[3]) {
    const size_t b = text.find(second);
    const size_t c = text.find(third);
    if (b == std::string_view::npos || c == std::string_view::npos) return false;
    if (b < 4 || c < b + second.size()) return false;
    out[0] = partInt(text.substr(4, b - 4));
    out[1] = partInt(text.substr(b + second.size(), c - b - second.size()));
    out[2] = partInt(text.substr(c + third.size()));
    return true;
}


}  // namespace

bool ieIsOldDateText(std::string_view text) {
    return contains(text, "\x08*d:") && contains(text, "*m:") && contains(text, "*y:");
}

OldDateParts ieOldDateParts(std::string_view text) {
    OldDateParts p;
    if (ieIsOldDateText(text)) {
        int16_t v[3];
        if (threeParts(text, "*m:", "*y:", v)) {
            p.day = v[0];
            p.month = v[1];
            p.year = v[2];
        }
        return p;
    }
    if (ccIsNumberText(text, true)) {
        const double serial = ccVal(text);
        if (serial != 0 && ccIsValidDate(serial)) {
            p.year = ccYear(serial);
            p.month = ccMonth(serial);
            p.day = ccDay(serial);
            return p;
        }
    }
    if (const auto d = glReadDate(text)) {
        p.year = static_cast<int16_t>(d->year());
        p.month = static_cast<int16_t>(d->month());
        p.day = static_cast<int16_t>(d->day());
    }
    return p;
}

bool ieIsOldTimeText(std::string_view text) {
    return contains(text, "\x08*h:") && contains(text, "*m:") && contains(text, "*s:");
}

OldTimeParts ieOldTimeParts(std::string_view text) {
    OldTimeParts p;
    if (ieIsOldTimeText(text)) {
        int16_t v[3];
        if (threeParts(text, "*m:", "*s:", v)) {
            p.hour = v[0];
            p.minute = v[1];
            p.second = v[2];
        }
        return p;
    }
    if (glIsTimeText(text)) {
        if (const auto t = glReadTime(text)) {
            p.hour = static_cast<int16_t>(t->hour());
            p.minute = static_cast<int16_t>(t->minute());
            p.second = static_cast<int16_t>(t->second());
        }
    }
    return p;
}

int32_t ieOldLinkRecordId(std::string_view text) {
    if (text.empty()) return -1;
    constexpr std::string_view recTag = "\x08*recid:";
    const size_t r = text.find(recTag);
    const size_t i = text.find("*realid:");
    if (r == std::string_view::npos || i == std::string_view::npos || i < r + recTag.size()) return 0;
    return vbCLng(ccVal(text.substr(r + recTag.size(), i - r - recTag.size())));
}

bool ieIsOldAttachmentText(std::string_view text) {
    return contains(text, "\x08*comment:") && contains(text, "*addedfrom:") && contains(text, "*fileid:");
}

std::vector<std::string> ieOldAttachmentParts(std::string_view text) {
    const std::string mark(1, kMark);
    std::string t = ieReplaceNoCase(std::string(text), "\x08*comment:", "");
    for (const char* tag : {"*addedfrom:", "*fileid:", "*modified:"}) t = ieReplaceNoCase(t, tag, mark);
    std::vector<std::string> parts;
    size_t from = 0;
    while (parts.size() < 4) {
        const size_t at = t.find(kMark, from);
        if (at == std::string::npos) {
            parts.push_back(t.substr(from));
            break;
        }
        parts.push_back(t.substr(from, at - from));
        from = at + 1;
    }
    parts.resize(4);
    return parts;
}

int32_t ieOldAttachmentText(std::string_view text) {
    const size_t cut = text.find("*modified:");
    if (cut != std::string_view::npos) text = text.substr(0, cut);
    constexpr std::string_view tag = "*fileid:";
    const size_t at = text.find(tag);
    if (at == std::string_view::npos) return 0;
    return vbCLng(ccVal(text.substr(at + tag.size())));
}

bool ieReadOldRecord(int32_t elementId, RecordRec& record) {
    record.fieldIds.clear();
    record.texts.clear();
    record.fieldCount = 0;
    record.editSlot = -1;
    record.changed = -1;
    f2SetDirection(kStreamRead);
    const bool readable = f2ReadElBegin(elementId) == 1;
    bool whole = readable;
    if (readable) {
        int32_t type = 0;
        f2Do4(type);
        if (type != kTypeOldRecord1 && type != kTypeOldRecord2) {
            whole = false;
        } else {
            if (type >= kTypeOldRecord2) {
                std::string extra;
                f2DoStr(extra);
            }
            int32_t spare = 0;
            f2Do4(record.id);
            f2Do4(record.formId);
            f2Do4(record.folderId);
            f2Do4(spare);
            int16_t count = 0;
            f2Do2(count);
            int32_t n = count;
            if (n < 0 || n > kMaxOldFields) {
                n = 0;
                whole = false;
            } else if (!f2CheckCount(n, kMaxOldFields, 8)) {
                whole = false;
            }
            for (int32_t k = 0; k < n; ++k) {
                int32_t fieldId = 0;
                f2Do4(fieldId);
                if (fieldId < -kFieldIdLimit || fieldId > kFieldIdLimit) {
                    record.fieldIds.clear();
                    record.texts.clear();
                    whole = false;
                    break;
                }
                std::string value;
                f2DoStr(value);
                record.fieldIds.push_back(fieldId);
                record.texts.push_back(std::move(value));
            }
            if (f2ReadDamaged()) whole = false;
        }
    }
    f2ReadElEnd();
    record.fieldCount = static_cast<int16_t>(record.fieldIds.size());
    return whole;
}

std::string ieLowerAscii(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return out;
}

std::string ieReplaceNoCase(const std::string& text, std::string_view tag, std::string_view with) {
    const std::string low = ieLowerAscii(text);
    const std::string key = ieLowerAscii(tag);
    std::string out;
    size_t from = 0;
    for (size_t at = low.find(key); at != std::string::npos; at = low.find(key, from)) {
        out.append(text, from, at - from);
        out.append(with);
        from = at + key.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}
