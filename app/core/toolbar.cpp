// Writer and reader of the text form of user tool bars.
#include "core/toolbar.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "core/dblog.h"
#include "core/txtutil.h"
#include "core/vbnum.h"

namespace {

constexpr char kToolSep = '\x05';

void warn(const std::string& text) { txtDbLog("User tool bar: " + text, "warning"); }

// A caption, tip or icon with every Chr(5) turned into a blank, so that the
// field cannot split the text.
std::string plainField(std::string s) {
    std::replace(s.begin(), s.end(), kToolSep, ' ');
    return s;
}

std::vector<std::string_view> splitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(kToolSep, start);
        if (at == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// The strict 16-bit reading of a hot-key field: a decimal number (blanks
// around it allowed), rounded halves to even; nullopt for anything else.
std::optional<int16_t> strictInt16(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (s.empty()) return std::nullopt;
    std::string_view digits = s;
    if (digits.front() == '+') digits.remove_prefix(1);
    double value = 0;
    const auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return vbCIntChecked(value);
}

}  // namespace

ToolbarButton glDefaultUserButton() {
    // An action line: Chr(8), "ACT" and the action's key, then Chr(8) and
    // each of its four parameters.
    const std::string act = "\x08" "ACTshow"
                            "\x08" "This is a simple button. You can create your own buttons "
                            "with single actions or scripts."
                            "\x08" "Message Box"
                            "\x08"
                            "\x08";
    ToolbarButton b;
    b.caption = "Show Message";
    b.action = act;
    return b;
}

std::string glToolbarToText(const ToolbarRec& bar) {
    int count = bar.count;
    if (count < 0 || count > kToolbarSlots) {
        warn("a bar of " + std::to_string(count) + " buttons was written with " +
             std::to_string(std::clamp(count, 0, kToolbarSlots)));
        count = std::clamp(count, 0, kToolbarSlots);
    }
    std::string t = "2";
    t += kToolSep;
    t += std::to_string(count);
    t += kToolSep;
    for (int i = 0; i < count; ++i) {
        const ToolbarButton& b = bar.buttons[static_cast<size_t>(i)];
        for (const std::string& field :
             {txtEncode(b.action), plainField(b.caption), std::to_string(b.hotKey),
              plainField(b.icon), plainField(b.tip), std::to_string(b.kind), txtEncode(b.options)}) {
            t += field;
            t += kToolSep;
        }
    }
    return t;
}

ToolbarRec glTextToToolbar(std::string_view text) {
    ToolbarRec bar;
    if (text.empty()) {
        bar.count = 1;
        bar.buttons[0] = glDefaultUserButton();
        return bar;
    }
    const std::vector<std::string_view> f = splitFields(text);
    const double version = vbRound(ccVal(f[0]));
    if (version != 1 && version != 2) {
        warn("a text of unknown version \"" + std::string(f[0]) + "\" was read as an empty bar");
        return bar;
    }
    const int perButton = version == 1 ? 6 : 7;
    if (f.size() < 3) {
        warn("a text without a button count was read as an empty bar");
        return bar;
    }
    const int announced = vbCInt(ccVal(f[1]));
    // Only fields before the final Chr(5) hold values; the last piece of the
    // split is what follows it.
    const int available = static_cast<int>((f.size() - 3) / perButton);
    const int count = std::clamp(announced, 0, std::min(available, kToolbarSlots));
    if (count != announced)
        warn("a text announcing " + std::to_string(announced) + " buttons was read with " +
             std::to_string(count));
    for (int i = 0; i < count; ++i) {
        const size_t base = 2 + static_cast<size_t>(perButton) * static_cast<size_t>(i);
        ToolbarButton& b = bar.buttons[static_cast<size_t>(i)];
        b.action = txtDecode(f[base]);
        b.caption = std::string(f[base + 1]);
        if (const auto hot = strictInt16(f[base + 2])) {
            b.hotKey = *hot;
        } else {
            warn("button " + std::to_string(i + 1) + " has the hot key \"" +
                 std::string(f[base + 2]) + "\", read as none");
        }
        b.icon = std::string(f[base + 3]);
        b.tip = std::string(f[base + 4]);
        b.kind = vbCInt(vbRound(ccVal(f[base + 5])));
        if (perButton == 7) b.options = txtDecode(f[base + 6]);
    }
    bar.count = static_cast<int16_t>(count);
    return bar;
}
