#pragma once

// Registers the program's import filter classes in ImportFilterClasses(), in their fixed order (the
// Access filter). Part of the start-up call list; a second call registers nothing more.
void RegisterImportFilterClasses();
