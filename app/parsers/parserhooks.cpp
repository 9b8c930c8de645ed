// The parsers' hooks into the layers above.
#include "parserhooks.h"

ParserHooks& parserHooks() {
    static ParserHooks hooks;
    return hooks;
}

void parserHooksReset() { parserHooks() = ParserHooks{}; }
