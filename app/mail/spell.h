// The spell check with Hunspell: the service behind suCheckSpelling.
//
// The dictionary of the user interface's language (LanguageCode, mapped by
// Data/spellcodes.txt to a dictionary name such as "en_US") is read from the
// program's Data/hunspell/ folder first, then from /usr/share/hunspell/;
// the same language's other installed dictionaries (en_GB beside en_US) are
// read too, and a word any of them knows is correct. Suggestions come
// nearest first. The
// user's own word list (txtSpellDictPath, one word per line) is opened on the
// first check of the run: a list that cannot be read is seeded from the
// shipped Texts/dict_<code>.txt, or made empty. Words added during the run
// are saved at close (SaveTahSpell), only when the list was opened.
//
// A check walks the words of a text (runs of letters with inner
// apostrophes; words holding digits are skipped) and asks the user about
// each unknown one through the spelling dialog. The answers work on a copy
// of the text; what comes back are the replacements against the text handed
// over, in ascending order and not overlapping (a word changed twice is one
// replacement).
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/spellcheck.h"

// What the check asks of the windows (tests script them).
struct SpellHooks {
    // The spelling dialog: the unknown word, the suggestions joined by CR LF
    // ("" for none), the line of text it stands in and its start there.
    // Answers the command, CR LF and the word to use. Default: SpellDialog.
    std::function<std::string(const std::string& word, const std::string& suggestions, const std::string& line,
                              int32_t wordStart)>
        ask;
    // A short warning sound. Default: the application's beep.
    std::function<void()> beep;
    // The folders searched for "<name>.aff" and "<name>.dic", in order.
    // Default: the program's Data/hunspell/, then /usr/share/hunspell/.
    std::vector<QString> dictionaryFolders;
};
SpellHooks& spellHooks();
void spellHooksReset();

// One word of a text: its start (0-based, in characters) and length.
struct SpellWord {
    int32_t start = 0;
    int32_t length = 0;
};
// The words a check looks at: runs of letters with inner apostrophes; runs
// holding digits are left out.
std::vector<SpellWord> spWords(const QString& text);

// The suggestions for word, the nearest first: by edit distance (letter
// case aside; a swap of two neighbouring letters counts as one edit); at
// equal distance a word of the same letters (a swap) first, then one that
// begins with the word's first letter, then the one closest in length,
// then the order given.
std::vector<std::string> spSuggestionOrder(const std::string& word, std::vector<std::string> suggestions);

// The dictionaries a check loads, as paths without ".aff"/".dic": name's
// own (the first folder that has both files), then every other installed
// dictionary of the same language ("en_GB" beside "en_US") in name order.
// Nothing when name's own is missing.
std::vector<QString> spDictionaryFiles(const QString& name, const std::vector<QString>& folders);

// The replacements that turn one text into an edited copy of it: each edit
// of the copy is kept against the original's positions.
class SpellEdits {
public:
    explicit SpellEdits(const std::string& original);
    // The edited copy.
    std::string text() const;
    // Replaces length characters from start of the copy by replacement.
    void replace(int32_t start, int32_t length, const std::string& replacement);
    // The edits against the original: ascending, not overlapping, none that
    // leaves its part as it was.
    std::vector<SpellFix> fixes() const;

private:
    struct Segment {
        int32_t origStart = 0;
        int32_t origLength = 0;
        bool edited = false;
        std::string text;
    };
    std::string original_;
    std::vector<Segment> segments_;
};

class HunspellService final : public SpellCheckService {
public:
    HunspellService();
    ~HunspellService() override;
    std::vector<SpellFix> checkSpelling(const std::string& text) override;
    // Writes the user's word list when it was opened this run.
    void save();
    // Forgets the run's dictionary, lists and answers (tests).
    void reset();

private:
    struct State;
    std::unique_ptr<State> s_;
};

// The program's service (registered at start-up).
HunspellService& mlSpellService();
// Saves the user's word list at close (nothing when no check ran).
void SaveTahSpell();
