// Element content, query text and sort text builders for tests and benchmarks.
#include "storefix.h"

#include "hugemem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace storefix {

// The unsigned copy makes the shifts well defined for negative values, and the byte order does not
// depend on the machine: -2 is written as FE FF FF FF.
void putInt32(std::string& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((u >> (8 * k)) & 0xFF));
}

void putInt16(std::string& out, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
}

std::string recordContent(int32_t id, int32_t formId, int32_t folderId, std::vector<Field> fields,
                          bool keepOrder) {
    if (!keepOrder)
        std::stable_sort(fields.begin(), fields.end(),
                         [](const Field& a, const Field& b) { return a.first < b.first; });
    std::string out;
    putInt32(out, 0x30000003);
    putInt32(out, id);
    putInt32(out, formId);
    putInt32(out, folderId);
    putInt16(out, static_cast<int16_t>(fields.size()));
    for (const Field& f : fields) putInt32(out, f.first);
    // Each entry is where a text ends, counted from the start of the first text: "ab" and "cde"
    // give 2 and 5, so a text starts where the one before it ends.
    int32_t end = 0;
    for (const Field& f : fields) {
        end += static_cast<int32_t>(f.second.size());
        putInt32(out, end);
    }
    for (const Field& f : fields) out += f.second;
    return out;
}

namespace {
void putString(std::string& out, const std::string& s) {
    putInt32(out, static_cast<int32_t>(s.size()));
    out += s;
}
}  // namespace

std::string folderContent(const FolderSpec& f) {
    std::string out;
    putInt32(out, f.typeWord);
    // Type word 0x40000001 has no property string at all, not even a zero length; writing one
    // would shift everything after it.
    if (f.typeWord != 0x40000001) putString(out, f.properties);
    putInt32(out, f.backColour);
    putString(out, f.icon);
    putInt32(out, f.id);
    putString(out, f.name);
    putInt32(out, f.sequence);
    // Negative means no override, so 0 can be forced too. The id lists below are written whole
    // either way, which lets a test make counts that disagree with them.
    putInt32(out, f.recordCountOverride >= 0 ? f.recordCountOverride
                                             : static_cast<int32_t>(f.recordIds.size()));
    putInt32(out, f.subfolderCountOverride >= 0 ? f.subfolderCountOverride
                                                : static_cast<int32_t>(f.subfolderIds.size()));
    putInt32(out, f.parentId);
    putInt32(out, f.tableSheetId);
    for (int32_t id : f.subfolderIds) putInt32(out, id);
    for (int32_t id : f.recordIds) putInt32(out, id);
    return out;
}

Condition fieldVsText(int32_t field, int32_t op, std::string text, int32_t numeric) {
    Condition c;
    c.aField = field;
    c.aKind = 4;
    c.bText = std::move(text);
    c.bKind = 0;
    c.op = op;
    c.numeric = numeric;
    return c;
}

Condition subGroup(int32_t n) {
    Condition c;
    c.subGroup = n;
    return c;
}

std::string queryText(const QuerySpec& q) {
    const std::string sep("\x05\x07\x06", 3);
    std::string out;
    // The separator ends each value, the last one included, so an empty text still takes its place
    // as a bare separator.
    auto value = [&](const std::string& v) { out += v; out += sep; };
    auto number = [&](int64_t v) { value(std::to_string(v)); };
    std::string list;
    for (int32_t id : q.folders) list += std::to_string(id) + " ";
    value(list);
    number(q.formId);
    number(q.groupCountOverride >= 0 ? q.groupCountOverride : static_cast<int32_t>(q.groups.size()));
    number(q.userId);
    number(q.groupId);
    for (const Group& g : q.groups) {
        number(g.mode);
        number(static_cast<int64_t>(g.conditions.size()));
        for (const Condition& c : g.conditions) {
            number(c.aField);
            value(c.aText);
            number(c.aKind);
            number(c.bField);
            value(c.bText);
            number(c.bKind);
            number(c.subGroup);
            number(c.op);
            number(c.numeric);
        }
    }
    return out;
}

std::string sortText(int32_t formId, const std::vector<SortKeySpec>& keys) {
    std::string out = std::to_string(formId) + ";" + std::to_string(keys.size()) + ";";
    for (const SortKeySpec& k : keys)
        out += std::to_string(k.fieldId) + ";" + std::to_string(k.kind) + ";" +
               std::to_string(k.descending) + ";";
    return out;
}

MemorySource::~MemorySource() {
    // Ends the life of all views handed out. Moving swaps the region lists, so no region is
    // unmapped twice.
    for (const auto& [at, bytes] : regions_) strovane::flUnmapHuge(at, bytes);
}

// Copies are never freed one by one: replaced or erased contents stay in their region until the
// regions are unmapped, so views read earlier remain readable.
const char* MemorySource::copyOf(std::string_view content) {
    constexpr size_t kBlock = 64;
    // Rounds up to whole blocks, with one block for empty content: 0 and 64 bytes take 64, 65 take
    // 128.
    const size_t bytes = std::max<size_t>((content.size() + kBlock - 1) / kBlock * kBlock, kBlock);
    // What is left of the old region is given up. Content larger than a huge page gets a region of
    // its own size.
    if (left_ < bytes) {
        const size_t regionBytes = std::max(bytes, strovane::kHugePage);
        next_ = static_cast<char*>(strovane::flMapHuge(regionBytes, true));
        regions_.emplace_back(next_, regionBytes);
        left_ = regionBytes;
    }
    char* at = next_;
    if (!content.empty()) std::memcpy(at, content.data(), content.size());
    next_ += bytes;
    left_ -= bytes;
    return at;
}

void MemorySource::put(int32_t id, std::string_view content) {
    ++changes_;
    const Slot slot{copyOf(content), content.size(), true};
    // The table grows to ids within twice the contents held (at least
    // 65,536), as the element cache's does.
    const size_t bound = std::max<size_t>(size_t(1) << 16, 2 * (held_ + others_.size()) + 2);
    // Doubling keeps growth rare: a first id of 1000 makes 1,024 slots, id 1024 then 2,048. A
    // stray id such as 5,000,000 in a small source goes to others_, since a table reaching it
    // would be mostly empty.
    if (id >= 0 && size_t(id) >= byId_.size() && size_t(id) < bound) {
        byId_.resize(std::max({size_t(id) + 1, 2 * byId_.size(), size_t(1024)}));
        // find looks only in byId_ for ids within its range, so entries of others_ that the larger
        // table now covers have to move, or they would be lost.
        for (auto it = others_.begin(); it != others_.end();) {
            if (it->first >= 0 && size_t(it->first) < byId_.size()) {
                byId_[size_t(it->first)] = it->second;
                ++held_;
                it = others_.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (id >= 0 && size_t(id) < byId_.size()) {
        Slot& s = byId_[size_t(id)];
        if (!s.held) ++held_;
        s = slot;
        return;
    }
    others_[id] = slot;
}

void MemorySource::erase(int32_t id) {
    ++changes_;
    if (id >= 0 && size_t(id) < byId_.size()) {
        Slot& slot = byId_[size_t(id)];
        if (slot.held) --held_;
        slot = {};
        return;
    }
    others_.erase(id);
}

// The pointer is good until the next put or erase, which may resize the table or clear the slot;
// the bytes it names last longer.
const MemorySource::Slot* MemorySource::find(int32_t id) const {
    if (id >= 0 && size_t(id) < byId_.size()) {
        const Slot& slot = byId_[size_t(id)];
        return slot.held ? &slot : nullptr;
    }
    auto it = others_.find(id);
    return it == others_.end() ? nullptr : &it->second;
}

// Counts the read before the lookup, so misses count too. The view goes straight into the stored
// copy and the scratch string stays unused.
bool MemorySource::readFolderContent(int32_t id, std::string&, std::string_view& out) {
    ++folderReads;
    const Slot* slot = find(id);
    if (!slot) return false;
    out = std::string_view(slot->data, slot->size);
    return true;
}

bool MemorySource::readRecordContent(int32_t id, std::string&, std::string_view& out) {
    ++recordReads;
    const Slot* slot = find(id);
    if (!slot) return false;
    out = std::string_view(slot->data, slot->size);
    return true;
}

strovane::QueryColumns* MemorySource::columns() {
    if (!columns_) return nullptr;
    // changes_ differs after any put or erase, which tells columns built from older contents apart
    // from current ones.
    columns_->keepFor(changes_);
    return columns_.get();
}

void MemorySource::keepColumns(size_t byteBound) {
    columns_ = std::make_unique<strovane::QueryColumns>(byteBound);
}

void MemorySource::prefetchRecord(int32_t id) {
    const Slot* slot = find(id);
    if (!slot) return;
    const char* p = slot->data;
    // The record header, its field tables and its first texts, as the
    // store's element cache does.
    const size_t n = std::min<size_t>(slot->size, 256);
    for (size_t at = 0; at < n; at += 64) __builtin_prefetch(p + at);
}

namespace {
// Each step can be undone, so distinct inputs give distinct outputs, while neighbouring ones end
// up far apart.
uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}
}  // namespace

std::vector<Field> dataSetFields(int32_t i, int32_t recordBytes, uint32_t seed) {
    // Seed in the high half and index in the low half give each pair its own hash. The fields
    // below draw on h, h2 and i alone, so a record can be made without the ones before it.
    const uint64_t h = mix((static_cast<uint64_t>(seed) << 32) | static_cast<uint32_t>(i));
    const uint64_t h2 = mix(h);
    char buf[64];
    std::vector<Field> f;
    std::snprintf(buf, sizeof buf, "%sName %06u", (h % 20 == 0) ? "Alpha " : "",
                  static_cast<unsigned>(h2 % 1000000));
    f.emplace_back(10, buf);
    const unsigned cents = static_cast<unsigned>((h >> 8) % 100000);
    std::snprintf(buf, sizeof buf, "%u,%02u", cents / 100, cents % 100);
    f.emplace_back(11, buf);
    std::snprintf(buf, sizeof buf, "Cat%02u", static_cast<unsigned>((h >> 24) % 20));
    f.emplace_back(12, buf);
    std::snprintf(buf, sizeof buf, "City%03u", static_cast<unsigned>((h >> 32) % 200));
    f.emplace_back(13, buf);
    std::snprintf(buf, sizeof buf, "20%02u-%02u-%02u", static_cast<unsigned>(10 + (h2 >> 8) % 15),
                  static_cast<unsigned>(1 + (h2 >> 16) % 12), static_cast<unsigned>(1 + (h2 >> 24) % 28));
    f.emplace_back(14, buf);
    f.emplace_back(15, std::to_string(i));
    f.emplace_back(-200, std::to_string(1 + (h >> 40) % 5));
    // Indexes 0 and 8 get both fields, 4 and 12 only -201, and 1 to 3 neither.
    if (i % 4 == 0) {
        f.emplace_back(-201, "1");
        if ((i / 4) % 2 == 0) f.emplace_back(-100002, "1");
    }
    // 18 is the record header, four int32 and the 16-bit count; each field adds 8 for its id and
    // end offset besides its text.
    size_t used = 18;
    for (const Field& x : f) used += 8 + x.second.size();
    std::string note;
    // The note's own id and offset take the other 8: with 180 used, a record of 500 gets a note of
    // 312. Where the other fields already fill the record, the note is empty.
    const size_t want = recordBytes > static_cast<int32_t>(used + 8) ? recordBytes - used - 8 : 0;
    static const char words[] = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do ";
    while (note.size() < want) note += words[(note.size() + h2) % (sizeof words - 1)];
    f.emplace_back(16, note);
    return f;
}

DataSet makeDataSet(MemorySource& source, int32_t count, int32_t recordBytes, uint32_t seed) {
    DataSet ds;
    ds.count = count;
    FolderSpec folder;
    folder.id = ds.folderId;
    folder.recordIds.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = ds.firstId + i;
        source.put(id, recordContent(id, ds.formId, ds.folderId, dataSetFields(i, recordBytes, seed)));
        folder.recordIds.push_back(id);
    }
    source.put(ds.folderId, folderContent(folder));
    return ds;
}

std::vector<int32_t> QueryRun::sorted() const {
    std::vector<int32_t> out;
    // With ids 5, 9, 7 and order 2, 0, 1 the result is 7, 5, 9; at() throws on an index outside
    // ids.
    for (int32_t k : order) out.push_back(ids.at(static_cast<size_t>(k)));
    return out;
}

QueryRun runQuery(strovane::ElementSource& source, std::string_view text, int32_t distinctFieldId,
                  std::string_view sort, int32_t capacity, const strovane::EngineOptions& options) {
    QueryRun run;
    // The filler -1 shows entries that were not written. A capacity below 0 gives empty arrays but
    // is passed on as it is.
    run.ids.assign(static_cast<size_t>(capacity > 0 ? capacity : 0), -1);
    run.order.assign(run.ids.size(), -1);
    run.result = strovane::flRunQuery(source, text, distinctFieldId, sort, run.ids.data(),
                                      run.order.data(), capacity, options);
    run.ids.resize(static_cast<size_t>(run.result.count));
    run.order.resize(static_cast<size_t>(run.result.count));
    return run;
}

}  // namespace storefix
