// The script layer's registrations into the action engine: the describer
// of action lines and the script runner of the "script" action.
#pragma once

// Registers describeActionLine (bbDescribeActionLineText) and
// runScriptText (bbRunScriptText of the interpreter) in actionHooks().
// Called by bbInstallActions; again is harmless.
void bbInstallScripts();
