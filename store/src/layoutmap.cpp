// The layout entries by id: a flat table for the ids a file hands out
// (0 .. a bound that follows its slot count), a map for any other id a
// damaged file may name. A create adds one row in place instead of a tree
// node of its own; a row holds what the file's slot holds, in 16 bytes
// (and 8 more for a part with chain links).
#include <algorithm>
#include <stdexcept>
#include <string>

#include "layout.h"

namespace strovane {

LayoutMap::Row LayoutMap::const_iterator::operator*() const {
    if (phase_ == 1) return Row(static_cast<int32_t>(flat_), owner_->decode(flat_));
    return Row(other_->first, other_->second);
}

void LayoutMap::const_iterator::settle() {
    const auto& m = owner_->other_;
    for (;;) {
        if (phase_ == 0) {
            if (other_ != m.end() && other_->first < 0) return;
            phase_ = 1;
            flat_ = 0;
        }
        if (phase_ == 1) {
            const size_t rows = owner_->flat_.size();
            while (flat_ < rows && !owner_->held(flat_)) {
                // Whole words of absent rows are passed at once.
                if (flat_ % 64 == 0 && owner_->bits_[2 * (flat_ / 64)] == 0) flat_ += 64;
                else ++flat_;
            }
            if (flat_ < rows) return;
            phase_ = 2;
            flat_ = 0;
            other_ = m.lower_bound(0);
        }
        if (phase_ == 2) {
            if (other_ != m.end()) return;
            phase_ = 3;
            other_ = m.end();
            return;
        }
        return;
    }
}

LayoutMap::const_iterator& LayoutMap::const_iterator::operator++() {
    if (phase_ == 1) ++flat_;
    else if (phase_ != 3) ++other_;
    settle();
    return *this;
}

LayoutMap::const_iterator LayoutMap::begin() const {
    const_iterator it;
    it.owner_ = this;
    it.phase_ = 0;
    it.other_ = other_.begin();
    it.settle();
    return it;
}

LayoutMap::const_iterator LayoutMap::end() const {
    const_iterator it;
    it.owner_ = this;
    it.phase_ = 3;
    it.other_ = other_.end();
    return it;
}

LayoutMap::const_iterator LayoutMap::find(int32_t id) const {
    if (!lookup(id)) return end();
    const_iterator it;
    it.owner_ = this;
    if (id >= 0 && size_t(id) < flat_.size()) {
        it.phase_ = 1;
        it.flat_ = size_t(id);
        it.other_ = other_.end();
    } else {
        it.phase_ = id < 0 ? 0 : 2;
        it.other_ = other_.find(id);
    }
    return it;
}

LayoutEntry LayoutMap::at(int32_t id) const {
    if (std::optional<LayoutEntry> e = lookup(id)) return *e;
    throw std::out_of_range("no layout entry for id " + std::to_string(id));
}

void LayoutMap::setLinks(size_t i, int32_t next, int32_t parent) {
    if (links_.size() <= i) links_.resize(flat_.size());
    links_[i] = Links{next, parent};
    bits_[2 * (i / 64) + 1] |= uint64_t(1) << (i % 64);
}

void LayoutMap::setHighWord(size_t i, uint32_t high) {
    if (high != 0) high_[i] = high;
    else high_.erase(i);
}

uint64_t LayoutMap::highWord(size_t i) const {
    auto it = high_.find(i);
    return it == high_.end() ? 0 : uint64_t(it->second) << 32;
}

bool LayoutMap::insert(int32_t id, const LayoutEntry& entry, size_t bound) {
    if (count(id)) return false;
    if (id >= 0 && size_t(id) >= flat_.size() && size_t(id) < bound) {
        // The flat table grows to cover the id; map entries it now covers
        // move into it.
        const size_t old = flat_.size();
        const size_t grown = std::min(bound, std::max(size_t(id) + 1, 2 * old + 1024));
        flat_.resize(grown);
        bits_.resize(2 * ((grown + 63) / 64), 0);
        for (auto it = other_.lower_bound(static_cast<int32_t>(old));
             it != other_.end() && size_t(it->first) < grown;) {
            encode(size_t(it->first), it->second.fields, it->second.slot);
            bits_[2 * (size_t(it->first) / 64)] |= uint64_t(1) << (size_t(it->first) % 64);
            it = other_.erase(it);
        }
    }
    if (id >= 0 && size_t(id) < flat_.size()) {
        encode(size_t(id), entry.fields, entry.slot);
        bits_[2 * (size_t(id) / 64)] |= uint64_t(1) << (size_t(id) % 64);
    } else {
        other_.emplace(id, entry);
    }
    ++count_;
    return true;
}

bool LayoutMap::update(int32_t id, const LayoutFields& fields) {
    if (id >= 0 && size_t(id) < flat_.size()) {
        if (!held(size_t(id))) return false;
        encode(size_t(id), fields, flat_[size_t(id)].slot);
        return true;
    }
    auto it = other_.find(id);
    if (it == other_.end()) return false;
    it->second.fields = fields;
    return true;
}

bool LayoutMap::erase(int32_t id) {
    if (id >= 0 && size_t(id) < flat_.size()) {
        if (!held(size_t(id))) return false;
        bits_[2 * (size_t(id) / 64)] &= ~(uint64_t(1) << (size_t(id) % 64));
        bits_[2 * (size_t(id) / 64) + 1] &= ~(uint64_t(1) << (size_t(id) % 64));
        if (!high_.empty()) high_.erase(size_t(id));
    } else if (other_.erase(id) == 0) {
        return false;
    }
    --count_;
    return true;
}

void LayoutMap::clear() {
    // The flat table's memory, when not large, stays for the next table
    // (its rows zeroed, as a fresh table's are): the next database opened,
    // often this one again (an import switches to its source and back),
    // loads its layout without the system handing out fresh memory, which
    // on the machines the library runs on costs far more than clearing it.
    constexpr size_t kKeptBytes = size_t(64) << 20;
    if (flat_.capacity() * sizeof(FlatRow) <= kKeptBytes) flat_.resize(0);
    else flat_.clear();
    bits_.clear();
    links_.clear();
    high_.clear();
    other_.clear();
    count_ = 0;
}

void LayoutMap::release() {
    clear();
    flat_.clear();
    std::vector<uint64_t>().swap(bits_);
}

}  // namespace strovane
