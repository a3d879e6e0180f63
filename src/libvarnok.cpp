/*
 * Passes the exported entry point on to runApplication and returns its result.
 */
#include "libvarnok.h"

#include "app/Application.h"

int varnok_main(int argc, char** argv) {
    return runApplication(argc, argv);
}
