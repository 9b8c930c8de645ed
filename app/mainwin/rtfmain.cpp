// The main window's rich-text tool bar (see rtfmain.h).
#include "mainwin/rtfmain.h"

#include "forms/rtfbar.h"
#include "mainwin/elforward.h"
#include "mainwin/mainform.h"
#include "sheets/mainsurface.h"

// Creates the bar first, because the surface keeps a pointer into it and the font list is filled
// in it.
void mwAttachRichTextBar(MainForm& m) {
    m.RtfBar = std::make_unique<RichTextToolbar>(m, RtfWindowKind::Main, &m);
    mainSurface().RTBox = &m.RtfBar->RTBox;
    rtfFillFontList(*m.RtfBar);
    auto& routines = mwElementRoutines();
    routines["rtfSetActiveBox"] = [](const ElementCall& c) {
        // A call without a host, or whose host has no bar or no box at that index, leaves the
        // active box unchanged.
        if (!c.host) return;
        RichTextToolbar* bar = rtfBarOfHost(*c.host);
        RichTextBox* box = c.host->SomeRTF.find(c.index);
        if (bar && box) rtfSetActiveBox(*box, *bar);
    };
    routines["rtfShowSelFormat"] = [](const ElementCall&) { rtfShowSelFormat(); };
}
