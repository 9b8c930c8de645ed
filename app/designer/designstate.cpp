// The designer's state record (designstate.h).
#include "designer/designstate.h"

DesignerState DesState;

void edDesignerStateReset() { DesState = DesignerState{}; }
