// What the form runtime needs of the windows and engines above it: the main
// window's page tabs, status line and pane arrangement, the rich-text tool
// bar, the designer's canvas routines and the action engine's script
// lines. Each is a replaceable routine whose default does nothing, so the
// runtime works (and is tested) without those layers; the layers register
// the real ones.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "persist/model.h"

class HostForm;
class RichTextBox;

struct FormHooks {
    // Draws the host's page-tab strip for a record; visible is whether the
    // strip is to be shown. Default: nothing.
    std::function<void(HostForm& host, const RecordRec& record, bool visible)> drawFormsSwitch;
    // Whether a page of the form a host shows has a tab (its rule may hide
    // it). Default: true.
    std::function<bool(HostForm& host, int16_t page)> pageTabVisible;
    // Repaints the main window's status line. Default: nothing.
    std::function<void()> statusTick;
    // Arranges the main window's panes (skip: leave the form pane's own
    // layout out). Default: nothing.
    std::function<void(int16_t skip)> arrangeMain;
    // Places the host's rich-text tool bar. Default: nothing.
    std::function<void(HostForm& host)> rtfPlaceBar;
    // Empties a new rich-text box and gives it its start settings.
    // Default: the text emptied.
    std::function<void(RichTextBox& box)> rtfResetBox;
    // The designer: draws its snap grid; places its selection handles; the
    // selected element's index (-1 none); drops the selection; selects the
    // forms tree node of a key; empties the tab-order list; adds an entry
    // to it with the element index as item data; selects an entry of the
    // page list (from 1). Defaults: nothing, -1.
    std::function<void(HostForm& host)> edDrawGrid;
    std::function<void(HostForm& host)> edPlaceHandles;
    std::function<int16_t(HostForm& host)> edSelectedElement;
    std::function<void(HostForm& host)> edDropSelection;
    std::function<void(HostForm& host, const std::string& key)> edSelectFormNode;
    std::function<void(HostForm& host)> edTabOrderClear;
    std::function<void(HostForm& host, const std::string& text, int32_t elementIndex)> edTabOrderAdd;
    std::function<void(HostForm& host, int32_t entry)> edSelectPageEntry;
    // Runs an action line for a record on a host; the result is not used.
    // Default: nothing.
    std::function<void(const std::string& line, RecordRec& record, HostForm& host)> runActionLine;
};

// The hooks in use (defaults until replaced) and their reset.
FormHooks& formHooks();
void formHooksReset();
