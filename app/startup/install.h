// The program's registrations into the hooks and services of the layers
// below: one routine that the program's entry point and the whole-program
// tests call, so both run with the same wiring.
#pragma once

// Registers every hook's and service's real routine (not the error report,
// which the entry point adds). Call once, after the application object
// exists and before the start sequence.
void suInstallProgram();
