// The heart of the parsers: a text cut into blocks at the parser's
// separator, and per block each field rule's value taken from between its
// left and right bound, formatted, put into a variable and a field, then the
// parser's action run. A test mode computes the values without writing
// records or running the action and notes each rule's value or failure in
// ParserTestResults.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/joboutcome.h"
#include "core/varframe.h"
#include "persist/model.h"

// Per rule i: key i the value found, key "e" + i the reason none was found
// (test mode only).
extern std::string ParserTestResults;

// text with every "[BR]" (any letter case) turned into CR LF.
std::string psBr(const std::string& text);

// The blocks of text at the separator sep ("[BR]" already made CR LF): n
// separators give n + 1 blocks, two in a row an empty one, but a separator
// that ends the text opens no empty last block. A separator that
// stands on a line of its own (sep holds no line break) takes that line's
// breaks and the blank lines beside it with it, so every block starts and
// ends as the first one does: without the line breaks before the separator
// or after it, the last block without the text's final line breaks. An
// empty block before a leading separator line is the empty head: first is 1
// then (the block to parse first). A separator of line breaks alone (blank
// lines) is any run of at least as many line breaks: further blank lines
// open no empty block and shift no block, and the breaks before the first
// block and after the last open none (a leading run as long as the
// separator is the empty head).
struct PsBlocks {
    std::vector<std::string> blocks;
    size_t first = 0;
};
PsBlocks psSplitBlocks(const std::string& text, const std::string& sep);

// Applies def to text on record with vars. False for an empty text (nothing
// happens); otherwise true. Line breaks of any kind are read as CR LF. In
// mode 1 (new_rec 1) each block gets a new record, which becomes RecordNow;
// a block whose record cannot be added stops the run there.
bool psParseText(const std::string& text, RecordRec& record, const std::string& def, VarFrame& vars);

// Mode 1 of psParseText outside a network client: blocks[first..] each
// become a new record of form formId in folder folderId, written in
// batches (records/bulkfolder.h); each record is RecordNow while its values
// are taken. The shown record is left first and the last new one shown at
// the end; the status line says how many were made. A block whose record
// cannot be made ends the run, the earlier records stay. The number made.
// Inside a PsBulkRun the run goes on over the calls, and its end comes with
// the PsBulkRun's.
int32_t psParseIntoNewRecords(const std::vector<std::string>& blocks, size_t first, int32_t folderId,
                              int32_t formId, const std::string& def, VarFrame& vars);

// One bulk run over several texts parsed one after the other (the mails of a
// mail-folder import): while one lives, the new records of every mode-1
// parse go to the store in shared batches, and the last one is shown (and
// the count said) once, when it ends. Scopes do not nest: an inner one does
// nothing.
class PsBulkRun {
public:
    PsBulkRun();
    ~PsBulkRun();
    PsBulkRun(const PsBulkRun&) = delete;
    PsBulkRun& operator=(const PsBulkRun&) = delete;

private:
    bool owned_ = false;
};

// The values a parse refused because the database's code page lacks some
// of their letters (the source marked them, core/codec.h
// codecFromQStringMarked): counted, with their letters, over every text
// parsed while one lives. When the outermost scope ends after a refusal it
// tells the user how many values were not stored and names the letters.
// Scopes nest: an inner one does nothing.
class PsUnfitReport {
public:
    PsUnfitReport();
    ~PsUnfitReport();
    PsUnfitReport(const PsUnfitReport&) = delete;
    PsUnfitReport& operator=(const PsUnfitReport&) = delete;
    // One value refused with its marked letters.
    static void note(const QString& letters);
    // The values refused and their letters since the outermost scope began.
    static int32_t refused();
    static QString letters();

private:
    bool owned_ = false;
};

// What psExtractFields takes from a parser definition, read once for a run
// of many blocks (psReadRules): the record type, the options, the action
// line and per field rule its bounds (line breaks and the occurrence tag
// worked out), field, variable, format and the field's value kind.
struct PsRules {
    struct Rule {
        std::string left;        // the left bound, "[BR]" as CR LF, without its "[N=k]" tag
        std::string right;       // the right bound, "[BR]" as CR LF
        int32_t occurrence = 1;  // k of "[N=k]" (1 without one; 0 a tag without "]")
        bool fromStart = false;  // the left bound is empty or holds "[BEGIN]"
        bool toEnd = false;      // the right bound is empty or holds "[END]"
        int32_t fieldId = 0;
        // The field's name, for the log and the notifications ("" when the
        // record type is not known).
        std::string fieldName;
        bool rich = false;         // a rich-text field: stored with its RTF
        FontRec richFont;          // its element's font, the text's in the RTF
        bool repeatField = false;  // an earlier rule fills the same field: the value is added
        int16_t kind = -1;         // the field's value kind (-1: the record type is not known)
        // The field is a combo box with its own list: a value is matched
        // against it (records/typedvalues.h, adOutsideComboValue).
        std::optional<ElementRec> combo;
        std::string varName;
        std::string format;
    };
    int32_t formId = 0;
    bool varsOnly = false;  // new_rec 2: variables only
    bool chained = false;   // each rule searches from where the previous one ended
    bool action = false;    // the action line runs after each block
    std::string actionLine;
    std::vector<Rule> rules;
    // Set once a run has emptied the rules' entries of ParserTestResults;
    // without an action (which might write them) that is needed once only.
    bool resultsCleared = false;
    // Values refused in this run for holding NUL or Chr(5)..Chr(8)
    // (records/outsidevalue.h), for letters the database's code page lacks
    // (PsUnfitReport), or for a combo whose list lacks them and takes
    // nothing else: each is logged, the first also told.
    int32_t refusedValues = 0;
    // Set by psExtractFields (outside test mode, when fields are filled)
    // when the block it read did not fit the rules: a value found was not
    // stored (refused, or emptied by its field's kind: a text in a number
    // field), or in a block holding text no field rule found its bounds. A
    // run that makes a record of each block names such blocks when it ends
    // (psTellRunEnd); filling the current record keeps its own tellings.
    bool misfit = false;
};
PsRules psReadRules(const std::string& def);

// The blocks of a run that did not fit its rules (PsRules::misfit): their
// numbers (from 1, as the text holds them) and first lines.
struct PsMisfits {
    std::vector<std::pair<size_t, std::string>> blocks;
    // Notes block number (from 1) when rules.misfit was set by its reading.
    void note(const PsRules& rules, size_t number, const std::string& block);
};
// How a parser run ended, for its last message.
struct PsRunEnd {
    JobEnd end = JobEnd::Done;
    std::string error;  // the reason of a stop by the disk
    int32_t made = -1;  // records made; -1: the run filled the shown record
};
// Tells the end of a parser run through the one routine for a job's last
// message (core/joboutcome.h): how it ended, the records made, the blocks
// that did not fit (each named by its number and first line, the first ten,
// then how many more) and the values refused for letters the database
// lacks (taken from the running PsUnfitReport, which then tells them no
// more, and named after the message). A run done with nothing refused is
// not told in a box: the status line says how many records were made.
void psTellRunEnd(const PsRunEnd& end, const PsMisfits& misfits);

// Takes the values of def's field rules out of block. test: write no field
// and run no action, but note each rule's result in ParserTestResults.
void psExtractFields(const std::string& block, RecordRec& record, const std::string& def, VarFrame& vars,
                     bool test);
// The same with the definition read before (psReadRules), for many blocks.
void psExtractFields(const std::string& block, RecordRec& record, PsRules& rules, VarFrame& vars, bool test);
