// The element commands of the Edit menu (also the canvas's context menu)
// in their two ways: with a multi-selection shown they change the flagged
// elements' records and rebuild the canvas; otherwise they drive the
// property panel's controls as the user would. Also the panel's text
// alignment box, the z-order list of a form ("zorder": element ids, the
// first drawn in front), the snap grid's menu item and the alignment
// buttons of the multi-selection.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FormRec;

// Whether a multi-selection is shown (its frame is visible).
bool edMultiSelectionShown();
// The flagged element indexes of the panel's form, in element order.
std::vector<int32_t> edFlaggedElements();

// The commands: colour (0 fore, 1 back), border 0..2, font, text
// alignment 0..2, the grid's columns, sheet item k (0 every sheet, k sheet
// k - 1), order (0 front, 1 back), the grid item.
void edMenuColour(int index);
void edMenuBorder(int index);
void edMenuFont();
void edMenuTextAlign(int index);
void edMenuGridColumns();
void edMenuSheet(int item);
void edMenuOrder(int mode);
void edMenuGrid();
// The panel's text alignment box clicked (nothing while loading).
void edAlignComboClick();

// Removes id from the blank-separated list zo, then puts it first (mode 0)
// or last (mode 1).
void ZOrderPlace(std::string& zo, int32_t id, int mode);
// The z-order of form with the element id (the form's own negated id for
// the form itself) placed by mode; an empty list first takes every
// element's id in element order. Returns the new list (also stored).
std::string edPlaceInZOrder(FormRec& form, const std::vector<int32_t>& ids, int mode);

// The alignment of the multi-selection by mode ("ax1", "ax2", "ax3",
// "axc", "ay1", "ay2", "ay3", "ayc") on the flagged elements of form
// against the box; tpp the vertical twips per pixel.
struct AlignBox {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
void edAlignElements(FormRec& form, const std::vector<int32_t>& flagged, const AlignBox& box,
                     const std::string& mode, int32_t tpp);
// An alignment button clicked (0..7): its tag's mode on the shown form,
// then the canvas placed again and the frame redrawn.
void edAlignButtonClick(int index);
// The tags of AlignButt2(0..7) and their places in MultiElFrame.
struct AlignButtonPlace {
    const char* tag;
    int left, top;
};
const AlignButtonPlace* edAlignButtonPlaces();
// Builds AlignButt2(0..7) with their pictures and tags, and the two group
// captions, in MultiElFrame; their texts come with the window's texts.
class DesignerForm;
void edBuildAlignButtons(DesignerForm& d);
void edSetAlignButtonTexts(DesignerForm& d);
