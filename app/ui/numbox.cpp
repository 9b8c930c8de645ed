// Number input boxes.
#include "ui/numbox.h"

#include <string>

#include "core/numtext.h"
#include "core/vbnum.h"
#include "ui/events.h"

namespace {

constexpr char kLowerBound[] = "kzm_num_lo";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number's general text (15 significant digits) written out without an
// exponent ("-1E+50" gives "-1" and fifty zeros, "1E-05" gives "0.00001"), so
// that the filter's next run reads it back unchanged.
std::string plainText(double x) {
    std::string g = vbCStr(x);
    size_t e = g.find('E');
    if (e == std::string::npos) return g;
    int exponent = std::stoi(g.substr(e + 1));
    std::string mantissa = g.substr(0, e);
    bool negative = !mantissa.empty() && mantissa[0] == '-';
    if (negative) mantissa.erase(0, 1);
    std::string digits;
    int pointAt = static_cast<int>(mantissa.size());  // digits before the point
    for (size_t i = 0; i < mantissa.size(); ++i) {
        if (mantissa[i] == '.')
            pointAt = static_cast<int>(i);
        else
            digits += mantissa[i];
    }
    pointAt += exponent;
    std::string out;
    if (pointAt <= 0) {
        out = "0." + std::string(static_cast<size_t>(-pointAt), '0') + digits;
    } else if (pointAt >= static_cast<int>(digits.size())) {
        out = digits + std::string(static_cast<size_t>(pointAt) - digits.size(), '0');
    } else {
        out = digits.substr(0, static_cast<size_t>(pointAt)) + "." +
              digits.substr(static_cast<size_t>(pointAt));
    }
    return negative ? "-" + out : out;
}

// The special texts: empty gives "0", "0-" gives "-0". True when one applied.
bool fixSpecialText(TextBox& box) {
    std::string t = box.Text();
    if (t.empty()) {
        box.SetText("0");
        box.SetSelStart(1);
        return true;
    }
    if (t == "0-") {
        box.SetText("-0");
        box.SetSelStart(2);
        return true;
    }
    return false;
}

// Holds the box's value to its lower bound (when the editing ends).
void applyLowerBound(TextBox& box) {
    QVariant lo = box.property(kLowerBound);
    if (!lo.isValid()) return;
    int16_t saved = ControlEventsMuted;
    ControlEventsMuted = -1;
    double bound = lo.toDouble();
    if (ccVal(box.Text()) < bound) {
        std::string r = plainText(bound);
        box.SetText(r);
        box.SetSelStart(static_cast<int>(r.size()));
        box.SetSelLength(0);
    }
    ControlEventsMuted = saved;
}

}  // namespace

void glNumKeyFilter(TextBox& box, bool wholeNumbers, double lo, double hi) {
    int16_t saved = ControlEventsMuted;
    ControlEventsMuted = -1;

    // The lower bound is applied when the user's editing ends.
    if (!box.property(kLowerBound).isValid())
        QObject::connect(&box, &TextBox::EditingEnded, &box, [&box] { applyLowerBound(box); });
    box.setProperty(kLowerBound, lo);

    if (!fixSpecialText(box)) {
        const std::string text = box.Text();
        int p = box.SelStart();
        bool changed = false;

        // First pass: count the minus signs; other non-digits become ".".
        int minus = 0;
        std::string kept;
        for (char ch : text) {
            if (ch == '-')
                ++minus;
            else
                kept += isDigit(ch) ? ch : '.';
        }
        bool negative = (minus % 2) == 1;
        if (minus > 1) {
            changed = true;
            if (!negative) --p;
        }
        std::string s = (negative ? "-" : "") + kept;

        // Second pass: keep what belongs in a number.
        std::string r;
        bool separatorSeen = false;
        for (size_t i = 0; i < s.size(); ++i) {
            char ch = s[i];
            bool wanted = isDigit(ch) || (ch == '-' && i == 0) ||
                          (ch == '.' && !wholeNumbers && !separatorSeen);
            if (!wanted) {
                changed = true;
            } else if (ch == '0' && r.empty() && s.size() > 1 &&
                       !(i + 1 < s.size() && s[i + 1] == '.')) {
                changed = true;  // a leading zero
            } else {
                r += ch;
            }
            if (ch == '.' || ch == ',') separatorSeen = true;
        }

        // Bounds.
        if (ccVal(r) > 1e50) {
            r = std::string(50, '9');
            changed = true;
        }
        if (ccVal(r) < -1e50) {
            r = plainText(-ccVal(std::string(50, '9')));
            changed = true;
        }
        if (ccVal(r) > hi) {
            r = plainText(hi);
            changed = true;
        }
        if (!box.UserEditing() && ccVal(r) < lo) {
            r = plainText(lo);
            changed = true;
        }

        if (r != text) {
            box.SetText(r);
            box.SetSelStart(static_cast<int>(glClamp(changed ? p - 1 : p, 0, 32767)));
            box.SetSelLength(0);
        }
        ControlEventsMuted = saved;
        fixSpecialText(box);
    }
    ControlEventsMuted = saved;
}
