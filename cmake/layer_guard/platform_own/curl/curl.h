// Placed before the system's headers on the include path of ui/ and app/:
// libcurl belongs to platform/http, which links it privately. Go through
// TNetHTTPRequest instead.
#error "libcurl is platform/http's own; ui/ and app/ use TNetHTTPRequest"
