// Evaluation of group caption expressions (see gridcaption.h).
#include "grids/gridcaption.h"

#include <cctype>
#include <optional>

namespace {

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Reads the expression in one pass from left to right; p_ never moves back. run() joins the terms,
// and a nullopt from readTerm() or readQuoted() ends the reading at once, leaving
// gridEvalCaption() to fall back to the raw text. The object refers to the text and the context
// without copying them, so both must outlive it.
class Reader {
public:
    Reader(std::string_view text, const GridCaptionContext& context) : s_(text), c_(context) {}

    std::optional<std::string> run() {
        std::string out;
        skip();
        // A blank expression is well formed and gives an empty caption.
        if (at_end()) return out;
        for (;;) {
            auto term = readTerm();
            if (!term) return std::nullopt;
            out += *term;
            skip();
            if (at_end()) return out;
            if (s_[p_] != '&') return std::nullopt;
            ++p_;
            // After an "&" the loop goes back to readTerm(), which fails at the end of the text,
            // so a trailing "&" makes the expression malformed.
            skip();
        }
    }

private:
    bool at_end() const { return p_ >= s_.size(); }
    void skip() {
        while (!at_end() && (s_[p_] == ' ' || s_[p_] == '\t')) ++p_;
    }

    std::optional<std::string> readTerm() {
        if (at_end()) return std::nullopt;
        char ch = s_[p_];
        if (ch == '\'' || ch == '"') return readQuoted(ch);
        if (std::isdigit(static_cast<unsigned char>(ch)) || ch == '-' || ch == '.') {
            size_t start = p_++;
            while (!at_end() && (std::isdigit(static_cast<unsigned char>(s_[p_])) || s_[p_] == '.')) ++p_;
            // The digits stay text and are not parsed, so 1.50 keeps its last zero. A minus sign
            // is taken only as the first character.
            std::string_view num = s_.substr(start, p_ - start);
            if (num == "-" || num == ".") return std::nullopt;
            return std::string(num);
        }
        if (!std::isalpha(static_cast<unsigned char>(ch))) return std::nullopt;
        size_t start = p_;
        while (!at_end() && std::isalnum(static_cast<unsigned char>(s_[p_]))) ++p_;
        std::string_view name = s_.substr(start, p_ - start);
        if (sameName(name, "GroupColCaption")) return c_.columnCaption;
        if (sameName(name, "GroupingValue")) return c_.groupingValue;
        if (sameName(name, "GroupCount")) return std::to_string(c_.count);
        if (sameName(name, "GroupCalc")) {
            skip();
            if (at_end() || s_[p_] != '(') return std::nullopt;
            ++p_;
            skip();
            size_t ds = p_;
            while (!at_end() && std::isdigit(static_cast<unsigned char>(s_[p_]))) ++p_;
            // At least one digit keeps stoi() from throwing, and at most six keep the number
            // within int: 999999 still fits.
            if (p_ == ds || p_ - ds > 6) return std::nullopt;
            int n = std::stoi(std::string(s_.substr(ds, p_ - ds)));
            skip();
            if (at_end() || s_[p_] != ')') return std::nullopt;
            ++p_;
            // Calling an empty std::function would throw, so a context without calc gives an empty
            // term.
            return c_.calc ? c_.calc(n) : std::string();
        }
        return std::nullopt;
    }

    std::optional<std::string> readQuoted(char quote) {
        ++p_;
        std::string out;
        for (;;) {
            if (at_end()) return std::nullopt;
            char ch = s_[p_++];
            if (ch == quote) {
                // A doubled quote stands for one quote character, a single one ends the text:
                // 'it''s' gives it's.
                if (!at_end() && s_[p_] == quote) {
                    out += quote;
                    ++p_;
                    continue;
                }
                return out;
            }
            out += ch;
        }
    }

    std::string_view s_;
    const GridCaptionContext& c_;
    size_t p_ = 0;
};

}  // namespace

std::string gridEvalCaption(std::string_view expression, const GridCaptionContext& context, bool* ok) {
    auto result = Reader(expression, context).run();
    if (ok) *ok = result.has_value();
    return result ? *result : std::string(expression);
}
