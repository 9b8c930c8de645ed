// The registry of classes CreateObject may make.
#include "script/scriptclasses.h"

#include <cctype>
#include <unordered_map>
#include <utility>

#include "script/dictionary.h"
#include "script/regexpobj.h"
#include "script/scriptobject.h"

namespace vbs {
namespace {

// Keeps a table of factories by program name and makes a fresh object on request. Registering and
// creating both fold the name to lower case, so a lookup matches whatever the spelling.
struct Entry {
    std::function<std::shared_ptr<ScriptObject>()> make;
    bool safe = true;
};

// Built on first use, so a registration made during static initialisation still finds a
// constructed map.
std::unordered_map<std::string, Entry>& registry() {
    static std::unordered_map<std::string, Entry> r;
    return r;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

void registerScriptClass(const std::string& progId, std::function<std::shared_ptr<ScriptObject>()> make,
                         bool safe) {
    // Registering a name again replaces both its factory and its flag.
    registry()[lower(progId)] = Entry{std::move(make), safe};
}

std::shared_ptr<ScriptObject> createScriptObject(const std::string& progId, bool safeSubset) {
    // The runtime's own classes reach nothing outside the script.
    const std::string name = lower(progId);
    // Tested before the registry, so an entry registered under either built-in name is not
    // reached.
    if (name == "vbscript.regexp") return makeRegExpObject();
    if (name == "scripting.dictionary") return makeDictionaryObject();
    auto it = registry().find(name);
    // Calling an empty std::function would throw, so such an entry counts as unknown.
    if (it == registry().end() || !it->second.make) return nullptr;
    if (safeSubset && !it->second.safe) return nullptr;
    return it->second.make();
}

}  // namespace vbs
