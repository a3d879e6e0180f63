/*
 * Hands the command line to varnok_main and exits with its result.
 */
#include "libvarnok.h"

int main(int argc, char** argv) {
    return varnok_main(argc, argv);
}
