#pragma once

#include <QString>

#include <functional>

// The application's top-level error report. An exception that escapes an event
// handler ends that handler and is shown to the listener here; the program keeps
// running. Tests install a recorder instead of the message window.
using TErrorReporter = std::function<void(const QString& Message)>;

// Replaces the reporter; returns the one that was installed.
TErrorReporter SetErrorReporter(TErrorReporter Reporter);
void ReportError(const QString& Message);

// Runs a handler as an event binding does: whatever it throws is reported.
void RunGuarded(const std::function<void()>& Handler);

// Closes every message window the report has open: they go with the
// application's main window.
void CloseErrorReports();
