// The parsers registered at start-up: the parser service of the menus and
// the "parse" action, and the automatic parse of handed-over texts.
#pragma once

// Registers the parsers into the lower layers' services and hooks.
void psInstallParsers();
