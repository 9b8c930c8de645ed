// The script layer's registrations into the action engine: the catalog's
// describer of action lines and the running script's current line for the
// debugger.
#pragma once

// Registers describeActionLine (bbDescribeActionLineText) and
// currentScriptLine in actionHooks(). Called by bbInstallActions; again is
// harmless.
void bbInstallScripts();
