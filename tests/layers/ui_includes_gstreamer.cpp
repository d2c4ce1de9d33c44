// Compiled with the include path of ui/ by the layer test: it must not build.
#include <gst/gst.h>
