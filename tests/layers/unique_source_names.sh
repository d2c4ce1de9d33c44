#!/usr/bin/env bash
# Fails when two source files in different folders share a base name (the
# file name without its extension), so that a reader who opens a file by its
# name never opens the wrong one. A header and its source in one folder are a
# pair, not a clash; main.cpp is every executable's entry point and its folder
# names the executable.
#
#   tests/layers/unique_source_names.sh SOURCE_FOLDER
set -euo pipefail
cd "${1:?the source folder to check}"

# Build trees (a folder holding a CMakeCache.txt) and hidden folders hold no sources of ours.
find . \( -type d \( \( -name '.?*' \) -o -exec test -e '{}/CMakeCache.txt' \; \) -prune \) -o \
     -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.c' -o -name '*.h' -o -name '*.hpp' \) -print |
  sort |
  awk '
    {
      path = $0
      name = path; sub(/.*\//, "", name)
      stem = name; sub(/\.[^.]*$/, "", stem)
      folder = path; sub(/\/[^\/]*$/, "", folder)
      ++files
      if (stem == "main") next
      if (!((stem, folder) in seen)) { seen[stem, folder] = 1; ++folders[stem] }
      paths[stem] = paths[stem] " " path
    }
    END {
      if (files == 0) { print "no source files found"; exit 1 }
      clashes = 0
      for (stem in folders)
        if (folders[stem] > 1) { print "shared base name " stem ":" paths[stem]; ++clashes }
      if (clashes) exit 1
      print files " source files, no base name shared across folders"
    }'
