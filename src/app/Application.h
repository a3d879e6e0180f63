#pragma once

// Starts the program: runs the start-up steps in their order and then the message loop until the
// main window closes. Returns the process exit code.
int runApplication(int argc, char** argv);
