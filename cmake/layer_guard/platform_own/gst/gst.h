// Placed before the system's headers on the include path of ui/ and app/:
// GStreamer belongs to platform/media, which loads it when the player first
// opens a stream. Go through TMediaPlayer instead.
#error "GStreamer is platform/media's own; ui/ and app/ use TMediaPlayer"
