// The library's trace file: while it is open, trace points write one line
// each, followed by CR LF. Safe to call from any thread.
#pragma once

namespace strovane {

// Creates (replacing) the trace file; a file that cannot be created leaves
// tracing off without an error.
void flLogCreate(const char* path);
// Closes the trace file; tracing stops.
void flLogClose();
// True while a trace file is open.
bool flTracing();
// Writes one printf-formatted line when a trace file is open.
void flTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace strovane
