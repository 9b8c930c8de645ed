// The run state of the records layer.
#include "records/runstate.h"

#include <algorithm>

#include "formula/evaluator.h"

// Holds the one shared run state, puts it back to start-up values, and looks up pairs on its
// stacks by equality.
RunState RunNow;

void runStateReset() {
    RunNow = RunState{};
    RunNow.fieldValueStack.reserve(3);
    AskNumberCancelled = 0;
}

bool runStackHas(const std::vector<RecordFieldPair>& stack, RecordFieldPair pair) {
    return std::find(stack.begin(), stack.end(), pair) != stack.end();
}
