// Placed before the system's headers on the include path of ui/ and app/:
// libmpv belongs to platform/media, which links it privately. Go through
// TMediaPlayer instead.
#error "libmpv is platform/media's own; ui/ and app/ use TMediaPlayer"
