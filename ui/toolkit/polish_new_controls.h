#pragma once

// Qt queues a polish request for every new widget, and each event posted to a
// container that already waits for one (a layout request to the page area)
// scans that whole queue: thousands of controls built in one turn of the
// event loop would cost time in the square of their number. Code that builds
// many controls calls this between its items, to polish the new controls at
// once and keep the queue short. UI thread.
void PolishNewControls();
