// The registered formula host.
#include "formula/formulahost.h"

namespace {
FormulaHost* gHost = nullptr;
}  // namespace

void setFormulaHost(FormulaHost* host) { gHost = host; }

FormulaHost* formulaHost() { return gHost; }
