#pragma once

#include <QString>

// The station's base address must be an absolute http or https address ending
// in "/": the documents' relative paths are appended to it as they stand.
bool IsStationBaseURL(const QString& URL);

// What the status line says when the setting is unusable.
QString StationBaseURLError(const QString& VariableName, const QString& URL);
