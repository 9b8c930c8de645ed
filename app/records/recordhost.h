// What the records layer needs of a window that shows a record of a form
// (the main window's form area, a record window): which form and record it
// shows, the values its elements showed before editing, and the few window
// steps the record routines ask for. The form windows implement it.
#pragma once

#include <cstdint>
#include <string>

#include "persist/model.h"

class RecordHost {
public:
    virtual ~RecordHost() = default;
    // The FormsTable position of the form shown, and the id of the record
    // shown (-1 when none).
    virtual int32_t formIndex() = 0;
    virtual int32_t recordId() = 0;
    // The values the elements showed before editing: a parameter string,
    // name the element id in decimal.
    virtual std::string oldValues() = 0;
    virtual void setOldValues(const std::string& values) = 0;
    // Takes over pending edits of the text and multi-line text controls.
    // False when a box keeps a typed text refused for letters the database
    // lacks: the edit goes on and the record is not saved or left.
    virtual bool commitTextEdits(RecordRec& record) {
        (void)record;
        return true;
    }
    // Redraws the page-tab strip for the record.
    virtual void drawFormsSwitch(const RecordRec& record) { (void)record; }
    // Gives the element's control the focus.
    virtual void focusElement(int32_t elementId) { (void)elementId; }
};
