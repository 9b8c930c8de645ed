// The Hunspell spell check (see spell.h).
#include "mail/spell.h"

#include <QApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <hunspell/hunspell.hxx>
#include <iconv.h>

#include <algorithm>
#include <set>

#include "core/codec.h"
#include "core/dblog.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/spelldlg.h"
#include "ui/fileutil.h"

namespace {

SpellHooks spellDefaults() {
    SpellHooks h;
    h.ask = [](const std::string& word, const std::string& suggestions, const std::string& line,
               int32_t wordStart) { return suSpellDialog(word, suggestions, line, wordStart); };
    h.beep = [] { QApplication::beep(); };
    h.dictionaryFolders = {suProgramFolder() + QStringLiteral("Data/hunspell/"),
                           QStringLiteral("/usr/share/hunspell/")};
    return h;
}

// Bytes from one character set to another through iconv; false when a
// character has no place in the target set.
bool convert(const std::string& from, const std::string& to, const std::string& in, std::string& out) {
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string buffer(in.size() * 4 + 8, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = buffer.data();
    size_t dstLeft = buffer.size();
    const size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return false;
    out.assign(buffer.data(), buffer.size() - dstLeft);
    return true;
}

bool isApostrophe(QChar c) { return c == QChar('\'') || c == QChar(0x2019); }

// The dictionary name of a language code from Data/spellcodes.txt ("eng
// en_US" lines); the code itself when the table has no line for it.
QString dictionaryName(const std::string& code) {
    QFile table(suProgramFolder() + QStringLiteral("Data/spellcodes.txt"));
    const QString key = QString::fromStdString(code).toLower();
    if (table.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&table);
        while (!in.atEnd()) {
            const QStringList parts = in.readLine().simplified().split(' ');
            if (parts.size() >= 2 && parts[0].toLower() == key) return parts[1];
        }
    }
    return key;
}

}  // namespace

SpellHooks& spellHooks() {
    static SpellHooks hooks = spellDefaults();
    return hooks;
}

void spellHooksReset() { spellHooks() = spellDefaults(); }

std::vector<SpellWord> spWords(const QString& text) {
    std::vector<SpellWord> words;
    const auto n = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < n) {
        if (!text[i].isLetterOrNumber()) {
            ++i;
            continue;
        }
        const int32_t start = i;
        bool digit = false;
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
        if (!digit) words.push_back({start, i - start});
    }
    return words;
}

// ---- The edits against the original.

SpellEdits::SpellEdits(const std::string& original) : original_(original) {
    if (!original.empty()) segments_.push_back({0, static_cast<int32_t>(original.size()), false, original});
}

std::string SpellEdits::text() const {
    std::string out;
    for (const Segment& p : segments_) out += p.text;
    return out;
}

void SpellEdits::replace(int32_t start, int32_t length, const std::string& replacement) {
    // Split unedited segments at start and at start + length, so that the
    // range begins and ends on segment borders or inside edited segments.
    const auto splitAt = [this](int32_t at) {
        int32_t pos = 0;
        for (size_t i = 0; i < segments_.size(); ++i) {
            Segment& p = segments_[i];
            const auto len = static_cast<int32_t>(p.text.size());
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
        segments_.push_back({end, 0, true, replacement});
        return;
    }
    Segment merged{segments_[first].origStart, 0, true, {}};
    for (size_t i = first; i <= last; ++i) {
        merged.origLength += segments_[i].origLength;
        merged.text += segments_[i].text;
    }
    merged.text.replace(static_cast<size_t>(start - firstPos), static_cast<size_t>(length), replacement);
    segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(first),
                  segments_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(first), merged);
}

std::vector<SpellFix> SpellEdits::fixes() const {
    std::vector<SpellFix> out;
    for (const Segment& p : segments_) {
        if (!p.edited) continue;
        if (original_.compare(static_cast<size_t>(p.origStart), static_cast<size_t>(p.origLength), p.text) == 0)
            continue;
        out.push_back({p.origStart, p.origLength, p.text});
    }
    return out;
}

// ---- The service.

struct HunspellService::State {
    bool inited = false;      // SpellInited: the user's list was opened
    bool noDictionary = false;
    std::unique_ptr<Hunspell> engine;
    std::string encoding;     // the dictionary's character set
    std::vector<std::string> userWords;  // the user's list, stored bytes
    std::string skip;         // SpellSkipSS: CR LF word CR LF per word

    // The word (stored bytes) in the dictionary's character set.
    bool toDict(const std::string& word, std::string& out) const {
        const QByteArray utf8 = codecToQString(word).toUtf8();
        return convert("UTF-8", encoding, utf8.toStdString(), out);
    }
    std::string fromDict(const std::string& word) const {
        std::string utf8;
        if (!convert(encoding, "UTF-8", word, utf8)) return {};
        return codecFromQString(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    }
    void addWord(const std::string& word) {
        std::string w;
        if (engine && toDict(word, w)) engine->add(w);
    }
    bool known(const std::string& word) const {
        std::string w;
        if (!toDict(word, w)) return true;  // not writable in the dictionary: not judged
        return engine->spell(w);
    }
    std::vector<std::string> suggestions(const std::string& word) const {
        std::vector<std::string> out;
        std::string w;
        if (!toDict(word, w)) return out;
        for (const std::string& s : engine->suggest(w)) {
            std::string back = fromDict(s);
            if (!back.empty()) out.push_back(back);
        }
        return out;
    }
    bool init();
};

// The first check of the run: the dictionary and the user's list.
bool HunspellService::State::init() {
    if (inited) return true;
    if (noDictionary) return false;
    const QString name = dictionaryName(LanguageCode);
    QString aff, dic;
    for (const QString& folder : spellHooks().dictionaryFolders) {
        if (QFile::exists(folder + name + ".aff") && QFile::exists(folder + name + ".dic")) {
            aff = folder + name + ".aff";
            dic = folder + name + ".dic";
            break;
        }
    }
    if (aff.isEmpty()) {
        noDictionary = true;
        txtDbLog("No spelling dictionary for the language " + LanguageCode + " (" + name.toStdString() +
                     "); nothing is checked.",
                 "error");
        return false;
    }
    mwProgress(30, "Loading Dictionary...", true);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    engine = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
    encoding = engine->get_dict_encoding();
    if (encoding.empty()) encoding = "ISO8859-1";
    const QString userPath = txtSpellDictPath();
    QFile user(userPath);
    if (!user.open(QIODevice::ReadOnly)) {
        const QString shipped = suProgramFolder() + "Texts/dict_" + QString::fromStdString(LanguageCode) + ".txt";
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
HunspellService::~HunspellService() = default;

void HunspellService::reset() { s_ = std::make_unique<State>(); }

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
        int32_t shift = 0;
        for (const SpellWord& w : spWords(passText)) {
            const std::string word = codecFromQString(passText.mid(w.start, w.length));
            if (s.known(word)) continue;
            if (s.skip.find("\r\n" + word + "\r\n") != std::string::npos) continue;
            std::string joined;
            for (const std::string& sug : s.suggestions(word)) joined += (joined.empty() ? "" : "\r\n") + sug;
            const int32_t at = w.start + shift;
            const std::string now = edits.text();
            size_t from = 0;
            if (at > 0) {
                const size_t nl = now.rfind('\n', static_cast<size_t>(at) - 1);
                if (nl != std::string::npos) from = nl + 1;
            }
            size_t to = now.find_first_of("\r\n", static_cast<size_t>(at));
            if (to == std::string::npos) to = now.size();
            const std::string line = now.substr(from, to - from);
            const std::string answer =
                spellHooks().ask(word, joined, line, at - static_cast<int32_t>(from));
            const size_t cut = answer.find("\r\n");
            const std::string command = answer.substr(0, cut);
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
                    s.addWord(use);
                    s.userWords.push_back(use);
                }
                if (command == "replace_all") {
                    // Every other occurrence of the word as a whole word,
                    // letter case aside, in one pass from the end.
                    const QString key = codecToQString(word);
                    const QString current = codecToQString(edits.text());
                    const std::vector<SpellWord> all = spWords(current);
                    for (auto it = all.rbegin(); it != all.rend(); ++it)
                        if (current.mid(it->start, it->length).compare(key, Qt::CaseInsensitive) == 0)
                            edits.replace(it->start, it->length, use);
                    restart = true;
                }
            } else if (command == "skip_all") {
                s.skip += "\r\n" + word + "\r\n";
            }
            if (cancel || restart) break;
        }
    }
    return edits.fixes();
}

void HunspellService::save() {
    if (!s_->inited) return;
    QSaveFile out(txtSpellDictPath());
    if (!out.open(QIODevice::WriteOnly)) return;
    for (const std::string& w : s_->userWords) {
        out.write(w.data(), static_cast<qint64>(w.size()));
        out.write("\n");
    }
    out.commit();
}

HunspellService& mlSpellService() {
    static HunspellService service;
    return service;
}

void SaveTahSpell() { mlSpellService().save(); }
