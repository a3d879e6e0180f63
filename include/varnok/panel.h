/* Varnok Reader: the document panel for host programs.
 *
 * libvarnok.so exports four functions through which a host program places a Varnok document panel
 * inside one of its own windows, opens it on test files and a configuration, lets its user choose
 * a configuration and closes the panel's connection to its temporary data base.
 *
 *     void* panel = VNK_Create_Panel(hostWidget);            // a QWidget* of the host
 *     VNK_Init(panel, u"/data/T1.TXT\n/data/T2.TXT", u"/data/Tensile.CFG");
 *     ...
 *     VNK_Terminate(panel);                                  // the preview stays
 *
 * Qt: `owner` and the panel are QWidget pointers. The host must be a Qt 6 Widgets program using the
 * same Qt 6 libraries as libvarnok.so, and must call the functions on the thread of its
 * QApplication, after the application object was made.
 *
 * Strings are UTF-16, NUL-terminated; a null pointer reads as the empty string. No function lets an
 * exception out. A panel pointer that libvarnok.so did not make, or that is no longer alive, is
 * ignored (VNK_Init does nothing, VNK_Terminate returns false).
 *
 * VNK_Create_Panel   makes a panel as a child of `owner`, filling it; returns it, or null after a
 *                    message ("Invalid Control !" for a missing owner).
 * VNK_Init           opens the panel on the test files (`tests`: one path a line, "\n" or "\r\n")
 *                    and the configuration (`configuration`: a .CFG path, or empty for none). Each
 *                    call opens it anew; failures are shown by the panel.
 * VNK_Select_Configuration_file
 *                    lets the user choose a configuration of `folder` (empty: the user's own
 *                    configuration folder) or of the shared folder of the settings. `path` is a
 *                    buffer of `capacity` UTF-16 units, NUL included. True when the user confirmed:
 *                    `path` then holds the chosen path, or "" for a new, empty configuration. False
 *                    when the user cancelled, or when the result does not fit (a message says so):
 *                    `path` is then unchanged.
 * VNK_Terminate      closes the panel's connection to its temporary data base and returns true;
 *                    the panel stays, with its preview, until the host frees it with its owner.
 */
#ifndef VARNOK_PANEL_H
#define VARNOK_PANEL_H

#include <stddef.h>

#ifdef __cplusplus
#define VNK_NOEXCEPT noexcept
extern "C" {
#else
#include <stdbool.h>
#include <uchar.h>
#define VNK_NOEXCEPT
#endif

#if defined(__GNUC__)
#define VNK_EXPORT __attribute__((visibility("default")))
#else
#define VNK_EXPORT
#endif

VNK_EXPORT void* VNK_Create_Panel(void* owner) VNK_NOEXCEPT;
VNK_EXPORT void  VNK_Init(void* panel, const char16_t* tests, const char16_t* configuration) VNK_NOEXCEPT;
VNK_EXPORT bool  VNK_Select_Configuration_file(char16_t* path, size_t capacity, const char16_t* folder) VNK_NOEXCEPT;
VNK_EXPORT bool  VNK_Terminate(void* panel) VNK_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* VARNOK_PANEL_H */
