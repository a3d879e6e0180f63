#pragma once

// The test process's application object, made once, with HOME and the XDG folders pointed at a
// temporary folder so that nothing the start-up writes reaches the real user's files.

#include <QString>

namespace apptest {

// Creates the program's application object (VarnokApplication) on first use.
void ensureApplication();
// The temporary home folder of the test process.
QString homeFolder();

} // namespace apptest
