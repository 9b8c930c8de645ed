// The hook of the main window's version-1 import entry: the import library
// registers the import here, the main window calls it.
#pragma once

#include <functional>

// The import of a version-1 database file (file dialog, password, import).
// Default: none.
std::function<void()>& oldImportHook();
