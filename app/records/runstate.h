// The run state of the records layer: the stacks, counters and switches
// that the field-value routines and the formula fields share while they
// work, in one struct with one global. Everything here relies on strictly
// nested calls on the user-interface thread; the guards below restore what
// they changed on every way out of a scope.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// A (record id, field id) pair being worked out.
struct RecordFieldPair {
    int32_t recordId = 0;
    int32_t fieldId = 0;
    bool operator==(const RecordFieldPair&) const = default;
};

struct RecordFieldPairHash {
    size_t operator()(const RecordFieldPair& p) const noexcept {
        return std::hash<uint64_t>{}((static_cast<uint64_t>(static_cast<uint32_t>(p.recordId)) << 32) |
                                     static_cast<uint32_t>(p.fieldId));
    }
};

// A value computed during a calculation session.
struct CalcSessionValue {
    double value = 0;
    int16_t isDate = 0;  // -1: the value is a date serial
};

// Deepest FieldValueStack the field-value routine works on; deeper asks give
// "" and a log line.
inline constexpr size_t kFieldValueStackLimit = 64;
// Formula fields that may be computed inside one another.
inline constexpr size_t kFormulaFieldStackLimit = 512;

struct RunState {
    // Field values being worked out (adGetFieldValue), innermost last.
    std::vector<RecordFieldPair> fieldValueStack;
    // Nesting of adFieldValueKind.
    int16_t kindNesting = 0;
    // The position adRecordListPosition found last (0-based).
    int32_t listPosition = 0;
    // -1: the next password value asked for is shown masked (then cleared).
    int16_t passwordMaskOnce = 0;
    // -1: field values and date variables keep their stored form.
    int16_t keepStoredDates = 0;
    // The find window's matched texts: a parameter string keyed by record id.
    std::string findMatchTexts;
    // Formula fields being computed (ccCalcField), innermost last.
    std::vector<RecordFieldPair> formulaFieldStack;
    // -1 after a calculation error was reported, until ccClearCalcError.
    int16_t calcErrorState = 0;
    // The record of the last reported error (-1: a nested one).
    int32_t calcErrorRecordId = 0;
    // Open calculation sessions.
    int32_t calcSessionDepth = 0;
    // Values computed in the open session; the first value of a pair stays.
    std::unordered_map<RecordFieldPair, CalcSessionValue, RecordFieldPairHash> calcSessionValues;
    // Date flag of the last ccCalcField result.
    int16_t lastCalcIsDate = 0;
    // -1 while the form runtime fills a page of a shown record.
    int16_t fillingPage = 0;
};

// The one run state of the program.
extern RunState RunNow;

// Gives every part of the run state its start-up value, and clears the
// formula engine's cancelled-question flag (start-up, tests).
void runStateReset();

// Saves an int16 switch, sets it, and puts the saved value back when the
// scope ends.
class FlagGuard {
public:
    FlagGuard(int16_t& flag, int16_t value) : flag_(flag), saved_(flag) { flag_ = value; }
    ~FlagGuard() { flag_ = saved_; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    int16_t& flag_;
    int16_t saved_;
};

// Pushes a pair on a stack and removes it again when the scope ends (the
// entry pushed, wherever it now stands: entries above it move down).
class PairPush {
public:
    PairPush(std::vector<RecordFieldPair>& stack, RecordFieldPair pair)
        : stack_(stack), index_(stack.size()) {
        stack_.push_back(pair);
    }
    ~PairPush() {
        if (index_ < stack_.size()) stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(index_));
    }
    PairPush(const PairPush&) = delete;
    PairPush& operator=(const PairPush&) = delete;

private:
    std::vector<RecordFieldPair>& stack_;
    size_t index_;
};

// Raises a counter and lowers it again when the scope ends.
template <typename T>
class CountGuard {
public:
    explicit CountGuard(T& counter) : counter_(counter) { ++counter_; }
    ~CountGuard() { --counter_; }
    CountGuard(const CountGuard&) = delete;
    CountGuard& operator=(const CountGuard&) = delete;

private:
    T& counter_;
};

// True when the pair is on the stack.
bool runStackHas(const std::vector<RecordFieldPair>& stack, RecordFieldPair pair);
