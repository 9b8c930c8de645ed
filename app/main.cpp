// Entry point of the program KZM_VN: the program's run (startup/run.h).
#include "startup/run.h"

int main(int argc, char* argv[]) { return suRunProgram(argc, argv); }
