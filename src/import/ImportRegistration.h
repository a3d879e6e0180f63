#pragma once

// Registers the program's import filter classes in ImportFilterClasses(), in their fixed order (the
// Access filter), and installs the Access filter's definition and record-selection dialogs. Part of
// the start-up call list; a second call registers nothing more.
void RegisterImportFilterClasses();
