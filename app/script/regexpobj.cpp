// RegExp, Matches, Match and SubMatches over QRegularExpression.
#include "script/regexpobj.h"

#include <QRegularExpression>
#include <QString>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "core/codec.h"
#include "script/scriptobject.h"
#include "script/variant.h"

namespace vbs {
namespace {

// Gives scripts a regular expression object whose members are looked up by name, without regard to
// case, in one invoke method per class. The RegExp object only stores its pattern and flags; Test,
// Execute and Replace each build the engine's expression anew from them, so a change takes effect
// at the next call. Execute copies what it found into Match objects inside a read-only list, and
// these own their strings and groups, so they outlive changes to the RegExp. Failures travel back
// as an InvokeResult with an error number, and a default-constructed one means success.
constexpr int32_t kErrRegExpSyntax = 5017;

// Only name is folded to lower case, so lower must already be written without capitals or nothing
// can match it.
bool reIs(std::string_view name, std::string_view lower) {
    if (name.size() != lower.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != lower[i]) return false;
    return true;
}
// Method calls and property reads are let through alike, so the members below need not tell the
// two forms apart.
bool reReads(Invoke kind) { return kind == Invoke::Method || kind == Invoke::PropertyGet; }

// One element of a read-only list by index (Item(i) and the default
// member); 9 outside 0..count-1.
InvokeResult reItemAt(const std::vector<Variant>& items, std::span<Variant> args, Variant& result) {
    if (args.size() != 1) return {450, {}};
    const int32_t i = toLong(args[0]);
    // The sign is tested before the cast to size_t, and result stays untouched on either error.
    if (i < 0 || static_cast<size_t>(i) >= items.size()) return {9, {}};
    result = items[static_cast<size_t>(i)];
    return {};
}

// A read-only list: SubMatches and Matches.
class ListObject final : public ScriptObject {
public:
    ListObject(std::string type, std::vector<Variant> items) : type_(std::move(type)), items_(std::move(items)) {}
    std::string typeName() const override { return type_; }
    InvokeResult invoke(std::string_view name, Invoke kind, std::span<Variant> args, Variant& result) override {
        if (!reReads(kind)) return {438, {}};
        if (reIs(name, "count") && args.empty()) {
            result = Variant::lng(static_cast<int32_t>(items_.size()));
            return {};
        }
        // An empty name stands for the default member, so list(0) and list.Item(0) take the same
        // path.
        if (name.empty() || reIs(name, "item")) return reItemAt(items_, args, result);
        return {438, {}};
    }
    InvokeResult enumerate(std::vector<Variant>& items) override {
        items = items_;
        return {};
    }

private:
    std::string type_;
    std::vector<Variant> items_;
};

class MatchObject final : public ScriptObject {
public:
    MatchObject(std::string value, int32_t index, std::vector<Variant> groups)
        : value_(std::move(value)), index_(index), groups_(std::move(groups)) {}
    std::string typeName() const override { return "IMatch2"; }
    InvokeResult invoke(std::string_view name, Invoke kind, std::span<Variant> args, Variant& result) override {
        if (!reReads(kind)) return {438, {}};
        // SubMatches with an argument indexes the groups at once, without building a list object.
        // This must come before the next test, which refuses arguments for the other members.
        if (reIs(name, "submatches") && !args.empty()) return reItemAt(groups_, args, result);
        if (!args.empty()) return {438, {}};
        if (name.empty() || reIs(name, "value")) result = Variant::string(value_);
        else if (reIs(name, "firstindex")) result = Variant::lng(index_);
        else if (reIs(name, "length")) result = Variant::lng(static_cast<int32_t>(value_.size()));
        else if (reIs(name, "submatches")) result = Variant::object(std::make_shared<ListObject>("ISubMatches", groups_));
        else return {438, {}};
        return {};
    }

private:
    std::string value_;
    // The position as the engine counted it in QChars, while Length counts the bytes of value_.
    // The two fit together only as long as the codec turns one byte into one QChar.
    int32_t index_;
    std::vector<Variant> groups_;
};

class RegExpObject final : public ScriptObject {
public:
    std::string typeName() const override { return "IRegExp2"; }

    InvokeResult invoke(std::string_view name, Invoke kind, std::span<Variant> args, Variant& result) override {
        if (kind == Invoke::PropertyLet) {
            // The count is checked ahead of the name, so an unknown property assigned with the
            // wrong number of arguments gives 450, not 438.
            if (args.size() != 1) return {450, {}};
            // The pattern is stored unchecked; a malformed one is reported only when a method
            // compiles it.
            if (reIs(name, "pattern")) pattern_ = toStr(args[0]);
            else if (reIs(name, "ignorecase")) ignoreCase_ = toBool(args[0]);
            else if (reIs(name, "global")) global_ = toBool(args[0]);
            else if (reIs(name, "multiline")) multiline_ = toBool(args[0]);
            else return {438, {}};
            return {};
        }
        if (!reReads(kind)) return {438, {}};
        // Without arguments only the four properties can be read. The three methods need arguments
        // and answer 450, while an unknown name, or the empty default name, gives 438.
        if (args.empty()) {
            if (reIs(name, "pattern")) result = Variant::string(pattern_);
            else if (reIs(name, "ignorecase")) result = Variant::boolean(ignoreCase_);
            else if (reIs(name, "global")) result = Variant::boolean(global_);
            else if (reIs(name, "multiline")) result = Variant::boolean(multiline_);
            else return {reIs(name, "test") || reIs(name, "execute") || reIs(name, "replace") ? 450 : 438, {}};
            return {};
        }
        if (reIs(name, "test")) {
            if (args.size() != 1) return {450, {}};
            QRegularExpression re;
            if (!compile(re)) return syntaxError();
            // Global plays no part here, since one match settles the answer.
            result = Variant::boolean(re.match(codecToQString(toStr(args[0]))).hasMatch());
            return {};
        }
        if (reIs(name, "execute")) {
            if (args.size() != 1) return {450, {}};
            QRegularExpression re;
            if (!compile(re)) return syntaxError();
            std::vector<Variant> matches;
            const QString text = codecToQString(toStr(args[0]));
            // When nothing matches, the lambda is not called and the script gets a collection with
            // Count 0, not an error.
            forEachMatch(re, text, [&](const QRegularExpressionMatch& m) {
                std::vector<Variant> groups;
                // Each group gets a slot, even one that took no part, so SubMatches(i) is group i
                // + 1 in each match. A start below 0 marks such a group: (a)|(b) on "b" gives
                // Empty and then "b".
                for (int g = 1; g <= re.captureCount(); ++g)
                    groups.push_back(m.capturedStart(g) < 0 ? Variant()
                                                            : Variant::string(codecFromQString(m.captured(g))));
                matches.push_back(Variant::object(std::make_shared<MatchObject>(
                    codecFromQString(m.captured(0)), static_cast<int32_t>(m.capturedStart(0)), std::move(groups))));
            });
            result = Variant::object(std::make_shared<ListObject>("IMatchCollection2", std::move(matches)));
            return {};
        }
        if (reIs(name, "replace")) {
            if (args.size() != 2) return {450, {}};
            QRegularExpression re;
            if (!compile(re)) return syntaxError();
            const QString text = codecToQString(toStr(args[0]));
            const QString with = codecToQString(toStr(args[1]));
            QString out;
            qsizetype done = 0;
            // done is the end of the previous match in text, so each round copies the gap before
            // the match and then its replacement. Replacing \d by "#" in "a1b2" with Global on
            // builds "a#" and then "a#b#".
            forEachMatch(re, text, [&](const QRegularExpressionMatch& m) {
                out += text.mid(done, m.capturedStart(0) - done);
                out += expand(with, m, re.captureCount(), text);
                done = m.capturedEnd(0);
            });
            // Adds what follows the last match; with no match done is still 0 and the whole text
            // comes back unchanged.
            out += text.mid(done);
            result = Variant::string(codecFromQString(out));
            return {};
        }
        return {438, {}};
    }

private:
    static InvokeResult syntaxError() { return {kErrRegExpSyntax, "Syntax error in regular expression"}; }

    // re is overwritten even when the pattern is rejected, so callers must test the return value
    // before they match with it.
    bool compile(QRegularExpression& re) const {
        QRegularExpression::PatternOptions opts;
        if (ignoreCase_) opts |= QRegularExpression::CaseInsensitiveOption;
        if (multiline_) opts |= QRegularExpression::MultilineOption;
        re = QRegularExpression(codecToQString(pattern_), opts);
        return re.isValid();
    }

    // Calls f for the first match, or for every match when Global is on.
    template <typename F>
    void forEachMatch(const QRegularExpression& re, const QString& text, F f) const {
        if (!global_) {
            const QRegularExpressionMatch m = re.match(text);
            if (m.hasMatch()) f(m);
            return;
        }
        // The iterator moves on by itself after an empty match, so a pattern such as x* cannot
        // hold the loop in one place.
        QRegularExpressionMatchIterator it = re.globalMatch(text);
        while (it.hasNext()) f(it.next());
    }

    // The replacement text of one match: $1..$9 its groups ("" when the
    // group is missing or took no part), $& the whole match, $` the text
    // before the match, $' the text after it, $$ one "$"; any other "$"
    // stays as written. text is the whole searched text.
    static QString expand(const QString& with, const QRegularExpressionMatch& m, int groups,
                          const QString& text) {
        QString out;
        for (qsizetype i = 0; i < with.size(); ++i) {
            const QChar c = with[i];
            // A "$" at the very end has no partner and is copied; this test also keeps with[i + 1]
            // in range below.
            if (c != QLatin1Char('$') || i + 1 >= with.size()) {
                out += c;
                continue;
            }
            const QChar n = with[i + 1];
            // Both characters are consumed, so the second "$" cannot start a new code: "$$1" gives
            // the plain text "$1".
            if (n == QLatin1Char('$')) {
                out += QLatin1Char('$');
                ++i;
            } else if (n == QLatin1Char('&')) {
                out += m.captured(0);
                ++i;
            } else if (n == QLatin1Char('`')) {
                out += QStringView(text).left(m.capturedStart(0));
                ++i;
            } else if (n == QLatin1Char('\'')) {
                out += QStringView(text).mid(m.capturedEnd(0));
                ++i;
            } else if (n >= QLatin1Char('1') && n <= QLatin1Char('9')) {
                // Only one digit is read, so "$12" is group 1 followed by "2". A number above the
                // pattern's group count is copied as it stands: with one group, "$2" stays "$2".
                const int g = n.digitValue();
                if (g <= groups) out += m.captured(g);
                else out += QStringView(with).mid(i, 2);
                ++i;
            } else {
                // Only the "$" is written and i is not moved further, so the next round handles
                // the character after it.
                out += c;
            }
        }
        return out;
    }

    std::string pattern_;
    bool ignoreCase_ = false;
    bool global_ = false;
    bool multiline_ = false;
};

}  // namespace

std::shared_ptr<ScriptObject> makeRegExpObject() { return std::make_shared<RegExpObject>(); }

}  // namespace vbs
