// A loadable module that is no component library: it exports none of the entry points.
extern "C" __attribute__((visibility("default"))) int velmora_not_a_component() { return 1; }
