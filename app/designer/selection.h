// The designer's selection: one element, the form itself, or several
// elements (the multi-selection), and everything that follows it: the eight
// handles around the selected control, the guide lines, the multi-selection
// frame and list, the binding of the property panel (stored into the object
// it showed while that still exists, then bound and loaded anew) and the
// enabled state of cut, copy and delete. The routines work on the designer
// window (edDesignerForm) and DesState.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct ElementRec;

// Selects one element by kind and control index, or the form itself with
// kind -1 (the index is then ignored). An element on another sheet switches
// the canvas to its sheet first.
void edSelectElement(int16_t kind, int16_t controlIndex);
// Selects the listed elements (found by id; their position, size and name
// read from the records passed): none selects the form, one selects it as
// edSelectElement does, two or more make the multi-selection.
void edSelectElementList(const std::vector<ElementRec>& elements);
// Binds the panel to the selection and places the handles.
void edSelectionChanged();
// Stores the panel into what it showed (only when that still exists),
// binds it to EditedId and loads it.
void edSwitchPanel();
// Moves the eight handles around the selected control (nothing when there
// is none).
void edPlaceHandles();
// Shows or hides the guide lines; with no multi-selection and the panel on
// the form, the horizontal and vertical ones stay hidden.
void edShowGuideLines(bool horizontal, bool vertical, bool outline);
// Enables cut, copy and delete for the selection (an element, or the form
// with a multi-selection shown); the Edit menu follows the tool bar.
void edUpdateEditButtons();

// The places (left, top, twips) of handles 0..7 around a control at (x, y)
// of size w x h on the canvas's container: bottom-right, right, bottom,
// left, top, top-left, bottom-left, top-right; the middle ones centred with
// 50 twips, the left and top ones 100 twips outside; each rounded to whole
// twips, halves to the even neighbour.
struct HandlePlace {
    int32_t left = 0;
    int32_t top = 0;
    bool operator==(const HandlePlace&) const = default;
};
std::array<HandlePlace, 8> edHandlePlaces(double x, double y, double w, double h);
