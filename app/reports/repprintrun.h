// A printout's run of pages and its end: the pages drawn one after the
// other until the last, Cancel, or the first page the printer refuses (a
// PDF file on a full disk), and the one message that tells how it ended.
// The PDF file a printout replaces (reppdf.h) stays byte for byte as it
// was unless the new one is whole.
#pragma once

#include <cstdint>
#include <functional>

class PrinterSurface;
struct RepPdfJob;

// How a run of pages ended.
struct RepPagesRun {
    int32_t printed = 0;     // pages drawn
    bool cancelled = false;  // Cancel (Escape, the close box) stopped it
    bool refused = false;    // the printer refused the next page: its file's write failed
};

// Prints pages 0 to count - 1 on printer. Before each page progress(page)
// (when given) and stopAsked(): true stops the run (cancelled). Between
// pages a new page is started; a page the printer refuses (its PDF file
// could not take the page before, as on a full disk) ends the run at once
// (refused): no page is drawn after the first failed write shows.
RepPagesRun repPrintPages(PrinterSurface& printer, int32_t count, const std::function<void(int32_t page)>& drawPage,
                          const std::function<bool()>& stopAsked,
                          const std::function<void(int32_t page)>& progress = {});

// Ends a printout after its pages were drawn and its printer's job ended.
// The job's PDF file replaces the file of its name only when the run was
// not cancelled and the file is whole; a file that did not reach the disk
// is told by repPdfEndJob. A cancelled run is told through the one routine
// for a job's last message: for a PDF file that it was not written (and,
// where a file had that name, that it is kept as it was), for paper how
// many of count pages were printed. Returns true when the printout was
// saved whole (or went to the printer whole).
bool repEndPrintout(const RepPdfJob& pdf, const RepPagesRun& run, int32_t count);
