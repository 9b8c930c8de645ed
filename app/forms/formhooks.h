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
class PicBox;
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

    // The element behaviours: colours a text box by its typing mask; fills
    // a multi-relational grid element's rows for the record; takes over a
    // pending edit of a text box, of a multi-line text box, of a text typed
    // into a combo (each nothing when its control holds no change).
    // Defaults: nothing.
    std::function<void(HostForm& host, int32_t formIndex, int16_t elementIndex, int controlIndex)> elCheckMask;
    std::function<void(HostForm& host, const RecordRec& record, int16_t elementIndex, int controlIndex)>
        elFillMRGrid;
    std::function<void(HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex)> elTextCommit;
    std::function<void(HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex)>
        elMultiTextLostFocus;
    std::function<void(HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex)> elComboCommit;
    // The rich-text tool bar: the box it serves (nullptr none); enables or
    // disables it. Defaults: nullptr, nothing.
    std::function<RichTextBox*()> rtfBarBox;
    std::function<void(bool enabled)> rtfEnableBar;
    // Fires the form's selection script for the record shown. Default:
    // nothing.
    std::function<void(HostForm& host, RecordRec& record)> elOnSel;

    // The folder view and the main grid: opens a folder with a record
    // preselected (flag -1: without its list); opens the shown folder
    // again; clears the grid's selection and moves it to the record's row;
    // refreshes its visible rows; the record of its current row (0 none)
    // and the row of a record (-1 none); titles the record commands for
    // the selection; updates the record counter. Defaults: nothing, 0, -1.
    std::function<void(int32_t folderId, int32_t recordId, int16_t flag)> setRoot;
    std::function<void()> refreshRoot;
    std::function<void(int32_t recordId)> gridShowRecordRow;
    std::function<void()> gridRefreshRows;
    std::function<int32_t()> gridCurrentRecordId;
    std::function<int32_t(int32_t recordId)> gridRowOfRecord;
    std::function<void(int16_t flag)> onlyOneRecSelected;
    std::function<void()> updateRecordCount;
    // The record window side: draws the attachments and links strip of the
    // host for the record; the title of a record by id. Defaults: nothing,
    // "".
    std::function<void(HostForm& host, const RecordRec& record)> drawRecLinks;
    std::function<std::string(int32_t recordId)> recordTitleById;

    // The record bar's strip and band: the main window's strip routine at a
    // point (twips on the strip; mode 1 pressed, 0 hover or released), and
    // the title-strip painter (box, height, width, back colour, title, icon
    // code, left offset, style, title colour -1 automatic, vertical
    // offset). Defaults: nothing; the box cleared in the back colour with
    // the title in its Tag.
    std::function<void(double x, double y, int16_t mode)> linksStripMouse;
    std::function<void(PicBox& box, int32_t height, int32_t width, int32_t backColour, const std::string& title,
                       const std::string& iconCode, int16_t leftOffset, const std::string& style,
                       int32_t titleColour, int32_t verticalOffset)>
        paintStrip;

    // The text and value elements: edits the item list of a combo element
    // through its command item; the formula code editor (the edited
    // formula); clears the calculation errors and shows the current folder
    // and record again; starts status-line message n; sounds the beep of a
    // rejected key. Defaults: nothing, the formula unchanged, nothing,
    // nothing, the system beep.
    std::function<void(int32_t formIndex, int32_t elementId, RecordRec& record, HostForm& host)>
        comboEditItems;
    std::function<std::string(const std::string& formula, int32_t formIndex, int32_t elementId)> editCalcCode;
    std::function<void()> resetCalcErrors;
    std::function<void(int n)> setStatusIcon;
    std::function<void()> beep;
    // Shows text on the main window's status line. Default: nothing.
    std::function<void(const std::string& text)> showStatusText;

    // The page-tab strip of a host that is not the main window (the form
    // designer): routes the strip's own mouse events to the tab routines
    // (called once when the window is made); one pointer step at pixel
    // (x, y) of the strip, click true for a left press (the window's timer
    // passes x = y = -10 while the pointer is elsewhere, which clears the
    // hovered tab). Defaults: nothing.
    std::function<void(HostForm& host)> attachFormsSwitch;
    std::function<void(HostForm& host, RecordRec& record, int x, int y, bool click)> formsSwitchMouse;
};

// The hooks in use (defaults until replaced) and their reset.
FormHooks& formHooks();
void formHooksReset();
