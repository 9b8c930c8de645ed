// The program's settings in memory.
#include "dialogs/options.h"

ProgramOptionsRec ProgramOptions;
std::string OptionsText;
FontRec ListFont;
std::string AppTitle;
