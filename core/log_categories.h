#pragma once

#include <QLoggingCategory>

// The player's diagnostics, one category per area, written to standard error
// (and so to the journal when the desktop starts the player). Warnings and
// info are on by default, debug is off; QT_LOGGING_RULES switches them, e.g.
// QT_LOGGING_RULES="tolvane.*.debug=true" for a full debug log.
//
// What goes here is for whoever reads the log: what failed, for which address,
// and why. Never a secret and never a whole document. The listener's texts in
// the window stay as they are.
Q_DECLARE_LOGGING_CATEGORY(LogHttp)        // tolvane.http
Q_DECLARE_LOGGING_CATEGORY(LogMedia)       // tolvane.media
Q_DECLARE_LOGGING_CATEGORY(LogConfig)      // tolvane.config
Q_DECLARE_LOGGING_CATEGORY(LogImages)      // tolvane.images
Q_DECLARE_LOGGING_CATEGORY(LogNowPlaying)  // tolvane.nowplaying
Q_DECLARE_LOGGING_CATEGORY(LogUi)          // tolvane.ui
