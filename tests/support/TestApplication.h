#pragma once

// The test process's application object, made once, with HOME and the XDG folders pointed at a
// temporary folder so that nothing the start-up writes reaches the real user's files. A test program
// that uses it compiles tests/support/TestApplication.cpp and links the app library; the application
// object takes the program's name from VARNOK_TEST_PROGRAM (set by varnok_test).

#include <QString>

namespace testapp {

// Creates the program's application object (VarnokApplication) on first use.
void ensureApplication();
// The temporary home folder of the test process.
QString homeFolder();

} // namespace testapp
