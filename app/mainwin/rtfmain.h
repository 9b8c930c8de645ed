// The main window's rich-text tool bar: made with the window, its font list
// filled, laid out again when a database opens, and the element routines
// that make a rich-text box of the form area the active box.
#pragma once

class MainForm;

// Makes the window's bar (RtfBar), gives the surface its container, fills
// the font list and names rtfSetActiveBox and rtfShowSelFormat for the
// element forwarding.
void mwAttachRichTextBar(MainForm& m);
