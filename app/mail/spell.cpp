// The Hunspell spell check (see spell.h). The library is opened at the
// first check, through its C interface, instead of linked into the program
// (a start does not load it and the C++ library it needs).
#include "mail/spell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <hunspell/hunspell.h>
#include <iconv.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "core/codec.h"
#include "core/dblog.h"
#include "core/dynlib.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/spelldlg.h"
#include "ui/fileutil.h"

namespace {

// The routines of Hunspell's C interface the check calls.
#define KZM_HUNSPELL_ROUTINES(X)                                                                   \
    X(Hunspell_create) X(Hunspell_destroy) X(Hunspell_get_dic_encoding) X(Hunspell_spell)       \
        X(Hunspell_suggest) X(Hunspell_free_list) X(Hunspell_add)
// The member list and the binding below both expand the same macro, so a routine added to it is
// declared and bound together.
struct HunspellApi {
    KZM_HUNSPELL_ROUTINES(KZM_DYNLIB_MEMBER)
};

// The routines, bound at the first call.
const DynApi<HunspellApi>& hunspell() {
    static const DynApi<HunspellApi> library(
        {"libhunspell-1.7.so.0"}, [](DynLib& lib, HunspellApi& api) { KZM_HUNSPELL_ROUTINES(KZM_DYNLIB_BIND) });
    return library;
}

// Ends a dictionary's engine.
struct EngineEnd {
    // Goes with each engine's unique_ptr. A default-built Dictionary has a null api here, which
    // does no harm because unique_ptr does not call its deleter for a null engine.
    const HunspellApi* api = nullptr;
    void operator()(Hunhandle* h) const { api->Hunspell_destroy(h); }
};

// A suggestion list the library made, freed by the library.
class SuggestionList {
public:
    // Hunspell_suggest fills list_ through its address while count_ is being initialised. Members
    // are initialised in declaration order, so list_ must stay declared before count_; the other
    // way round, its nullptr initialiser would wipe the pointer just received.
    SuggestionList(const HunspellApi& api, Hunhandle* engine, const std::string& word)
        : api_(api), engine_(engine), count_(api.Hunspell_suggest(engine, &list_, word.c_str())) {}
    ~SuggestionList() { api_.Hunspell_free_list(engine_, &list_, count_); }
    // A copy would hold the same list pointer and free it a second time.
    SuggestionList(const SuggestionList&) = delete;
    SuggestionList& operator=(const SuggestionList&) = delete;
    int size() const { return count_; }
    const char* operator[](int i) const { return list_[i]; }

private:
    // Reference and engine handle are borrowed; both must outlive the list, since the destructor
    // uses them.
    const HunspellApi& api_;
    Hunhandle* engine_;
    char** list_ = nullptr;
    int count_;
};

SpellHooks spellDefaults() {
    SpellHooks h;
    h.ask = [](const std::string& word, const std::string& suggestions, const std::string& line,
               int32_t wordStart) { return suSpellDialog(word, suggestions, line, wordStart); };
    h.beep = [] { QApplication::beep(); };
    // Earlier folders win when two hold the same dictionary. Each path ends in a slash because the
    // dictionary name is appended directly to it.
    h.dictionaryFolders = {suProgramFolder() + QStringLiteral("Data/hunspell/"),
                           QStringLiteral("/usr/share/hunspell/")};
    return h;
}

// Bytes from one character set to another through iconv; false when a
// character has no place in the target set.
bool convert(const std::string& from, const std::string& to, const std::string& in, std::string& out) {
    // iconv_open takes the target set first and the source set second, the reverse of this
    // function's parameters.
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // Four output bytes for each input byte, plus a little spare, leave room for the growth from a
    // one-byte set to UTF-8, so the conversion is done in one call.
    std::string buffer(in.size() * 4 + 8, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = buffer.data();
    size_t dstLeft = buffer.size();
    const size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // iconv returns -1 for input it cannot convert. out is then left untouched, so callers must
    // look at the result before using it.
    if (done == static_cast<size_t>(-1)) return false;
    out.assign(buffer.data(), buffer.size() - dstLeft);
    return true;
}

// Accepts the typewriter apostrophe and the typographic one (U+2019), so both spellings of "don't"
// count as one word.
bool isApostrophe(QChar c) { return c == QChar('\'') || c == QChar(0x2019); }

// The dictionary name of a language code from Data/spellcodes.txt ("eng
// en_US" lines); the code itself when the table has no line for it.
QString dictionaryName(const std::string& code) {
    QFile table(suProgramFolder() + QStringLiteral("Data/spellcodes.txt"));
    const QString key = QString::fromStdString(code).toLower();
    if (table.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&table);
        while (!in.atEnd()) {
            // simplified() reduces runs of blanks to single ones, so columns aligned with several
            // spaces or tabs still split cleanly. Blank and one-column lines fail the size test.
            const QStringList parts = in.readLine().simplified().split(' ');
            if (parts.size() >= 2 && parts[0].toLower() == key) return parts[1];
        }
    }
    // Also reached when the table cannot be opened. The key is in lower case by now, so a code
    // such as "DE" is looked for as "de".
    return key;
}

// The edit distance of two words, letter case aside: insertions,
// deletions, substitutions and swaps of two neighbours count one each.
int editDistance(const QString& aIn, const QString& bIn) {
    const QString a = aIn.toLower(), b = bIn.toLower();
    const qsizetype n = a.size(), m = b.size();
    // d[i][j] is the distance between the first i letters of a and the first j letters of b. The
    // extra row and column stand for the empty prefix, whose distance is the other prefix's
    // length.
    std::vector<std::vector<int>> d(static_cast<size_t>(n + 1), std::vector<int>(static_cast<size_t>(m + 1)));
    for (qsizetype i = 0; i <= n; ++i) d[static_cast<size_t>(i)][0] = static_cast<int>(i);
    for (qsizetype j = 0; j <= m; ++j) d[0][static_cast<size_t>(j)] = static_cast<int>(j);
    for (qsizetype i = 1; i <= n; ++i) {
        for (qsizetype j = 1; j <= m; ++j) {
            const auto I = static_cast<size_t>(i), J = static_cast<size_t>(j);
            const int cost = a.at(i - 1) == b.at(j - 1) ? 0 : 1;
            int best = std::min({d[I - 1][J] + 1, d[I][J - 1] + 1, d[I - 1][J - 1] + cost});
            // The swap case looks two letters back in both words, hence the guard on i and j. For
            // "teh" and "the", d[3][3] becomes d[1][1] + 1 = 1, where two substitutions would have
            // cost 2.
            if (i > 1 && j > 1 && a.at(i - 1) == b.at(j - 2) && a.at(i - 2) == b.at(j - 1))
                best = std::min(best, d[I - 2][J - 2] + 1);
            d[I][J] = best;
        }
    }
    return d[static_cast<size_t>(n)][static_cast<size_t>(m)];
}

}  // namespace

// Computes a sort key for each suggestion once, sorts the keys and moves the texts back out. For
// "teh" the suggestions "tech", "ten", "the" all have distance 1: "the" comes first for its equal
// letters, then "ten" (length gap 0), then "tech" (gap 1).
std::vector<std::string> spSuggestionOrder(const std::string& word, std::vector<std::string> suggestions) {
    const QString w = codecToQString(word);
    // The lower-case letters in sorted order, so two words made of the same letters give equal
    // strings: "teh" and "the" both become "eht".
    auto letters = [](const QString& t) {
        QString l = t.toLower();
        std::sort(l.begin(), l.end());
        return l;
    };
    const QString wordLetters = letters(w);
    struct Keyed {
        int distance;
        bool sameLetters;  // a swap of letters: the likeliest slip
        bool sameStart;    // the first letter is seldom the wrong one
        qsizetype lengthGap;
        std::string text;
    };
    // Calling front() on an empty string is not allowed, so an empty word gets a null character
    // instead.
    const auto startOf = [](const QString& t) { return t.isEmpty() ? QChar() : t.front().toLower(); };
    std::vector<Keyed> keyed;
    keyed.reserve(suggestions.size());
    for (std::string& s : suggestions) {
        const QString q = codecToQString(s);
        keyed.push_back({editDistance(w, q), letters(q) == wordLetters, startOf(q) == startOf(w),
                         std::abs(q.size() - w.size()), std::move(s)});
    }
    // The sort must be stable: suggestions equal in all four keys keep the order they came in,
    // which is the last tie-break.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& x, const Keyed& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        if (x.sameLetters != y.sameLetters) return x.sameLetters;
        if (x.sameStart != y.sameStart) return x.sameStart;
        return x.lengthGap < y.lengthGap;
    });
    std::vector<std::string> out;
    out.reserve(keyed.size());
    for (Keyed& k : keyed) out.push_back(std::move(k.text));
    return out;
}

std::vector<QString> spDictionaryFiles(const QString& name, const std::vector<QString>& folders) {
    std::vector<QString> out;
    auto has = [&](const QString& base) { return std::find(out.begin(), out.end(), base) != out.end(); };
    // The path of the first folder holding both files, or an empty string. A folder with only one
    // of the two is passed over, so an .aff is never paired with a .dic from another folder.
    auto named = [&](const QString& dictName) {
        for (const QString& folder : folders) {
            const QString base = folder + dictName;
            if (QFile::exists(base + ".aff") && QFile::exists(base + ".dic")) return base;
        }
        return QString();
    };
    const QString own = named(name);
    if (own.isEmpty()) return out;
    out.push_back(own);
    // The same language's other regions ("en_GB" beside "en_US"), each once.
    const qsizetype cut = name.indexOf(QLatin1Char('_'));
    // Without an underscore, or with one at the very start, there is no language prefix to search
    // by, so the own dictionary stands alone.
    if (cut <= 0) return out;
    // The underscore stays in the prefix: "en_US" gives "en_" and the pattern "en_*.dic".
    const QString language = name.left(cut + 1);
    std::vector<QString> others;
    for (const QString& folder : folders)
        for (const QString& file : QDir(folder).entryList({language + QStringLiteral("*.dic")}, QDir::Files, QDir::Name))
            others.push_back(file.chopped(4));
    // A name found in two folders is listed twice in others. named() resolves both to the same
    // first complete path, and has() then drops the repeat. It also drops names that have no .aff
    // file.
    for (const QString& other : others)
        if (other != name)
            if (const QString base = named(other); !base.isEmpty() && !has(base)) out.push_back(base);
    return out;
}

SpellHooks& spellHooks() {
    static SpellHooks hooks = spellDefaults();
    return hooks;
}

// Assigns to the existing object, so references obtained from spellHooks() earlier stay valid and
// see the defaults.
void spellHooksReset() { spellHooks() = spellDefaults(); }

std::vector<SpellWord> spWords(const QString& text) {
    std::vector<SpellWord> words;
    const auto n = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < n) {
        // A word starts at a letter or number, so an opening apostrophe is left outside it.
        if (!text[i].isLetterOrNumber()) {
            ++i;
            continue;
        }
        const int32_t start = i;
        bool digit = false;
        // An apostrophe is taken in only between two letters: "don't" is one word of length 5,
        // while "dogs'" ends after 4. Looking at text[i - 1] is within bounds because the first
        // turn of this loop always takes the letter or number found above.
        while (i < n) {
            const QChar c = text[i];
            if (c.isLetterOrNumber()) {
                digit = digit || c.isDigit();
                ++i;
            } else if (isApostrophe(c) && i + 1 < n && text[i + 1].isLetter() && text[i - 1].isLetter()) {
                ++i;
            } else {
                break;
            }
        }
        // The run is consumed whole before it is dropped, so "4th" does not leave "th" behind as a
        // word to check.
        if (!digit) words.push_back({start, i - start});
    }
    return words;
}

// ---- The edits against the original.

SpellEdits::SpellEdits(const std::string& original) : original_(original) {
    // The copy begins as one unedited segment covering the whole original. An empty original has
    // no segments, and a replacement in it goes through the end-of-text case of replace().
    if (!original.empty()) segments_.push_back({0, static_cast<int32_t>(original.size()), false, original});
}

std::string SpellEdits::text() const {
    std::string out;
    for (const Segment& p : segments_) out += p.text;
    return out;
}

// Works in positions of the edited copy, not of the original. It cuts the unedited text at the
// range's borders, then merges the touched segments into one edited segment that remembers which
// part of the original it stands for. In "teh cat", replace(0, 3, "the") leaves an edited segment
// for original 0 to 3 and an unedited " cat" starting at 3.
void SpellEdits::replace(int32_t start, int32_t length, const std::string& replacement) {
    // Split unedited segments at start and at start + length, so that the
    // range begins and ends on segment borders or inside edited segments.
    const auto splitAt = [this](int32_t at) {
        int32_t pos = 0;
        for (size_t i = 0; i < segments_.size(); ++i) {
            Segment& p = segments_[i];
            const auto len = static_cast<int32_t>(p.text.size());
            // An edited segment is never cut: its text no longer matches the original letter by
            // letter, so a position inside it has no counterpart there. A position already on a
            // border needs no cut.
            if (at > pos && at < pos + len && !p.edited) {
                const int32_t cut = at - pos;
                Segment tail{p.origStart + cut, p.origLength - cut, false, p.text.substr(static_cast<size_t>(cut))};
                p.origLength = cut;
                p.text.resize(static_cast<size_t>(cut));
                segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
                return;
            }
            pos += len;
        }
    };
    splitAt(start);
    splitAt(start + length);
    // The segments the range touches (an empty range touches the segment it
    // stands in, or the end).
    int32_t pos = 0;
    // The segment count serves as "none found" until a segment is touched.
    size_t first = segments_.size();
    size_t last = 0;
    int32_t firstPos = 0;
    for (size_t i = 0; i < segments_.size(); ++i) {
        const auto len = static_cast<int32_t>(segments_[i].text.size());
        const bool touches = length > 0 ? (pos < start + length && pos + len > start)
                                        : (start >= pos && start < pos + len);
        if (touches) {
            if (first == segments_.size()) {
                first = i;
                firstPos = pos;
            }
            last = i;
        }
        pos += len;
    }
    if (first == segments_.size()) {
        // At the end of the text: a new edit of nothing.
        const auto end = static_cast<int32_t>(original_.size());
        // Stands at the original's end with length 0, so it is reported as a pure insertion.
        segments_.push_back({end, 0, true, replacement});
        return;
    }
    // The merged segment covers the original parts of all touched segments. If "teh cat" has
    // become "the cat", replace(2, 3, "x") joins "the" and " c" to "the c", covering original 0 to
    // 5, and the text becomes "thx". That is one fix instead of two overlapping ones.
    Segment merged{segments_[first].origStart, 0, true, {}};
    for (size_t i = first; i <= last; ++i) {
        merged.origLength += segments_[i].origLength;
        merged.text += segments_[i].text;
    }
    // firstPos is where the first touched segment begins in the copy, which turns start into an
    // offset within the merged text.
    merged.text.replace(static_cast<size_t>(start - firstPos), static_cast<size_t>(length), replacement);
    segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(first),
                  segments_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(first), merged);
}

std::vector<SpellFix> SpellEdits::fixes() const {
    std::vector<SpellFix> out;
    for (const Segment& p : segments_) {
        if (!p.edited) continue;
        // A word changed and then changed back yields no fix. Segments stay in the order of the
        // original, so the fixes come out ascending.
        if (original_.compare(static_cast<size_t>(p.origStart), static_cast<size_t>(p.origLength), p.text) == 0)
            continue;
        out.push_back({p.origStart, p.origLength, p.text});
    }
    return out;
}

// ---- The service.

struct HunspellService::State {
    // One dictionary with its character set.
    struct Dictionary {
        std::unique_ptr<Hunhandle, EngineEnd> engine;
        std::string encoding;
    };
    // Set by init: the library's routines.
    const HunspellApi* api = nullptr;
    // Set only at the end of a successful init(); save() relies on it.
    bool inited = false;      // SpellInited: the user's list was opened
    // Remembers a failed init(), so later checks return at once and the error is logged a single
    // time until reset().
    bool noDictionary = false;
    // The language's own dictionary first, then the other installed
    // dictionaries of the same language (en_GB beside en_US).
    std::vector<Dictionary> dictionaries;
    // The words save() writes: those read from the file plus those added during the run. The
    // engines hold their own copies.
    std::vector<std::string> userWords;  // the user's list, stored bytes
    // Lives as long as the State, so a word skipped with "skip_all" stays skipped in later checks
    // too, until reset().
    std::string skip;         // SpellSkipSS: CR LF word CR LF per word

    // The word (stored bytes) in a dictionary's character set.
    static bool toDict(const Dictionary& d, const std::string& word, std::string& out) {
        const QByteArray utf8 = codecToQString(word).toUtf8();
        return convert("UTF-8", d.encoding, utf8.toStdString(), out);
    }
    // A dictionary's word as stored bytes; "" when the database lacks one of
    // its letters, so that no suggestion offers a word that would be stored
    // with "?" in their place.
    static std::string fromDict(const Dictionary& d, const std::string& word) {
        std::string utf8;
        if (!convert(d.encoding, "UTF-8", word, utf8)) return {};
        const QString letters = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        if (!codecUnfit(letters).isEmpty()) return {};
        return codecFromQString(letters);
    }
    // Adds the word to the loaded engines in memory only; it reaches the disk through userWords
    // and save(). Dictionaries that cannot write the word are left out.
    void addWord(const std::string& word) {
        for (Dictionary& d : dictionaries) {
            std::string w;
            if (toDict(d, word, w)) api->Hunspell_add(d.engine.get(), w.c_str());
        }
    }
    // Known to any of the dictionaries; a word none can write is not judged.
    bool known(const std::string& word) const {
        // Stays false when no dictionary could take the word, and also when none is loaded; the
        // word then passes as known and the user is not asked.
        bool judged = false;
        for (const Dictionary& d : dictionaries) {
            std::string w;
            if (!toDict(d, word, w)) continue;
            judged = true;
            if (api->Hunspell_spell(d.engine.get(), w.c_str()) != 0) return true;
        }
        return !judged;
    }
    // Every dictionary's suggestions once, the nearest first (spSuggestionOrder).
    std::vector<std::string> suggestions(const std::string& word) const {
        std::vector<std::string> out;
        for (const Dictionary& d : dictionaries) {
            std::string w;
            if (!toDict(d, word, w)) continue;
            const SuggestionList list(*api, d.engine.get(), w);
            for (int i = 0; i < list.size(); ++i) {
                std::string back = fromDict(d, list[i]);
                // Compared as stored bytes, so a suggestion that several dictionaries make is
                // offered once.
                if (!back.empty() && std::find(out.begin(), out.end(), back) == out.end()) out.push_back(back);
            }
        }
        return spSuggestionOrder(word, out);
    }
    bool init();
};

// The first check of the run: the dictionaries and the user's list.
bool HunspellService::State::init() {
    if (inited) return true;
    if (noDictionary) return false;
    // Must come before the engines are created, since each EngineEnd keeps this pointer to destroy
    // its engine.
    api = hunspell().routines();
    if (!api) {
        noDictionary = true;
        txtDbLog("The spelling library libhunspell could not be loaded: " + hunspell().error() + "; nothing is checked.",
                 "error");
        return false;
    }
    const QString name = dictionaryName(LanguageCode);
    const std::vector<QString> files = spDictionaryFiles(name, spellHooks().dictionaryFolders);
    if (files.empty()) {
        noDictionary = true;
        txtDbLog("No spelling dictionary for the language " + LanguageCode + " (" + name.toStdString() +
                     "); nothing is checked.",
                 "error");
        return false;
    }
    mwProgress(30, "Loading Dictionary...", true);
    // Lets the progress text be painted before the slow load, while holding back clicks and keys
    // so that they cannot start anything halfway through it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    for (const QString& base : files) {
        Dictionary d;
        d.engine = std::unique_ptr<Hunhandle, EngineEnd>(
            api->Hunspell_create(QFile::encodeName(base + ".aff").constData(),
                                 QFile::encodeName(base + ".dic").constData()),
            EngineEnd{api});
        // A dictionary whose engine could not be created is skipped; the others still serve.
        if (!d.engine) continue;
        const char* encoding = api->Hunspell_get_dic_encoding(d.engine.get());
        d.encoding = encoding ? encoding : "";
        // The set Hunspell itself assumes when a dictionary names none. convert() needs a name to
        // open.
        if (d.encoding.empty()) d.encoding = "ISO8859-1";
        dictionaries.push_back(std::move(d));
    }
    const QString userPath = txtSpellDictPath();
    QFile user(userPath);
    if (!user.open(QIODevice::ReadOnly)) {
        const QString shipped = suProgramFolder() + "Texts/dict_" + QString::fromStdString(LanguageCode) + ".txt";
        // QFile::copy does not overwrite an existing file, so one that could not be opened has to
        // go first.
        QFile::remove(userPath);
        if (!QFile::copy(shipped, userPath)) {
            QFile empty(userPath);
            if (empty.open(QIODevice::WriteOnly)) empty.close();
        }
        user.setFileName(userPath);
        (void)user.open(QIODevice::ReadOnly);
    }
    if (user.isOpen()) {
        const QByteArray all = user.readAll();
        // The engines must be loaded by now, because addWord() hands each word to the dictionaries
        // present. Trimming also removes the CR of CR LF line ends.
        for (QByteArray line : all.split('\n')) {
            line = line.trimmed();
            if (line.isEmpty()) continue;
            userWords.push_back(line.toStdString());
            addWord(userWords.back());
        }
    }
    inited = true;
    mwProgress(200, "", false);
    return true;
}

HunspellService::HunspellService() : s_(std::make_unique<State>()) {}
// Defined here, where State is a complete type; unique_ptr cannot delete it from the header, which
// only declares it.
HunspellService::~HunspellService() = default;

void HunspellService::reset() { s_ = std::make_unique<State>(); }

// Walks the words in passes. A pass goes through the text once and ends early on a cancel or a
// "replace_all"; only the latter starts another pass, on the text as edited so far. Replacements
// made before a cancel are still returned.
std::vector<SpellFix> HunspellService::checkSpelling(const std::string& text) {
    State& s = *s_;
    SpellEdits edits(text);
    if (!s.init()) return {};
    bool restart = true;
    bool cancel = false;
    while (restart && !cancel) {
        restart = false;
        // Positions are reported against the text as this pass began; the
        // shift carries them over the replacements made since.
        const std::string pass = edits.text();
        const QString passText = codecToQString(pass);
        // After "teh" is replaced by "tech" in "teh wrod", the shift is 1, and "wrod", found at 4,
        // is edited at 5. Word positions count characters while the edits count stored bytes, so
        // this depends on one stored byte per character.
        int32_t shift = 0;
        for (const SpellWord& w : spWords(passText)) {
            const std::string word = codecFromQString(passText.mid(w.start, w.length));
            if (s.known(word)) continue;
            // The line ends on both sides make this a whole-word match: a skipped "concat" does
            // not hide "cat". Letter case counts.
            if (s.skip.find("\r\n" + word + "\r\n") != std::string::npos) continue;
            std::string joined;
            for (const std::string& sug : s.suggestions(word)) joined += (joined.empty() ? "" : "\r\n") + sug;
            const int32_t at = w.start + shift;
            const std::string now = edits.text();
            size_t from = 0;
            // At position 0 there is nothing before the word, and at - 1 would wrap around to a
            // huge unsigned value.
            if (at > 0) {
                const size_t nl = now.rfind('\n', static_cast<size_t>(at) - 1);
                if (nl != std::string::npos) from = nl + 1;
            }
            size_t to = now.find_first_of("\r\n", static_cast<size_t>(at));
            if (to == std::string::npos) to = now.size();
            // The line without its line end. In "one", CR LF, "two teh" the word is at 9 and the
            // line starts at 5, so the dialog gets "two teh" with the word's start 4.
            const std::string line = now.substr(from, to - from);
            const std::string answer =
                spellHooks().ask(word, joined, line, at - static_cast<int32_t>(from));
            const size_t cut = answer.find("\r\n");
            const std::string command = answer.substr(0, cut);
            // Tells an answer without a word from one with an empty word: "replace" alone beeps
            // and ends the check, while "replace" followed by CR LF deletes the word.
            const bool hasWord = cut != std::string::npos;
            const std::string use = hasWord ? answer.substr(cut + 2) : std::string();
            if (command == "cancel") {
                cancel = true;
            } else if (command == "replace" || command == "add" || command == "replace_all") {
                if (!hasWord) {
                    if (spellHooks().beep) spellHooks().beep();
                    cancel = true;
                    break;
                }
                edits.replace(at, w.length, use);
                shift += static_cast<int32_t>(use.size()) - w.length;
                if (command == "add") {
                    // The word added is the one from the answer, not the one found in the text.
                    // The engines learn it at once, so the rest of this check accepts it.
                    s.addWord(use);
                    s.userWords.push_back(use);
                }
                if (command == "replace_all") {
                    // Every other occurrence of the word as a whole word,
                    // letter case aside, in one pass from the end.
                    const QString key = codecToQString(word);
                    const QString current = codecToQString(edits.text());
                    const std::vector<SpellWord> all = spWords(current);
                    // Going from the end keeps the positions still to come valid, since a
                    // replacement moves only the text after it.
                    for (auto it = all.rbegin(); it != all.rend(); ++it)
                        if (current.mid(it->start, it->length).compare(key, Qt::CaseInsensitive) == 0)
                            edits.replace(it->start, it->length, use);
                    // Words before and after this one may have moved, so the pass's positions and
                    // shift no longer hold. The new pass starts at the top, and words passed over
                    // singly before are asked about again.
                    restart = true;
                }
            } else if (command == "skip_all") {
                // Other commands fall through without effect: this occurrence is left alone and
                // the next one is asked about again.
                s.skip += "\r\n" + word + "\r\n";
            }
            if (cancel || restart) break;
        }
    }
    return edits.fixes();
}

void HunspellService::save() {
    // Without a completed init() userWords is not filled, and writing it would replace the user's
    // list with an empty one.
    if (!s_->inited) return;
    QSaveFile out(txtSpellDictPath());
    if (!out.open(QIODevice::WriteOnly)) return;
    for (const std::string& w : s_->userWords) {
        out.write(w.data(), static_cast<qint64>(w.size()));
        out.write("\n");
    }
    // QSaveFile writes to a temporary file and puts it in place of the list only here, so a failed
    // write leaves the old list as it was.
    out.commit();
}

HunspellService& mlSpellService() {
    // Building the service loads nothing; the library and dictionaries wait for the first check.
    // Calling save() on an unused service is therefore harmless.
    static HunspellService service;
    return service;
}

void SaveTahSpell() { mlSpellService().save(); }
