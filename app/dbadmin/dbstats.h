// The file statistics of the open database: a walk over the store's layout
// table counting first, last and middle parts of elements and the records,
// folders and stored files among the first parts, drawn as a coloured map in
// strips; the report with its verdict on the chaining; and the statistics
// page's Collect command that runs it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class DBProps;

// Strip colours (red + green * 256 + blue * 65536).
inline constexpr int32_t kStatFirstColour = 50 + 50 * 256 + 255 * 65536;
inline constexpr int32_t kStatLastColour = 255 + 255 * 256 + 50 * 65536;
inline constexpr int32_t kStatMiddleColour = 255 + 50 * 256 + 50 * 65536;

struct StatCounts {
    int32_t n = 0;        // the store's next-id count
    int32_t first = 0;    // existing ids with parent 0
    int32_t last = 0;     // continuation parts ending a chain
    int32_t middle = 0;   // continuation parts with a next part
    int32_t records = 0;
    int32_t folders = 0;
    int32_t files = 0;    // first parts of the raw stored-file type
};

// What the walk needs of the page.
struct StatWalkSink {
    // Fills the strip from x0 to x (of width units) in colour.
    std::function<void(int x0, int x, int32_t colour)> strip;
    // Runs pending window events and shows the percentage reached; called
    // at existing ids whose remainder by 250 is 10.
    std::function<void(int percent)> events;
    // False once the page is left or the window hidden: the walk stops.
    std::function<bool()> stillShown;
};

// Walks ids 1..n-1 over a bar of width units. A strip is drawn when the
// position has moved more than 20 units since the last one, in the colour
// of the id that ends it. False when stillShown answered false (counts then
// partial).
bool dpCollectStats(int width, const StatWalkSink& sink, StatCounts& counts);

// The file size in Kb as the report writes it: tenths truncated, one
// decimal at most ("0.9" for 1,000 bytes, "2" for 2,048).
std::string dpStatKbText(double bytes);

// True when the chaining ratio (last * 0.7 + middle) / first is 1 or more
// and n is 100 or more: an optimisation is due.
bool dpStatHeavilyChained(const StatCounts& counts);

// The report lines (CR LF breaks, no break at the end).
std::string dpStatReport(const StatCounts& counts, double fileBytes);

// The Collect command of the statistics page (StatButt1).
void dpCollectStatsClick(DBProps& w);
