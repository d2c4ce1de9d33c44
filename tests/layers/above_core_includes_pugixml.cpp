// Compiled with the include path that linking core gives by the layer test:
// it must not build.
#include <pugixml.hpp>
