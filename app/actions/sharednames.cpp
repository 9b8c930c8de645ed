// The published variable-name lists.
#include "sharednames.h"

VarNameLists SharedVarNameLists;
