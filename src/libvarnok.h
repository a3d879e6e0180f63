#pragma once

// Entry points of libvarnok.so.
extern "C" {
// Runs the whole program: start-up, main window, message loop. Returns the exit code.
int varnok_main(int argc, char** argv);
}
