// The library's trace file: while it is open, trace points write one line
// each, followed by CR LF. Safe to call from any thread.
#pragma once

#include <atomic>

namespace strovane {

// Whether a trace file is open (set by flLogCreate and flLogClose), read
// by flTracing without a call: trace points on the read path ask it first.
extern std::atomic<bool> gTraceOn;

// Creates (replacing) the trace file; a file that cannot be created leaves
// tracing off without an error.
void flLogCreate(const char* path);
// Closes the trace file; tracing stops.
void flLogClose();
// True while a trace file is open.
inline bool flTracing() { return gTraceOn.load(std::memory_order_relaxed); }
// Writes one printf-formatted line when a trace file is open.
void flTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace strovane
