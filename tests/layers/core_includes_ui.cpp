// Compiled with the include path of core/ by the layer test: it must not build.
#include "ui/toolkit/form.h"
