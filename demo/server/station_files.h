#pragma once

// The station's documents and pictures, served from folders on disk. Text
// documents may name the station's own address as {{STATION}}, which is filled
// in when they are served, so the configuration can point at a server whose
// port is only known once it listens.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct StationFile {
    std::string Body;
    std::string ContentType;
};

class StationFiles {
public:
    // Folders are searched in order; the first that holds the file serves it.
    StationFiles(std::vector<std::filesystem::path> Folders, std::string StationURL);

    // The file for a decoded request path such as "/livedata/radioplayer.xml",
    // or nothing when no folder holds it, its type is not one the station
    // serves, or the path tries to leave the folders.
    std::optional<StationFile> Find(std::string_view RequestPath) const;

private:
    std::vector<std::filesystem::path> FFolders;
    std::string FStationURL;
};

// Only paths made of plain names: no "..", no hidden files, no empty segments.
bool IsPlainRequestPath(std::string_view RequestPath);
