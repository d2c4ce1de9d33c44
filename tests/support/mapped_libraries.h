#pragma once

#include <QStringList>

#include <initializer_list>

// The libraries mapped into this process whose file names contain one of
// Parts, by path (each once).
QStringList MappedLibraries(std::initializer_list<const char*> Parts);
