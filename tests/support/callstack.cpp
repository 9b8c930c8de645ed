// The calling thread's call stack as text (see callstack.h): the return
// addresses from backtrace, turned into names and lines by addr2line per
// loaded object; an address it cannot name is shown as object+offset.
#include "callstack.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

namespace kzmtest {
namespace {

struct Frame {
    std::string object;
    uintptr_t offset = 0;
    std::string text;
};

// The names of offsets within one object, through addr2line (empty when it
// cannot run).
std::vector<std::string> namesOf(const std::string& object, const std::vector<uintptr_t>& offsets) {
    std::string command = "addr2line -C -f -p -e '" + object + "'";
    for (uintptr_t o : offsets) {
        std::array<char, 32> hex{};
        std::snprintf(hex.data(), hex.size(), " 0x%lx", static_cast<unsigned long>(o));
        command += hex.data();
    }
    command += " 2>/dev/null";
    std::vector<std::string> names;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return names;
    std::array<char, 4096> line{};
    while (std::fgets(line.data(), static_cast<int>(line.size()), pipe)) {
        std::string text(line.data());
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        names.push_back(text);
    }
    pclose(pipe);
    return names;
}

}  // namespace

std::string callStackText(int skip) {
    std::array<void*, 64> addresses{};
    const int count = backtrace(addresses.data(), static_cast<int>(addresses.size()));
    std::vector<Frame> frames;
    std::map<std::string, std::vector<size_t>> byObject;
    for (int i = 2 + skip; i < count; ++i) {
        Frame f;
        Dl_info info{};
        // A return address points after its call: one byte back names the
        // calling line.
        const auto at = reinterpret_cast<uintptr_t>(addresses[static_cast<size_t>(i)]) - 1;
        if (dladdr(reinterpret_cast<void*>(at), &info) && info.dli_fname) {
            f.object = info.dli_fname;
            f.offset = at - reinterpret_cast<uintptr_t>(info.dli_fbase);
            byObject[f.object].push_back(frames.size());
        }
        frames.push_back(f);
    }
    for (const auto& [object, indexes] : byObject) {
        std::vector<uintptr_t> offsets;
        for (size_t i : indexes) offsets.push_back(frames[i].offset);
        const std::vector<std::string> names = namesOf(object, offsets);
        for (size_t k = 0; k < indexes.size() && k < names.size(); ++k) frames[indexes[k]].text = names[k];
    }
    std::string out;
    for (const Frame& f : frames) {
        std::string line = f.text;
        if (line.empty() || line.rfind("??", 0) == 0) {
            std::array<char, 32> hex{};
            std::snprintf(hex.data(), hex.size(), "+0x%lx", static_cast<unsigned long>(f.offset));
            line = (f.object.empty() ? std::string("?") : f.object) + hex.data();
        }
        out += "  " + line + "\n";
    }
    return out;
}

}  // namespace kzmtest
