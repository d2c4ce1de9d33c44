#pragma once

#include <QString>

// The object names of a show block and of the line above it in a day column,
// by which the window's description for screen readers knows them.
inline const QString ShowBlockName = QStringLiteral("ShowBlock");
inline const QString ShowSeparatorName = QStringLiteral("ShowSeparator");
