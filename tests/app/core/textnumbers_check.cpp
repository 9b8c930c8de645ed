// Every numbered text the program's code asks for by a literal number is in
// the English language file. The sources under app/ are scanned for calls of
// the text routines (txtGet(id), txtGet(id, line), txtGetOr(id, line, ...)
// and the script editor's caption setters (control, id, line)); an id or
// line written as a number, a named constant of the sources, or a sum of
// those is looked up in the file as the program reads it (txtLoad). A line
// given by a variable only needs the text to exist.
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/textable.h"
#include "paths/testpaths.h"

namespace {

using kzmtest::SourceFile;

std::vector<SourceFile> appSources() { return kzmtest::sourceFiles("app", {".cpp", ".h"}); }

// The characters of a word (\w) and of a blank (\s) as regular
// expressions read them. The scans below are written out by hand: a regular
// expression over every source takes seconds, many more in the sanitizer
// build.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The end of the run of characters from at that pass `in` (at when none).
template <class In>
size_t skipWhile(const std::string& text, size_t at, In in) {
    while (at < text.size() && in(text[at])) ++at;
    return at;
}

// Named integer constants ("constexpr int16_t kName = 123;", read as the
// expression constexpr\s+[\w:]+\s+(k\w+)\s*=\s*(-?\d+)\s*; does): per
// file, and for the whole tree those that have one value everywhere.
using Constants = std::map<std::string, long>;
Constants constantsOf(const std::string& text) {
    static const std::string kWord = "constexpr";
    const auto typeChar = [](char c) { return isWordChar(c) || c == ':'; };
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    Constants found;
    for (size_t at = text.find(kWord); at != std::string::npos; at = text.find(kWord, at + 1)) {
        size_t i = at + kWord.size();
        size_t next = skipWhile(text, i, isBlank);
        if (next == i) continue;
        i = next;
        next = skipWhile(text, i, typeChar);
        if (next == i) continue;
        i = next;
        next = skipWhile(text, i, isBlank);
        if (next == i || next >= text.size() || text[next] != 'k') continue;
        const size_t nameStart = next;
        i = skipWhile(text, nameStart + 1, isWordChar);
        if (i == nameStart + 1) continue;
        const std::string name = text.substr(nameStart, i - nameStart);
        i = skipWhile(text, i, isBlank);
        if (i >= text.size() || text[i] != '=') continue;
        i = skipWhile(text, i + 1, isBlank);
        const size_t valueStart = i;
        if (i < text.size() && text[i] == '-') ++i;
        next = skipWhile(text, i, digit);
        if (next == i) continue;
        const std::string value = text.substr(valueStart, next - valueStart);
        i = skipWhile(text, next, isBlank);
        if (i >= text.size() || text[i] != ';') continue;
        found[name] = std::stol(value);
        at = i;
    }
    return found;
}

// The text without its casts "static_cast<T>" (T of word characters and
// "::"), so that a cast argument reads as its parenthesised value.
std::string withoutCasts(const std::string& text) {
    static const std::string kCast = "static_cast<";
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (size_t at = text.find(kCast); at != std::string::npos; at = text.find(kCast, at + 1)) {
        if (at < from) continue;
        const size_t typeStart = at + kCast.size();
        const size_t typeEnd = skipWhile(text, typeStart, [](char c) { return isWordChar(c) || c == ':'; });
        if (typeEnd == typeStart || typeEnd >= text.size() || text[typeEnd] != '>') continue;
        out.append(text, from, at - from);
        from = typeEnd + 1;
    }
    out.append(text, from, std::string::npos);
    return out;
}

std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The value of an argument made of numbers and known constants joined by
// "+", without casts around it; nothing when any piece is something else.
std::optional<long> valueOf(std::string arg, const Constants& local, const Constants& global) {
    arg = trim(arg);
    while (arg.size() >= 2 && arg.front() == '(' && arg.back() == ')') arg = trim(arg.substr(1, arg.size() - 2));
    long sum = 0;
    std::stringstream pieces(arg);
    std::string piece;
    while (std::getline(pieces, piece, '+')) {
        piece = trim(piece);
        if (!piece.empty() && std::all_of(piece.begin(), piece.end(), [](char c) { return std::isdigit(c); })) {
            sum += std::stol(piece);
        } else if (auto l = local.find(piece); l != local.end()) {
            sum += l->second;
        } else if (auto g = global.find(piece); g != global.end()) {
            sum += g->second;
        } else {
            return std::nullopt;
        }
    }
    return sum;
}

// The arguments of the call whose "(" is at open, split at top-level commas;
// empty when the parentheses do not close.
std::vector<std::string> argsAt(const std::string& text, size_t open) {
    std::vector<std::string> args;
    std::string current;
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '[' || c == '{') {
            if (depth++ > 0) current += c;
        } else if (c == ')' || c == ']' || c == '}') {
            if (--depth == 0) {
                args.push_back(current);
                return args;
            }
            current += c;
        } else if (c == ',' && depth == 1) {
            args.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return {};
}

// A call form: the routine's name and the positions of its id and line.
struct CallForm {
    const char* name;
    size_t idArg;
    size_t lineArg;
};
constexpr CallForm kCallForms[] = {
    {"txtGet", 0, 1},
    {"txtGetOr", 0, 1},
    {"sfSetCaption", 1, 2},
    {"sfSetMenuCaption", 1, 2},
};

struct Ask {
    std::string where;
    long id;
    std::optional<long> line;  // nothing: any line of the text will do
};

std::vector<Ask> asksOf(const std::vector<SourceFile>& files) {
    Constants global;
    std::set<std::string> clashing;
    for (const SourceFile& f : files)
        for (const auto& [name, value] : constantsOf(f.text)) {
            auto [it, added] = global.emplace(name, value);
            if (!added && it->second != value) clashing.insert(name);
        }
    for (const std::string& name : clashing) global.erase(name);

    std::vector<Ask> asks;
    for (const SourceFile& source : files) {
        const Constants local = constantsOf(source.text);
        // Casts read as their parenthesised value.
        const SourceFile f{source.path, withoutCasts(source.text)};
        for (const CallForm& form : kCallForms) {
            const std::string head = std::string(form.name) + "(";
            for (size_t at = f.text.find(head); at != std::string::npos; at = f.text.find(head, at + 1)) {
                // A whole name only, and not the routine's own declaration.
                if (at > 0 && (std::isalnum(static_cast<unsigned char>(f.text[at - 1])) || f.text[at - 1] == '_'))
                    continue;
                const std::vector<std::string> args = argsAt(f.text, at + head.size() - 1);
                if (args.size() <= form.idArg) continue;
                const std::optional<long> id = valueOf(args[form.idArg], local, global);
                if (!id) continue;  // an id worked out at run time
                std::optional<long> line = 0L;
                if (args.size() > form.lineArg) line = valueOf(args[form.lineArg], local, global);
                const size_t lineNo = static_cast<size_t>(std::count(f.text.begin(), f.text.begin() + at, '\n')) + 1;
                asks.push_back({f.path + ":" + std::to_string(lineNo), *id, line});
            }
        }
    }
    return asks;
}

// The scan itself finds the calls it is meant to find.
TEST(TextNumbers, ScanReadsTheCallForms) {
    const std::vector<SourceFile> files = {{"a.cpp",
                                            "constexpr int16_t kBase = 6400;\n"
                                            "x = txtGet(12);\n"
                                            "y = txtGet(kBase, 3) + txtGetOr(7, 2, \"z\");\n"
                                            "sfSetCaption(mnuQuit, 1782, static_cast<int16_t>(i));\n"
                                            "w = txtGet(kBase + 2, static_cast<int16_t>(1));\n"
                                            "v = txtGet(id, 0); mytxtGet(5, 5);\n"}};
    const std::vector<Ask> asks = asksOf(files);
    ASSERT_EQ(asks.size(), 5u);
    EXPECT_EQ(asks[0].id, 12);
    EXPECT_EQ(asks[0].line, 0L);
    EXPECT_EQ(asks[1].id, 6400);
    EXPECT_EQ(asks[1].line, 3L);
    EXPECT_EQ(asks[2].id, 6402);
    EXPECT_EQ(asks[2].line, 1L);
    EXPECT_EQ(asks[3].id, 7);
    EXPECT_EQ(asks[3].line, 2L);
    EXPECT_EQ(asks[4].id, 1782);
    EXPECT_FALSE(asks[4].line.has_value());
}

// The constants and casts the scan reads, and those it leaves.
TEST(TextNumbers, ScanReadsConstantsAndCasts) {
    const Constants found = constantsOf(
        "constexpr int16_t kBase = 6400;\n"
        "static constexpr std::int32_t   kNeg=-5 ;\n"
        "constexpr\tint\nkTabbed\t=\t7;\n"
        "constexpr int kSum = kBase + 1;\n"       // not a number: left
        "constexpr int other = 3;\n"              // not a k name: left
        "constexpr inline int kInline = 4;\n"     // two words before the name: left
        "constexpr int k = 9;\n");                // "k" alone: left
    EXPECT_EQ(found, (Constants{{"kBase", 6400}, {"kNeg", -5}, {"kTabbed", 7}}));
    EXPECT_EQ(withoutCasts("f(static_cast<int16_t>(i), static_cast<std::size_t>(2), static_cast<T *>(p))"),
              "f((i), (2), static_cast<T *>(p))");
}

// Every text the code asks for by number is in the English file.
TEST(TextNumbers, EveryTextAskedForIsInTheEnglishFile) {
    ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
    const std::vector<Ask> asks = asksOf(appSources());
    ASSERT_GT(asks.size(), 500u) << "the scan found too few calls; it no longer reads the sources";
    std::map<std::string, std::vector<std::string>> missing;  // "id/line" -> where
    for (const Ask& ask : asks) {
        if (ask.id < -kTextIdLimit || ask.id > kTextIdLimit) {
            missing["id " + std::to_string(ask.id) + " out of range"].push_back(ask.where);
            continue;
        }
        const size_t slot = static_cast<size_t>(ask.id + kTextIdLimit);
        const long lines = TextTable.lineCount[slot];
        const bool present = ask.line ? *ask.line >= 0 && *ask.line < lines : lines > 0;
        if (!present)
            missing[std::to_string(ask.id) + "/" + (ask.line ? std::to_string(*ask.line) : "any")].push_back(
                ask.where);
    }
    // The texts known to be missing still to be written.
    std::set<std::string> known;
    std::ifstream list(kzmtest::sourceDir() + "/tests/app/core/texts_missing.txt");
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && line.front() != '#') known.insert(trim(line));
    std::string report;
    size_t unknown = 0;
    for (const auto& [text, places] : missing) {
        if (known.count(text) != 0) continue;
        ++unknown;
        report += "\n  text " + text + " asked for at";
        for (const std::string& p : places) report += " " + p;
    }
    EXPECT_EQ(unknown, 0u) << unknown << " texts missing from Texts/main_eng.txt:" << report;
    std::string written;
    for (const std::string& text : known)
        if (missing.count(text) == 0) written += " " + text;
    EXPECT_TRUE(written.empty()) << "now in the file, take them out of tests/app/core/texts_missing.txt:"
                                 << written;
}

}  // namespace
