#pragma once

// Entry points of libvarnok.so.
//
// The functions exported to host programs (the document panel functions) run the start-up
// registration list (app/Registration.h, RunRegistrations) on their first call; varnok_main runs it
// as part of the start-up.
extern "C" {
// Runs the whole program: single-instance guard, start-up, main window, message loop. Returns the
// process exit code (0 for a second start that handed its command line to the running instance).
int varnok_main(int argc, char** argv);
}
