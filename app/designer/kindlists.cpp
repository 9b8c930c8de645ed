// The combo's combined list text and the number rules of the kind pages
// (kindlists.h).
#include "designer/kindlists.h"

#include <cmath>
#include <vector>

#include "core/partext.h"
#include "core/vbnum.h"

namespace kindlists_impl {

// Turns the per-value lists of a dependent combo into one editable text and back, and reads typed
// numbers for the size and length boxes. Both conversions share the same line splitting and header
// form, so a text written by ComboBaseOnConvertToOld can be read by ComboBaseOnConvertToNew. The
// number rules all start from typedNumber, which keeps their casts to int32_t in range.
constexpr const char* kCrLf = "\r\n";

// Gives at least one line: an empty text yields one empty string, and "a" followed by CR LF yields
// "a" and "". A lone line feed does not split.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(kCrLf, start);
        if (at == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
}

std::string trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const size_t last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

bool isHeader(const std::string& t) {
    return t.size() >= 2 && t.compare(0, 2, "::") == 0 && t.compare(t.size() - 2, 2, "::") == 0;
}

std::string withoutColons(std::string t) {
    // Searching on from the erased spot catches a pair that moves up into it: "::::" loses its
    // first two colons at index 0, then the other two there.
    for (size_t at = t.find("::"); at != std::string::npos; at = t.find("::", at)) t.erase(at, 2);
    return t;
}

// A typed number, or 0 when it is none or out of range.
double typedNumber(const std::string& typed) {
    const double v = ccVal(typed);
    return std::isfinite(v) && std::fabs(v) < 2147483647.0 ? v : 0.0;
}

}  // namespace kindlists_impl

namespace kl = kindlists_impl;

std::string ComboBaseOnConvertToOld(const std::string& baseList, const std::string& props) {
    std::string out;
    for (const std::string& v : kl::splitLines(baseList)) {
        if (!out.empty()) out += kl::kCrLf;
        out += "::" + v + "::" + kl::kCrLf + ParGet(props, "liststr_" + v);
    }
    return out;
}

void ComboBaseOnConvertToNew(const std::string& text, std::string& props) {
    std::string body, value;
    bool inBlock = false;  // a header has been read
    const auto flush = [&] {
        // At the first header nothing has been read yet; without this test an empty "liststr_"
        // entry would be stored then.
        if (inBlock || !body.empty()) ParSet(props, "liststr_" + value, body);
    };
    for (const std::string& line : kl::splitLines(text)) {
        const std::string t = kl::trimmed(line);
        if (kl::isHeader(t)) {
            flush();
            value = kl::withoutColons(t);
            body.clear();
            inBlock = true;
        } else {
            if (!body.empty()) body += kl::kCrLf;
            body += line;
        }
    }
    // No header follows the last block, so it is stored here.
    flush();
}

int32_t edTextSizeStored(const std::string& typed) {
    return static_cast<int32_t>(std::trunc(std::fabs(kl::typedNumber(typed))));
}

int32_t edTextSizeShown(const std::string& typed) {
    return static_cast<int32_t>(std::floor(kl::typedNumber(typed)));
}

int32_t edTextLimitStored(const std::string& typed) {
    const double v = std::trunc(kl::typedNumber(typed));
    if (v < 1) return 1;
    if (v > 32767) return 32767;
    return static_cast<int32_t>(v);
}
