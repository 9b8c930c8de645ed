// Printing whatever the main window shows: the query results, a folder's
// records, its HTML page, its calendar or its chart. The Print command of
// the File menu and the script action "print" without parameters both end
// here, so that a script prints the current view the same way as the menu.
#pragma once

#include <QRect>

// Prints the current view of the main window:
//  - query results shown (MReportList visible): the print and preview
//    window on the current record (suShowPrintWindow with an empty variable
//    frame, no record set, no template, shown modally), at once: without an
//    installed printer it prints into a PDF file;
//  - else by the current folder's "root_content_type":
//    0 records: the print window as above;
//    1 HTML page: the page's own print, after its print dialog;
//    3 calendar: the calendar prints itself after its print dialog, with
//      the script-set calendar header text as page header in a 16-point
//      header font; a hidden calendar falls back to the print window;
//    4 chart: with an installed printer the printer-setup dialog from an
//      empty printer string (cancelled: nothing), its settings going to the
//      program's printer; without one a PDF file named after the folder
//      (reports/reppdf.h: proposed in the documents folder, replaced only
//      after a Yes, its place told afterwards). The chart is drawn
//      off-screen (BuffPic) at 1600 x 1200 pixels and painted on one page
//      at the top left, 0.9 of the page width wide and three quarters of
//      that high (mwChartPrintRect), and the off-screen picture is cleared;
//    2 (results while the list is hidden) and anything else: nothing.
// Each printer, dialog or view reports its own failures. Needs the main
// window (mwMainForm).
void PrintAuto();

// True when the program's printer can print (in a graphical application
// always: without an installed printer it writes a PDF file). No dialog is
// shown; the print and preview window opens next. Used by every print
// command of the menus before that window opens.
bool mwOfferPrinter();

// Size of the chart picture drawn for printing (pixels).
inline constexpr int kChartPrintWidth = 1600;
inline constexpr int kChartPrintHeight = 1200;

// Where the printed chart goes on a page pageWidth device pixels wide: the
// top left corner, width 0.9 x pageWidth and height 0.75 of that width (the
// chart keeps its 4 : 3 shape), rounded to whole pixels.
QRect mwChartPrintRect(int pageWidth);
