#pragma once

#include <QProcessEnvironment>

// Runs Test (a test of this executable whose name starts with DISABLED_, so
// the whole run leaves it out) in a process of its own, with Environment, and
// expects it to pass: for what only a fresh process shows, such as which
// libraries it maps. Waits at most TimeoutMs.
void RunDisabledTestInFreshProcess(const char* Test,
                                   const QProcessEnvironment& Environment = QProcessEnvironment::systemEnvironment(),
                                   int TimeoutMs = 120000);
