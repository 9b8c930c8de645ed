// Scripting.Dictionary: items under keys in the order they were added.
#include "script/dictionary.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/codec.h"
#include "script/scriptobject.h"
#include "script/variant.h"

namespace vbs {
namespace {

// Implements the dictionary object that scripts reach by member name. Calls arrive at invoke,
// which first handles writes (Item, Key, CompareMode) and then reads and methods. canonical turns
// a key into an identifying text, index_ maps that text to a position, and entries_ holds keys and
// items in order of adding. Failures come back as a numbered InvokeResult, which callers of
// canonical must test before using the text.
constexpr int32_t kDictErrKeyExists = 457;
constexpr int32_t kDictErrNotFound = 32811;

// lower must be given in lower case, since just name is folded. The cast matters because tolower
// is undefined for negative char values.
bool dictIs(std::string_view name, std::string_view lower) {
    if (name.size() != lower.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != lower[i]) return false;
    return true;
}
bool dictReads(Invoke kind) { return kind == Invoke::Method || kind == Invoke::PropertyGet; }

InvokeResult dictKeyExists() { return {kDictErrKeyExists, "This key is already associated with an element of this collection"}; }
InvokeResult dictNotFound() { return {kDictErrNotFound, "Element not found"}; }

class DictionaryObject final : public ScriptObject {
public:
    std::string typeName() const override { return "Dictionary"; }

    InvokeResult invoke(std::string_view name, Invoke kind, std::span<Variant> args, Variant& result) override {
        // An empty name stands for the default member, so d("a") and d.Item("a") take the same
        // path.
        const bool isItem = name.empty() || dictIs(name, "item");
        if (kind == Invoke::PropertyLet || kind == Invoke::PropertySet) {
            if (isItem) {
                if (args.size() != 2) return {450, {}};
                std::string k;
                if (InvokeResult r = canonical(args[0], k); r.number) return r;
                // Overwriting keeps the entry's place and its key as first written; an unknown key
                // goes to the end.
                if (auto it = index_.find(k); it != index_.end()) entries_[it->second].second = args[1];
                else append(std::move(k), args[0], args[1]);
                return {};
            }
            if (dictIs(name, "key") && kind == Invoke::PropertyLet) {
                if (args.size() != 2) return {450, {}};
                std::string from, to;
                if (InvokeResult r = canonical(args[0], from); r.number) return r;
                if (InvokeResult r = canonical(args[1], to); r.number) return r;
                auto it = index_.find(from);
                if (it == index_.end()) return dictNotFound();
                if (index_.count(to)) return dictKeyExists();
                // The position is copied out before the erase, which invalidates the iterator. The
                // entry stays in place, so a renamed key keeps its rank in the order.
                const size_t at = it->second;
                index_.erase(it);
                index_.emplace(std::move(to), at);
                entries_[at].first = args[1];
                return {};
            }
            if (dictIs(name, "comparemode") && kind == Invoke::PropertyLet) {
                if (args.size() != 1) return {450, {}};
                const int32_t mode = toLong(args[0]);
                // The mode is fixed once there are entries, because their index texts were built
                // under the old one. Mode 1 folds case; 0 and other positive values compare
                // exactly.
                if (mode < 0 || !entries_.empty()) return {5, {}};
                textMode_ = mode == 1;
                return {};
            }
            return {438, {}};
        }
        if (!dictReads(kind)) return {438, {}};
        // A lookup can change the dictionary: it grows by one entry when the key is missing.
        // Exists tests without adding.
        if (isItem) {
            if (args.size() != 1) return {450, {}};
            std::string k;
            if (InvokeResult r = canonical(args[0], k); r.number) return r;
            auto it = index_.find(k);
            if (it == index_.end()) {
                append(std::move(k), args[0], Variant());   // reading a missing key adds it
                result = Variant();
            } else {
                result = entries_[it->second].second;
            }
            return {};
        }
        if (dictIs(name, "add")) {
            if (args.size() != 2) return {450, {}};
            std::string k;
            if (InvokeResult r = canonical(args[0], k); r.number) return r;
            if (index_.count(k)) return dictKeyExists();
            append(std::move(k), args[0], args[1]);
            return {};
        }
        if (dictIs(name, "exists")) {
            if (args.size() != 1) return {450, {}};
            std::string k;
            if (InvokeResult r = canonical(args[0], k); r.number) return r;
            result = Variant::boolean(index_.count(k) != 0);
            return {};
        }
        if (dictIs(name, "remove")) {
            if (args.size() != 1) return {450, {}};
            std::string k;
            if (InvokeResult r = canonical(args[0], k); r.number) return r;
            auto it = index_.find(k);
            if (it == index_.end()) return dictNotFound();
            const size_t at = it->second;
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
            index_.erase(it);
            // Erasing from the vector moved later entries down by one, so their positions must
            // follow. With a, b, c at 0, 1, 2, removing a leaves b at 0 and c at 1.
            for (auto& [key, pos] : index_)
                if (pos > at) --pos;
            return {};
        }
        // The members below take no arguments, so d.Keys(0) is refused here and does not index the
        // returned array.
        if (!args.empty()) return {438, {}};
        if (dictIs(name, "removeall")) {
            // The compare mode is kept, and with no entries left it may be set again.
            entries_.clear();
            index_.clear();
        } else if (dictIs(name, "count")) {
            result = Variant::lng(static_cast<int32_t>(entries_.size()));
        } else if (dictIs(name, "keys") || dictIs(name, "items")) {
            const bool keys = dictIs(name, "keys");
            // The argument is the upper bound: three entries give 2, and an empty dictionary gives
            // -1.
            auto arr = VArray::make({static_cast<int32_t>(entries_.size()) - 1});
            for (size_t i = 0; i < entries_.size(); ++i)
                arr->data[i] = keys ? entries_[i].first : entries_[i].second;
            result = Variant::array(std::move(arr));
        } else if (dictIs(name, "comparemode")) {
            result = Variant::lng(textMode_ ? 1 : 0);
        } else {
            return {438, {}};
        }
        return {};
    }

    // Yields keys, not items, in order of adding. The list is filled at once, so later changes to
    // the dictionary do not alter it.
    InvokeResult enumerate(std::vector<Variant>& items) override {
        items.clear();
        for (const auto& e : entries_) items.push_back(e.first);
        return {};
    }

private:
    // The text that identifies a key: its kind, then its value (numbers by
    // value, texts in the compare mode, objects by identity).
    InvokeResult canonical(const Variant& key, std::string& out) const {
        // The leading letter keeps kinds apart: the number 1 gives "n1", the text "1" gives "s1"
        // and True gives "b1". Numeric types share "n", so an integer 1 and a double 1.0 are one
        // key. Null and arrays are refused with 13 and leave out untouched.
        char buf[64];
        switch (key.type()) {
        case VT::Empty: out = "e"; return {};
        case VT::Null:
        case VT::Array: return {13, {}};
        case VT::String: out = "s" + (textMode_ ? codecLower(key.str()) : key.str()); return {};
        case VT::Object:
            std::snprintf(buf, sizeof buf, "o%p", static_cast<const void*>(key.obj().get()));
            out = buf;
            return {};
        case VT::Date: std::snprintf(buf, sizeof buf, "d%.17g", key.asDouble()); out = buf; return {};
        case VT::Boolean: out = key.asBool() ? "b1" : "b0"; return {};
        // 17 significant digits are enough to tell any two different doubles apart.
        default: std::snprintf(buf, sizeof buf, "n%.17g", toDouble(key)); out = buf; return {};
        }
    }

    // The key must not be in index_ yet; emplace would keep the old position and the new entry
    // would be out of reach. The index is filled first, while entries_.size() is still the new
    // entry's position.
    void append(std::string canonicalKey, const Variant& key, const Variant& item) {
        index_.emplace(std::move(canonicalKey), entries_.size());
        entries_.emplace_back(key, item);
    }

    std::vector<std::pair<Variant, Variant>> entries_;
    // Maps canonical text to a position in entries_; both hold the same number of elements, and a
    // change to one needs the matching change to the other.
    std::unordered_map<std::string, size_t> index_;
    bool textMode_ = false;
};

}  // namespace

// Each call makes a new, empty dictionary that compares texts exactly until CompareMode is set.
std::shared_ptr<ScriptObject> makeDictionaryObject() { return std::make_shared<DictionaryObject>(); }

}  // namespace vbs
