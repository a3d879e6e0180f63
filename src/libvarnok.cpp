#include "libvarnok.h"

#include "app/Application.h"
#include "varnok/panel.h"

namespace {

// The functions for host programs are defined in the app library; naming them here links them
// into libvarnok.so, whose dynamic symbol table exports them.
[[gnu::used]] void* const exportedPanelFunctions[] = {
    reinterpret_cast<void*>(&VNK_Create_Panel),
    reinterpret_cast<void*>(&VNK_Init),
    reinterpret_cast<void*>(&VNK_Select_Configuration_file),
    reinterpret_cast<void*>(&VNK_Terminate),
};

} // namespace

int varnok_main(int argc, char** argv) {
    return runApplication(argc, argv);
}
