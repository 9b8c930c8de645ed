// The form designer's state: what is selected on the canvas, what the
// property panel is bound to, the loading guard of the panel and the
// multi-selection. One record for the whole run, read and written by the
// designer's routines; it outlives the designer window.
//
// Form indexes are FormsTable positions (the first form is 1). The form on
// the designer's canvas is the designer window's FormFormI (ShownFormI while
// the designer shows a form).
#pragma once

#include <cstdint>
#include <vector>

#include <QPointer>
#include <QWidget>

// EditedId of the form itself.
inline constexpr int32_t kEditedForm = -777;

struct DesignerState {
    // The selection: an element kind 0..13, or -1 for the form itself; the
    // element's control index in its kind's array; its index in the form's
    // element array; its control (the canvas MainPic for the form).
    int16_t SelKind = -1;
    int16_t SelCtlIndex = 0;
    int16_t SelElIndex = 0;
    QPointer<QWidget> SelControl;
    // The element the panel is to show next; kEditedForm for the form.
    int32_t EditedId = 0;
    // What the panel is bound to: the form (FormsTable position), the kind
    // (-1 the form), control and element index, and the element id or the
    // negated form id (0 before the first binding and after closing).
    int32_t PanelFormIndex = 0;
    int16_t PanelKind = -1;
    int16_t PanelCtlIndex = 0;
    int16_t PanelElementIndex = 0;
    int32_t PanelObjectId = 0;
    // -1 while the panel (or the multi-selection list) is being filled: the
    // panel's change handlers store nothing then.
    int16_t PanelLoading = 0;
    // -1 for each element index of the designed form that belongs to the
    // multi-selection; sized to the form's element count.
    std::vector<int16_t> MultiSelFlags;
    // The multi-selection's bounding box, twips.
    struct Box {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
    } MultiSelBox;
};

extern DesignerState DesState;

// Everything back to its start value (a new run, tests).
void edDesignerStateReset();
