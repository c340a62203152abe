// The entry point of morvik-boundaries.so: the one symbol it exports.

#include "boundaries/module.h"

extern "C" __attribute__((visibility("default"))) const morvik::BoundaryEntry*
morvik_boundary_entry() {
    static const morvik::BoundaryEntry entry{morvik::BOUNDARY_MODULE_VERSION, &morvik::listlayers,
                                             &morvik::loadlayer, &morvik::readattributes,
                                             &morvik::layerpackage};
    return &entry;
}
