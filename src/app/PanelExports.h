#pragma once

// What stands behind the functions that libvarnok.so exports to host programs (include/varnok/
// panel.h): the registry of the panels they made, and the library's one-time set-up.
//
// A host hands back whatever pointer it holds: the functions look it up in the registry before they
// touch it, so a pointer they did not make, or one whose panel was freed, is never used.

#include <QString>

class QObject;
class TF_VnkDocPanel;

namespace vnkexports {

// The library's one-time set-up when the host did not start the program's own way: the start-up
// registrations, the interface language of the settings and the report engine's texts. False (and
// nothing done) when there is no QApplication, or when called off its thread.
bool EnsureLibraryReady();

// The registry of live panels made by VNK_Create_Panel. A panel leaves it when it is destroyed.
void RegisterPanel(TF_VnkDocPanel* panel);
// The panel `pointer` is, or nullptr when it is not a live registered panel. `pointer` is only
// compared, never dereferenced.
TF_VnkDocPanel* FindPanel(const void* pointer);

// The name of a new panel on `owner`: "Vnk_PNL" followed by `tickCount`, with "_2", "_3", ... added
// while a direct child of `owner` has that name already.
QString PanelName(const QObject& owner, quint32 tickCount);

} // namespace vnkexports
