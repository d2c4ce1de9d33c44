// Compiled with the include path of core/ by the layer test: it must not build.
#include "platform/http/net_http_client.h"
