// Registers the network layer's real routines into the lower layers' hooks
// (persistence's network hooks and session close, the open front's
// connect, the action engine's server waits). The windows' hooks are
// registered by the program (netWindowHooks, the caption and status hooks).
#pragma once

void netInstallHooks();
