#include "core/log_categories.h"

// Info and above by default: a listener's log shows failures and playback
// changes without being asked; debug detail is switched on by rule.
Q_LOGGING_CATEGORY(LogHttp, "tolvane.http", QtInfoMsg)
Q_LOGGING_CATEGORY(LogMedia, "tolvane.media", QtInfoMsg)
Q_LOGGING_CATEGORY(LogConfig, "tolvane.config", QtInfoMsg)
Q_LOGGING_CATEGORY(LogImages, "tolvane.images", QtInfoMsg)
Q_LOGGING_CATEGORY(LogNowPlaying, "tolvane.nowplaying", QtInfoMsg)
Q_LOGGING_CATEGORY(LogUi, "tolvane.ui", QtInfoMsg)
