// No test bounds a measured time by a fixed number of milliseconds or
// seconds. A loaded machine (a laptop doing other work, a shared CI runner)
// makes every delay longer, and a test whose limit does not grow with it
// fails on code that is right. The sources under tests/ are scanned for
// GoogleTest comparisons (EXPECT_ and ASSERT_ LT, LE, GT, GE, NEAR, and TRUE
// or FALSE of a "<" or ">") that hold a measured time below a constant:
//
// - the bounded side is a measured time (a timer's elapsed(), a clock's
//   now(), a name such as took, slowest, waited, startMs or seconds) or the
//   limit is a time (a name ending in Ms or Seconds, a std::chrono
//   duration);
// - the limit is made only of numbers and constants (k-names, constexpr
//   names of the file, std::chrono durations of them), with no
//   kzmtest::scaledMs, scaledNowMs, scaled or timeScale in it.
//
// A bound found is named by file and line. The fix is a limit scaled with
// the suite's time scale (tests/support/testtime.h), or a check of the
// order of events; how fast something is goes to a benchmark (bench/).
// Lower bounds are not limits: a delay the code must keep (a server that
// closes no sooner than its deadline) holds on any machine. The waits'
// deadlines are checked the same way (see fixedDeadlinesIn below).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "testpaths.h"

namespace {

// The text with comments, string and character literals blanked (newlines
// kept, so that offsets give the same lines).
std::string codeOnly(const std::string& text) {
    std::string out = text;
    size_t i = 0;
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < out.size(); ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            const size_t end = text.find('\n', i);
            const size_t to = end == std::string::npos ? text.size() : end;
            blank(i, to);
            i = to;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            const size_t to = end == std::string::npos ? text.size() : end + 2;
            blank(i, to);
            i = to;
        } else if (c == 'R' && i + 1 < text.size() && text[i + 1] == '"' &&
                   (i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_'))) {
            // A raw string: R"delim( ... )delim".
            const size_t open = text.find('(', i + 2);
            if (open == std::string::npos) break;
            const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
            const size_t end = text.find(close, open);
            const size_t to = end == std::string::npos ? text.size() : end + close.size();
            blank(i + 1, to);
            i = to;
        } else if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1]))))) {
            // A string or character literal (a ' after a digit is a digit
            // separator: 100'000).
            size_t k = i + 1;
            while (k < text.size() && text[k] != c && text[k] != '\n') k += text[k] == '\\' ? 2 : 1;
            blank(i + 1, k);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

size_t lineOf(const std::string& text, size_t at) {
    return static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
}

std::string trimmed(const std::string& s) {
    const size_t from = s.find_first_not_of(" \t\r\n");
    if (from == std::string::npos) return "";
    return s.substr(from, s.find_last_not_of(" \t\r\n") - from + 1);
}

// The arguments of the call whose "(" is at open, split at the commas of
// its own level; end is set past its ")".
std::vector<std::string> argumentsAt(const std::string& text, size_t open, size_t& end) {
    std::vector<std::string> args;
    int depth = 0;
    size_t from = open + 1;
    for (size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            if (--depth == 0) {
                args.push_back(trimmed(text.substr(from, i - from)));
                end = i + 1;
                return args;
            }
        } else if (c == ',' && depth == 1) {
            args.push_back(trimmed(text.substr(from, i - from)));
            from = i + 1;
        }
    }
    end = text.size();
    return {};
}

bool wordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The names an expression uses, without the namespaces and classes that
// qualify them. Each comes with what follows it: "(" for a call, "." for
// an object whose member is used, "<" for a template.
struct Name {
    std::string name;
    char next = 0;
};
std::vector<Name> namesIn(const std::string& expr) {
    std::vector<Name> names;
    size_t i = 0;
    while (i < expr.size()) {
        if (!wordChar(expr[i])) {
            ++i;
            continue;
        }
        const size_t at = i;
        while (i < expr.size() && wordChar(expr[i])) ++i;
        // A number (2000u, 1e3, 0x10) is no name.
        if (std::isdigit(static_cast<unsigned char>(expr[at]))) continue;
        if (expr.compare(i, 2, "::") == 0) continue;  // a qualifier
        size_t after = i;
        while (after < expr.size() && expr[after] == ' ') ++after;
        char next = after < expr.size() ? expr[after] : 0;
        if (expr.compare(after, 2, "->") == 0) next = '.';
        names.push_back({expr.substr(at, i - at), next});
    }
    return names;
}

bool hasSuffix(const std::string& s, const std::string& suffix) {
    return s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The clock readings and timers' calls.
const std::set<std::string>& clockCalls() {
    static const std::set<std::string> calls = {"now", "elapsed", "currentTime", "currentDateTime",
                                                "currentMSecsSinceEpoch", "msecsSinceStartOfDay", "msSince",
                                                "msecsTo", "secsTo"};
    return calls;
}

// A name of a time: a clock reading, a variable the file sets from one, or
// a value named as a time.
bool timeName(const Name& n, const std::set<std::string>& fileTimes) {
    if (n.next == '(') return clockCalls().count(n.name) > 0;
    if (n.next == '.' || n.next == '[') return false;  // an object or a table
    static const std::set<std::string> names = {"ms", "took", "slowest", "waited", "seconds", "secs", "duration"};
    const std::string& s = n.name;
    return names.count(s) || fileTimes.count(s) || hasSuffix(s, "Ms") || hasSuffix(s, "_ms") ||
           hasSuffix(s, "MS") || hasSuffix(s, "Seconds") || hasSuffix(s, "Secs") || hasSuffix(s, "Millis");
}

bool mentionsTime(const std::string& expr, const std::set<std::string>& fileTimes) {
    const std::vector<Name> names = namesIn(expr);
    return std::any_of(names.begin(), names.end(), [&](const Name& n) { return timeName(n, fileTimes); });
}

// The start of the statement around at: past the ";", "{" or "}" before it.
size_t statementStart(const std::string& code, size_t at) {
    const size_t before = code.find_last_of(";{}", at);
    return before == std::string::npos ? 0 : before + 1;
}

// The name a statement sets (name = ..., not ==, <=, >= or !=), "" when
// it sets none.
std::string nameSet(const std::string& statement) {
    for (size_t i = 1; i + 1 < statement.size(); ++i) {
        if (statement[i] != '=' || statement[i + 1] == '=' || std::string("=<>!+-*/").find(statement[i - 1]) != std::string::npos)
            continue;
        size_t end = i;
        while (end > 0 && statement[end - 1] == ' ') --end;
        size_t from = end;
        while (from > 0 && wordChar(statement[from - 1])) --from;
        return statement.substr(from, end - from);
    }
    return "";
}

// Every place a word stands alone in the code (not part of a longer name).
std::vector<size_t> wordsAt(const std::string& code, const std::string& word) {
    std::vector<size_t> found;
    for (size_t at = code.find(word); at != std::string::npos; at = code.find(word, at + 1)) {
        const size_t end = at + word.size();
        if ((at > 0 && wordChar(code[at - 1])) || (end < code.size() && wordChar(code[end]))) continue;
        found.push_back(at);
    }
    return found;
}

// The variables a file sets from a clock (const auto start = Clock::now()).
std::set<std::string> timesOf(const std::string& code) {
    std::set<std::string> found;
    for (const std::string& call : clockCalls())
        for (size_t at : wordsAt(code, call)) {
            size_t after = at + call.size();
            while (after < code.size() && code[after] == ' ') ++after;
            if (after >= code.size() || code[after] != '(') continue;
            const size_t from = statementStart(code, at);
            const std::string name = nameSet(code.substr(from, at - from));
            if (!name.empty()) found.insert(name);
        }
    return found;
}

// Made only of numbers and constants, unscaled: k-names, ALL_CAPS names,
// the file's constexpr names, casts and std::chrono durations of them.
bool constantLimit(const std::string& expr, const std::set<std::string>& fileConstants) {
    if (expr.empty()) return false;
    static const std::set<std::string> types = {"int", "long", "double", "float", "unsigned", "size_t",
                                                "int64_t", "int32_t", "uint64_t", "uint32_t", "qint64"};
    static const std::set<std::string> makers = {"static_cast", "milliseconds", "seconds", "minutes",
                                                 "hours", "microseconds", "nanoseconds", "duration"};
    for (const Name& name : namesIn(expr)) {
        const std::string& n = name.name;
        if (types.count(n) || fileConstants.count(n)) continue;
        if (makers.count(n) && (name.next == '(' || name.next == '<')) continue;
        const bool kName = n.size() > 1 && n[0] == 'k' && std::isupper(static_cast<unsigned char>(n[1]));
        const bool caps = std::none_of(n.begin(), n.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); });
        if (!kName && !caps) return false;  // a variable, or a call such as scaledMs
    }
    return true;
}

// The names a file declares constexpr (constexpr int kA = 1, b = 2;).
std::set<std::string> constantsOf(const std::string& code) {
    std::set<std::string> found;
    for (size_t at : wordsAt(code, "constexpr")) {
        const size_t end = code.find(';', at);
        if (end == std::string::npos) break;
        // Each name before an "=" of the declaration's own level.
        const std::string decl = code.substr(at, end - at);
        int depth = 0;
        size_t from = 0;
        for (size_t i = 0; i <= decl.size(); ++i) {
            const char c = i < decl.size() ? decl[i] : ',';
            if (c == '(' || c == '{' || c == '[') ++depth;
            if (c == ')' || c == '}' || c == ']') --depth;
            if (c == ',' && depth == 0) {
                const std::string name = nameSet(decl.substr(from, i - from) + " ");
                if (!name.empty()) found.insert(name);
                from = i + 1;
            }
        }
    }
    return found;
}

struct FileNames {
    std::set<std::string> constants;  // constexpr
    std::set<std::string> times;      // set from a clock
};

bool fixedLimit(const std::string& bounded, const std::string& limit, const FileNames& file) {
    if (constantLimit(bounded, file.constants)) return false;  // no measurement
    if (!constantLimit(limit, file.constants)) return false;   // scaled, or another measurement
    return mentionsTime(bounded, file.times) || mentionsTime(limit, file.times);
}

// Splits "a < b" at its comparison of the outermost level: a, the operator
// and b; false when there is none (or a "<" that opens a template).
bool splitComparison(const std::string& expr, std::string& a, std::string& op, std::string& b) {
    int depth = 0;
    for (size_t i = 0; i < expr.size(); ++i) {
        const char c = expr[i];
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') --depth;
        if (depth != 0 || (c != '<' && c != '>')) continue;
        // Comparisons are written with a space either side; shifts and
        // arrows and templates are not comparisons.
        const size_t width = i + 1 < expr.size() && expr[i + 1] == '=' ? 2 : 1;
        if (i == 0 || expr[i - 1] != ' ' || i + width >= expr.size() || expr[i + width] != ' ') continue;
        a = trimmed(expr.substr(0, i));
        op = expr.substr(i, width);
        b = trimmed(expr.substr(i + width));
        return true;
    }
    return false;
}

// A piece of source on one line, its spaces run together.
std::string oneLine(const std::string& piece) {
    std::string shown;
    for (char c : piece) {
        if (std::isspace(static_cast<unsigned char>(c))) c = ' ';
        if (c != ' ' || shown.empty() || shown.back() != ' ') shown += c;
    }
    size_t open = shown.find("( ");
    while (open != std::string::npos) {
        shown.erase(open + 1, 1);
        open = shown.find("( ");
    }
    return shown;
}

// The fixed time limits of one file: "path:line: the assertion".
std::vector<std::string> fixedLimitsIn(const std::string& path, const std::string& text) {
    const std::string code = codeOnly(text);
    const FileNames file{constantsOf(code), timesOf(code)};
    // Every EXPECT_ or ASSERT_ of a comparison, with its arguments.
    struct Assertion {
        size_t at;
        std::string kind;
    };
    std::vector<Assertion> assertions;
    for (const char* prefix : {"EXPECT_", "ASSERT_"})
        for (size_t at = code.find(prefix); at != std::string::npos; at = code.find(prefix, at + 1)) {
            if (at > 0 && wordChar(code[at - 1])) continue;
            size_t k = at + 7;
            while (k < code.size() && std::isupper(static_cast<unsigned char>(code[k]))) ++k;
            const std::string kind = code.substr(at + 7, k - at - 7);
            while (k < code.size() && code[k] == ' ') ++k;
            static const std::set<std::string> kinds = {"LT", "LE", "GT", "GE", "NEAR", "TRUE", "FALSE"};
            if (k < code.size() && code[k] == '(' && kinds.count(kind)) assertions.push_back({at, kind});
        }
    std::sort(assertions.begin(), assertions.end(), [](const Assertion& a, const Assertion& b) { return a.at < b.at; });
    std::vector<std::string> found;
    for (const Assertion& assertion : assertions) {
        const std::string& kind = assertion.kind;
        const size_t at = assertion.at;
        size_t end = 0;
        const std::vector<std::string> args = argumentsAt(code, code.find('(', at), end);
        bool fixed = false;
        if ((kind == "LT" || kind == "LE") && args.size() == 2) {
            fixed = fixedLimit(args[0], args[1], file);
        } else if ((kind == "GT" || kind == "GE") && args.size() == 2) {
            fixed = fixedLimit(args[1], args[0], file);
        } else if (kind == "NEAR" && args.size() == 3) {
            // A window of fixed width around a time.
            fixed = constantLimit(args[2], file.constants) &&
                    (mentionsTime(args[0], file.times) || mentionsTime(args[1], file.times)) &&
                    !(constantLimit(args[0], file.constants) && constantLimit(args[1], file.constants));
        } else if ((kind == "TRUE" || kind == "FALSE") && args.size() == 1) {
            std::string a, op, b;
            if (splitComparison(args[0], a, op, b)) {
                // What holds: a < b (or a > b), negated for FALSE.
                const bool less = (op[0] == '<') == (kind == "TRUE");
                fixed = less ? fixedLimit(a, b, file) : fixedLimit(b, a, file);
            }
        }
        if (fixed) found.push_back(path + ":" + std::to_string(lineOf(text, at)) + ": " + oneLine(text.substr(at, end - at)));
    }
    return found;
}

// Deadlines of waits. A wait that gives up after a fixed time fails on a
// loaded machine as surely as a fixed limit does, so the same holds for
// them: the deadline is scaled (testtime.h), or the wait follows the event
// without one where CTest's time limit bounds the test. Named are
//
// - a wait call given a constant deadline: Qt's waitFor... of sockets,
//   processes and servers, QTest::qWaitFor and qWaitForWindow..., a
//   wait(ms) of a signal spy or thread, wait_for of a future or condition
//   variable, a timer that ends an event loop (QTimer::singleShot(5000,
//   &loop, &QEventLoop::quit)); a time-out that only repeats the loop (a slice of a poll:
//   "if (!s.waitForNewConnection(50)) continue;", "while (f.wait_for(10ms)
//   != std::future_status::ready)") and a look without waiting (0) are no
//   deadlines;
// - a clock reading plus a constant (now() + std::chrono::seconds(5));
// - a loop whose condition holds a measured time under a constant
//   (while (t.elapsed() < 10000)), and a loop counted to a constant that
//   sleeps or waits in its body (for (i = 0; i < 100 && ...; ++i) sleep),
//   whose count times its pause is a deadline as well.

// The waits, with the place of their deadline among their arguments (-1:
// the last of two or more, the only one of one).
struct WaitCall {
    const char* name;
    int deadline;
};
const std::vector<WaitCall>& waitCalls() {
    static const std::vector<WaitCall> calls = {
        {"waitForConnected", 0}, {"waitForReadyRead", 0},  {"waitForBytesWritten", 0}, {"waitForDisconnected", 0},
        {"waitForStarted", 0},   {"waitForFinished", 0},   {"waitForNewConnection", 0}, {"waitForEncrypted", 0},
        {"qWaitFor", 1},         {"qWaitForWindowExposed", 1}, {"qWaitForWindowActive", 1}, {"wait", 0},
        {"wait_for", -1},        {"singleShot", 0},
    };
    return calls;
}

// The calls that pause a thread: a loop counted to a constant around one
// of them (or around a wait call) is a deadline.
bool pauseCall(const std::string& name) {
    static const std::set<std::string> pauses = {"sleep_for", "msleep", "usleep", "qSleep", "qWait", "sleep"};
    return pauses.count(name) > 0;
}

// Only zeros: a look that does not wait (wait_for(0ms)).
bool zeroTime(const std::string& expr) {
    bool digit = false;
    for (const Name& n : namesIn(expr))
        if (n.name != "milliseconds" && n.name != "seconds" && n.name != "microseconds" && n.name != "nanoseconds" &&
            n.name != "chrono" && n.name != "std")
            return false;
    for (const char c : expr) {
        if (c >= '1' && c <= '9') return false;
        digit = digit || c == '0';
    }
    return digit;
}

// The text without its spaces.
std::string squeezed(const std::string& s) {
    std::string out;
    for (const char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) out += c;
    return out;
}

// True when the time-out of the wait call at [at, end) only repeats its
// loop: "if (!CALL) continue;" or "while (CALL != std::future_status::ready)".
bool pollSlice(const std::string& code, size_t at, size_t end) {
    size_t from = at;
    // Back over the object the call is made on (s., s->, std::).
    while (from > 0 && (wordChar(code[from - 1]) || code[from - 1] == '.' || code[from - 1] == ':' ||
                        code[from - 1] == '>' || code[from - 1] == '-'))
        --from;
    const size_t before = code.find_last_of(";{}", from);
    const std::string head = squeezed(code.substr(before == std::string::npos ? 0 : before + 1,
                                                  from - (before == std::string::npos ? 0 : before + 1)));
    const size_t stop = code.find_first_of(";{", end);
    const std::string tail = squeezed(code.substr(end, (stop == std::string::npos ? code.size() : stop + 1) - end));
    if (head == "if(!" && tail.rfind(")continue;", 0) == 0) return true;
    if (head == "while(" && (tail.rfind("!=std::future_status::ready)", 0) == 0 ||
                             tail.rfind("==std::future_status::timeout)", 0) == 0))
        return true;
    return false;
}

// The statement or block that follows a loop's header ending at end.
std::string loopBody(const std::string& code, size_t end) {
    size_t i = end;
    while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
    if (i < code.size() && code[i] == '{') {
        size_t close = 0;
        argumentsAt(code, i, close);
        return code.substr(i, close - i);
    }
    const size_t stop = code.find(';', i);
    return code.substr(i, (stop == std::string::npos ? code.size() : stop + 1) - i);
}

// True when the whole of expr is one pair of brackets: (a && b).
bool bracketed(const std::string& expr) {
    if (expr.size() < 2 || expr.front() != '(' || expr.back() != ')') return false;
    int depth = 0;
    for (size_t i = 0; i < expr.size(); ++i) {
        if (expr[i] == '(') ++depth;
        if (expr[i] == ')' && --depth == 0 && i + 1 < expr.size()) return false;
    }
    return true;
}

// The terms of a condition joined by && or ||, those of bracketed terms
// among them.
std::vector<std::string> termsOf(const std::string& cond) {
    std::vector<std::string> terms;
    int depth = 0;
    size_t from = 0;
    for (size_t i = 0; i + 1 < cond.size(); ++i) {
        const char c = cond[i];
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') --depth;
        if (depth == 0 && ((c == '&' && cond[i + 1] == '&') || (c == '|' && cond[i + 1] == '|'))) {
            terms.push_back(trimmed(cond.substr(from, i - from)));
            from = i + 2;
            ++i;
        }
    }
    terms.push_back(trimmed(cond.substr(from)));
    std::vector<std::string> all;
    for (const std::string& term : terms) {
        if (!bracketed(term)) {
            all.push_back(term);
            continue;
        }
        for (std::string& inner : termsOf(term.substr(1, term.size() - 2))) all.push_back(std::move(inner));
    }
    return all;
}

// The fixed deadlines of one file: "path:line: the wait".
std::vector<std::string> fixedDeadlinesIn(const std::string& path, const std::string& text) {
    const std::string code = codeOnly(text);
    const FileNames file{constantsOf(code), timesOf(code)};
    std::vector<std::pair<size_t, std::string>> found;  // offset, what is shown
    auto name = [&](size_t at, size_t end) { found.push_back({at, oneLine(text.substr(at, end - at))}); };
    auto callOpen = [&](size_t at, const std::string& word) {
        size_t after = at + word.size();
        while (after < code.size() && code[after] == ' ') ++after;
        return after < code.size() && code[after] == '(' ? after : std::string::npos;
    };

    // Wait calls given a constant deadline.
    for (const WaitCall& call : waitCalls())
        for (size_t at : wordsAt(code, call.name)) {
            const size_t open = callOpen(at, call.name);
            if (open == std::string::npos) continue;
            // wait() is a member call: s.wait(5000), not a function of ours.
            if (std::string(call.name) == "wait" && (at == 0 || (code[at - 1] != '.' && code[at - 1] != '>')))
                continue;
            size_t end = 0;
            const std::vector<std::string> args = argumentsAt(code, open, end);
            // A timer is a deadline where it ends an event loop.
            if (std::string(call.name) == "singleShot" &&
                std::none_of(args.begin(), args.end(), [](const std::string& a) {
                    return a.find("quit") != std::string::npos || a.find("exit") != std::string::npos;
                }))
                continue;
            if (args.empty() || (args.size() == 1 && args[0].empty())) continue;
            size_t k = call.deadline >= 0 ? static_cast<size_t>(call.deadline) : args.size() == 1 ? 0 : 1;
            if (k >= args.size()) continue;
            const std::string& deadline = args[k];
            if (!constantLimit(deadline, file.constants) || zeroTime(deadline) || pollSlice(code, at, end)) continue;
            name(at, end);
        }

    // A clock reading plus a constant.
    for (size_t at : wordsAt(code, "now")) {
        const size_t open = callOpen(at, "now");
        if (open == std::string::npos || code.compare(open, 2, "()") != 0) continue;
        size_t plus = open + 2;
        while (plus < code.size() && code[plus] == ' ') ++plus;
        if (plus >= code.size() || code[plus] != '+') continue;
        // The added operand: up to the end of its expression.
        int depth = 0;
        size_t i = plus + 1;
        for (; i < code.size(); ++i) {
            const char c = code[i];
            if (c == '(' || c == '[' || c == '{') ++depth;
            if (c == ')' || c == ']' || c == '}') {
                if (depth == 0) break;
                --depth;
            }
            if (depth == 0 && (c == ';' || c == ',')) break;
        }
        if (constantLimit(trimmed(code.substr(plus + 1, i - plus - 1)), file.constants)) {
            size_t from = at;
            while (from > 0 && (wordChar(code[from - 1]) || code[from - 1] == ':')) --from;
            name(from, i);
        }
    }

    // Loops: a measured time held under a constant in the condition, or a
    // count to a constant around a pause or a wait.
    for (const std::string& loop : {std::string("while"), std::string("for")})
        for (size_t at : wordsAt(code, loop)) {
            const size_t open = callOpen(at, loop);
            if (open == std::string::npos) continue;
            size_t end = 0;
            argumentsAt(code, open, end);
            if (end == 0 || end > code.size()) continue;
            std::string cond = code.substr(open + 1, end - open - 2);
            if (loop == "for") {
                const size_t first = cond.find(';');
                const size_t second = first == std::string::npos ? std::string::npos : cond.find(';', first + 1);
                if (second == std::string::npos) continue;  // a range for
                cond = cond.substr(first + 1, second - first - 1);
            }
            bool fixed = false, counted = false, awaits = false;
            for (const std::string& term : termsOf(cond)) {
                std::string a, op, b;
                if (!splitComparison(" " + term + " ", a, op, b)) {
                    awaits = true;  // a state: !done, p.pump()
                    continue;
                }
                const bool less = op[0] == '<';
                const std::string& bounded = less ? a : b;
                const std::string& limit = less ? b : a;
                // closedAt < 0 waits for a time to be set; it bounds none.
                if (!zeroTime(limit) && fixedLimit(bounded, limit, file)) fixed = true;
                const std::vector<Name> names = namesIn(bounded);
                if (names.size() == 1 && names[0].next == 0 && constantLimit(limit, file.constants) &&
                    !constantLimit(bounded, file.constants))
                    counted = true;  // i < 100
                else
                    awaits = true;
            }
            // A count that awaits nothing (three rounds with a pause each)
            // is no deadline.
            if (!fixed && counted && awaits && loop == "for") {
                for (const Name& n : namesIn(loopBody(code, end))) {
                    if (n.next != '(') continue;
                    const bool waits = std::any_of(waitCalls().begin(), waitCalls().end(), [&](const WaitCall& w) {
                        return n.name == w.name && n.name != "wait";
                    });
                    if (pauseCall(n.name) || waits) fixed = true;
                }
            }
            if (fixed) name(at, end);
        }

    // One place a line: a counted loop and the wait in it are one deadline.
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    size_t lastLine = 0;
    for (const auto& [at, shown] : found) {
        const size_t line = lineOf(text, at);
        if (line == lastLine) continue;
        lastLine = line;
        out.push_back(path + ":" + std::to_string(line) + ": " + shown);
    }
    return out;
}

// The detector itself on the forms it must tell apart.
TEST(FixedTimeCheck, TellsFixedLimitsFromScaledOnesAndLowerBounds) {
    struct Case {
        const char* code;
        bool fixed;
    };
    const Case cases[] = {
        {"EXPECT_LT(t.elapsed(), 2000);", true},
        {"EXPECT_LT(slowest, 1000);", true},
        {"ASSERT_LE(took, kAnswerMs);", true},
        {"EXPECT_LT(closedAt, kMostMs + 2000);", true},
        {"EXPECT_GT(5000, clock.elapsed());", true},
        {"EXPECT_TRUE(waited < 300);", true},
        {"EXPECT_FALSE(sinceStart.elapsed() >= 1000);", true},
        {"EXPECT_LT(Clock::now() - stopped, std::chrono::seconds(1));", true},
        {"EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kStepMs));", true},
        {"EXPECT_NEAR(stampSeconds, now, 2);", true},
        {"const int start = QTime::currentTime().second();\nEXPECT_NEAR(stamp, start, 2);", true},
        {"constexpr int limit = 700;\nEXPECT_LT(msSince(start), limit);", true},
        // Scaled limits, lower bounds, sizes and counts.
        {"EXPECT_LT(t.elapsed(), kzmtest::scaledMs(10000));", false},
        {"EXPECT_LT(slowest, kzmtest::scaledNowMs(1000));", false},
        {"EXPECT_LT(Clock::now() - stopped, kzmtest::scaled(std::chrono::seconds(1)));", false},
        {"EXPECT_LT(took, answerMs);", false},
        {"EXPECT_GE(ms, kDeadlineMs - 100);", false},
        {"EXPECT_GT(lastAnswer, 3 * kDeadlineMs);", false},
        {"EXPECT_GE(took, 0);", false},
        {"EXPECT_LT(maxQueued, 2000u);", false},
        {"EXPECT_LE(items, 51);", false},
        {"ASSERT_LT(now, StoreFile::kReleasePages);", false},
        {"EXPECT_NEAR(now.at(1).x - was.at(1).x, dx, 1);", false},
        {"EXPECT_LE(relayed, static_cast<int>(kBurst + seconds / kSecondsEach) + 1);", false},
        {"EXPECT_LT(worstA, worstB);", false},
        {"// EXPECT_LT(t.elapsed(), 2000);", false},
        {"printf(\"EXPECT_LT(t.elapsed(), 2000)\");", false},
        {"EXPECT_TRUE(std::vector<int>{1}.size() > 0);", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fixedLimitsIn("probe.cpp", c.code).size(), c.fixed ? 1u : 0u) << c.code;
    // The place is named by file and line.
    const std::vector<std::string> found = fixedLimitsIn("tests/a_test.cpp", "int a;\n\n  EXPECT_LT(took,\n 900);\n");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], "tests/a_test.cpp:3: EXPECT_LT(took, 900)");
}

// The deadline detector on the forms it must tell apart.
TEST(FixedTimeCheck, TellsFixedDeadlinesFromScaledOnesAndPollSlices) {
    struct Case {
        const char* code;
        bool fixed;
    };
    const Case cases[] = {
        // Wait calls with a constant deadline.
        {"ASSERT_TRUE(p.waitForFinished(20000));", true},
        {"if (!host_.waitForStarted(5000)) return;", true},
        {"s->waitForBytesWritten(1000);", true},
        {"const bool ok = s.waitForConnected(kConnectMs);", true},
        {"while (buffer.isEmpty() && s->waitForReadyRead(1000)) buffer += s->readAll();", true},
        {"ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));", true},
        {"EXPECT_TRUE(spy.wait(3000));", true},
        {"stop.wait_for(std::chrono::seconds(20));", true},
        {"cv.wait_for(lock, std::chrono::milliseconds(500), [&] { return ready; });", true},
        {"ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, 5000));", true},
        {"QTimer::singleShot(10000, &loop, &QEventLoop::quit);", true},
        // Deadlines made from a clock reading and a constant.
        {"const auto end = Clock::now() + std::chrono::milliseconds(5000);", true},
        {"const auto end = std::chrono::steady_clock::now() + kTimeout;", true},
        // Loops bounded by a measured time or counted around a pause.
        {"while (t.elapsed() < 10000) { QThread::msleep(20); }", true},
        {"while (WB1().Tag != \"complete\" && clock.elapsed() < 10000) pump();", true},
        {"for (int i = 0; i < 3 || (running() && t.elapsed() < 8000); ++i) round();", true},
        {"for (int i = 0; i < 100 && !p->canReadLine(); ++i) p->waitForReadyRead(100);", true},
        {"for (int i = 0; i < 1000 && in.size() <= 21; ++i) {\n  read();\n  std::this_thread::sleep_for(10ms);\n}", true},
        // Scaled deadlines, variables, slices of a poll, looks, no waits.
        {"ASSERT_TRUE(p.waitForFinished(kzmtest::scaledMs(20000)));", false},
        {"stop.wait_for(kzmtest::scaled(std::chrono::seconds(20)));", false},
        {"s.waitForReadyRead(allowedMs);", false},
        {"p.waitForFinished();", false},
        {"if (!server.waitForNewConnection(50)) continue;", false},
        {"while (answer.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) pump();", false},
        {"ASSERT_EQ(asked.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);", false},
        {"released_.wait(lock, [this] { return open_; });", false},
        {"const auto end = Clock::now() + std::chrono::milliseconds(scaledMs(5000));", false},
        {"const auto end = Clock::now() + allowed;", false},
        {"while (t.elapsed() < allowedMs) pump();", false},
        {"while (msSince(start) < 4 * deadlineMs) answer();", false},
        {"for (int i = 0; i < 100; ++i) sum += i;", false},
        {"for (int round = 0; round < 5; ++round) idle(200);", false},
        {"for (const auto& p : peers) p->pump();", false},
        {"// s.waitForConnected(3000);", false},
        {"events.waitFor(104, 15000);", false},
        {"QTimer::singleShot(500, this, [this] { tick(); });", false},
        {"QTimer::singleShot(kzmtest::scaledMs(10000), &loop, &QEventLoop::quit);", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fixedDeadlinesIn("probe.cpp", c.code).size(), c.fixed ? 1u : 0u) << c.code;
    // The place is named by file and line, the wait on one line.
    const std::vector<std::string> found =
        fixedDeadlinesIn("tests/a_test.cpp", "int a;\nvoid f() {\n  host.waitForFinished(\n    5000);\n}\n");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], "tests/a_test.cpp:3: waitForFinished(5000)");
}

TEST(FixedTimeCheck, NoTestWaitsUnderAFixedDeadline) {
    const std::vector<kzmtest::SourceFile> files = kzmtest::sourceFiles("tests", {".cpp", ".h"});
    ASSERT_GT(files.size(), 100u) << "the scan found too few sources: is the source tree at KZM_SOURCE_DIR?";
    std::vector<std::string> found;
    for (const kzmtest::SourceFile& f : files) {
        // This check's own table of examples.
        if (f.path == "tests/support/fixedtime_check.cpp") continue;
        for (const std::string& place : fixedDeadlinesIn(f.path, f.text)) found.push_back(place);
    }
    std::sort(found.begin(), found.end());
    std::string all;
    for (const std::string& place : found) all += place + "\n";
    EXPECT_TRUE(found.empty()) << "a wait with a fixed deadline: scale the deadline with the suite's time scale "
                                  "(kzmtest::scaledMs, tests/support/testtime.h), or wait for the event without "
                                  "one where the test's CTest time limit bounds it:\n"
                               << all;
}

TEST(FixedTimeCheck, NoTestHoldsAMeasuredTimeUnderAFixedLimit) {
    const std::vector<kzmtest::SourceFile> files = kzmtest::sourceFiles("tests", {".cpp", ".h"});
    ASSERT_GT(files.size(), 100u) << "the scan found too few sources: is the source tree at KZM_SOURCE_DIR?";
    std::vector<std::string> found;
    for (const kzmtest::SourceFile& f : files) {
        // This check's own table of examples.
        if (f.path == "tests/support/fixedtime_check.cpp") continue;
        for (const std::string& place : fixedLimitsIn(f.path, f.text)) found.push_back(place);
    }
    std::sort(found.begin(), found.end());
    std::string all;
    for (const std::string& place : found) all += place + "\n";
    EXPECT_TRUE(found.empty()) << "a measured time held under a fixed limit: scale the limit with the suite's time "
                                  "scale (kzmtest::scaledNowMs, tests/support/testtime.h) or check the order of "
                                  "events, and measure speed in a benchmark (bench/):\n"
                               << all;
}

}  // namespace
