#pragma once

// The program's start-up registrations: one explicit, ordered call list that fills the registries
// the program relies on (report object classes, import filter classes, script modules, ...). No
// static initialiser registers anything: `main` runs the list before any window exists, and every
// function exported to host programs runs it on its first call. It runs once per process; later
// calls return at once.
//
// The order is fixed and matters; see Registration.cpp for the list and for where new entries go.
// Must be called on the user-interface thread after the application object exists.
void RunRegistrations();

// True once RunRegistrations() has run in this process.
bool RegistrationsDone();
