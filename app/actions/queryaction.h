// The work of "report": a stored query run for the context record into the
// main window's result list. The library that owns the query picker
// registers the key with it (app/dialogs/actdialogs.cpp).
#pragma once

#include <cstdint>
#include <functional>

struct ActionCall;

// A query of any form picked by the user: its id, 0 or below when
// cancelled.
using QueryPicker = std::function<int32_t()>;

// "report": the query p0, or the one pickQuery gives when p0 is empty (a
// cancelled pick runs nothing), run for the context record; the result is
// the number of records it found.
void bbReportQueryAction(ActionCall& call, const QueryPicker& pickQuery);
