#pragma once

// The program's start-up, from the start of the process to the main window's message loop:
//
//  1. The single-instance guard. When another instance of the program runs for this user, this
//     process hands its command line over and ends: it creates no window and touches no file (it does
//     not even make a GUI application object).
//  2. The application object; the guard starts accepting hand-overs.
//  3. The registration call list (Registration.h).
//  4. The interface language from the settings (GetLanguage) made active on the dispatcher.
//  5. The splash window with the edition label and the version, modal, closing itself.
//  6. The main window, captioned "Varnok Reader - v.<version>".
//  7. The document file type registered for the current user.
//  8. The message loop, until the main window closes.

#include <QString>
#include <memory>

class TFMain;

namespace platform {
class SingleInstance;
}

// What a start may leave out or shorten, so that tests need not wait for the splash or write the
// file association.
struct StartupOptions {
    int splashMilliseconds = 3000; // 0 or less: no splash
    bool registerFileType = true;
    bool showMainWindow = true;
    QString runtimeFolder; // the single-instance guard's folder; empty: the user's runtime folder
};

// Runs the program and returns the process exit code.
int runApplication(int argc, char** argv);
int runApplication(int argc, char** argv, const StartupOptions& options);

// The allocator's policy for the program's process, set first thing: blocks of 1 MiB and more
// (a chart's sample channels, the staging stretches) come straight from the system, go back to it
// when freed, and grow in place. Left to glibc's moving threshold, they would come from the heap
// once one such block was freed, where buffers that grow side by side leave each old block behind.
void ConfigureMemory();

// Steps 4 to 7 on a running application object: the language, the splash, the main window with its
// caption, the file type. Returns the main window (shown unless the options say otherwise).
std::unique_ptr<TFMain> StartMainWindow(const StartupOptions& options = StartupOptions());

// Routes the guard's hand-overs to `main`: each one brings it to the front, and a requested document
// becomes its open-document request.
void AttachHandOver(platform::SingleInstance& guard, TFMain& main);

// Step 5 alone: shows the splash modally for `milliseconds` and returns when it has closed.
void ShowSplash(int milliseconds);
