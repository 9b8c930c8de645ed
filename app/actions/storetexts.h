// The rewrite of one stored text from one text store (UTF-8 or a
// single-byte code page) to another, for the conversion to Unicode text
// storage (dbadmin/dbunicode.h) and for objects imported from a database of
// another text store (import/storemove.h).
//
// A stored text is first rewritten letter for letter (neTextBetweenStores: an
// ASCII text keeps its bytes, a formula value its compiled part). Many
// settings also keep texts packed inside them, whose bytes that plain
// rewrite never sees because the packing is ASCII; each of them is unpacked,
// rewritten the same way (with what is packed inside it in turn) and packed
// again:
// - action lines: the lines of a script (their texts and settings), and the
//   parameters the action catalog names as packed: formulas kept as lists of
//   character codes (kinds 109, 119), input-record settings and table-sheet
//   definitions kept base64-encoded (122, 124, 131); any other parameter is
//   looked into as a text of its own (a rule set, a parameter string, an
//   action line);
// - rule-set texts (the conditions of a script's If and Else If lines, the
//   rules of input-record settings, sheets, charts and rights): the set's
//   settings and each rule's sides, value and settings, which are encoded,
//   a formula among them with its compiled part kept;
// - parameter strings: each value, the encoded values of the keys
//   "mathformula" (an element's formula), "inputrec_ts" (the table sheet
//   of input-record settings) and "update_content" (an update package's
//   recorded steps), and the tool bars of folders and query
//   results ("root_toolbar", "rep_toolbar"), whose buttons' actions and
//   options are encoded.
// Every text is rewritten once: a packed part is ASCII to the rewrite of the
// text that holds it and is rewritten only when it is unpacked.
// A letter the target store lacks leaves its text as it was; the letters
// are gathered, each once, so that the caller can refuse what holds them.
#pragma once

#include <QString>

#include <string>

#include "persist/model.h"

class StoreTexts {
public:
    // fromPage, toPage: the text stores (a code page, or UTF-8).
    StoreTexts(int fromPage, int toPage) : from_(fromPage), to_(toPage) {}

    // Rewrites text with every text packed inside it.
    void operator()(std::string& text) const;
    // A font's name.
    void operator()(FontRec& font) const { (*this)(font.name); }
    // A rule of a rule set held in the model: its sides, value and settings
    // (a formula side or value is encoded, its compiled part kept).
    void rule(Rule& r) const;

    // The texts packed inside text, which is rewritten itself already. True
    // when one of them changed.
    bool packed(std::string& text, int depth) const;

    // The letters toPage lacks, of every text rewritten so far ("" none).
    const QString& unfit() const { return unfit_; }

private:
    bool plain(std::string& text) const;
    bool whole(std::string& text, int depth) const;
    bool encoded(std::string& text, int depth) const;
    bool encodedFormula(std::string& text) const;
    bool ruleFields(Rule& r, int depth) const;
    bool actionLine(std::string& text, int depth) const;
    bool script(std::string& stored, int depth) const;
    bool ruleSetText(std::string& text, int depth) const;
    bool parameters(std::string& text, int depth) const;
    bool toolbarText(std::string& text, int depth) const;

    int from_;
    int to_;
    mutable QString unfit_;
};
