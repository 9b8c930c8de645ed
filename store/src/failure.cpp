// The record of failed calls (see failure.h) and its export.
#include "failure.h"

#include <atomic>

#include "strovane.h"

namespace strovane {
namespace {

std::atomic<uint32_t> gCount{0};
std::atomic<int> gError{0};

}  // namespace

void flNoteFailure(int error) noexcept {
    gError = error;
    ++gCount;
}

FailureRecord flLastFailure() noexcept { return FailureRecord{gCount.load(), gError.load()}; }

}  // namespace strovane

extern "C" STROVANE_API void ffLastFailure(int32_t* count, int32_t* error) {
    const strovane::FailureRecord r = strovane::flLastFailure();
    if (count) *count = static_cast<int32_t>(r.count & 0x7FFFFFFFu);
    if (error) *error = r.error;
}
