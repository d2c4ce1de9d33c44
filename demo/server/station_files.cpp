/*
 * Answers a request path with a file's content and its content type. The path's form and extension
 * are checked before the disk is touched, then the folders are tried in their given order and the
 * first readable match wins, so an earlier folder overrides a later one. Text types get the
 * station's address filled in after reading, in memory only, and each lookup reads the file again.
 */
#include "station_files.h"

#include <array>
#include <fstream>
#include <iterator>
#include <utility>

namespace {

constexpr std::string_view StationPlaceholder = "{{STATION}}";

struct FileType {
    std::string_view Extension;
    std::string_view ContentType;
    bool FillPlaceholder;
};

constexpr std::array FileTypes{
    FileType{".xml", "text/xml; charset=utf-8", true},
    FileType{".html", "text/html; charset=utf-8", true},
    FileType{".m3u", "audio/x-mpegurl", true},
    FileType{".png", "image/png", false},
};

// The comparison is exact, so ".PNG" has no type. Null makes Find answer nothing, even if such a
// file exists.
const FileType* TypeOf(const std::filesystem::path& File)
{
    const std::string extension = File.extension().string();
    for (const FileType& type : FileTypes) {
        if (extension == type.Extension)
            return &type;
    }
    return nullptr;
}

bool IsPlainName(std::string_view Segment)
{
    // Refusing a leading dot rules out "." and ".." as well as hidden names.
    if (Segment.empty() || Segment.front() == '.')
        return false;
    for (const char c : Segment) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.';
        if (!plain)
            return false;
    }
    return true;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& File)
{
    std::ifstream in(File, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ReplaceAll(std::string& Text, std::string_view Find, std::string_view Replacement)
{
    // The search resumes behind the inserted text, so a replacement that contains Find can't loop
    // for ever. Find must not be empty.
    for (auto at = Text.find(Find); at != std::string::npos;
         at = Text.find(Find, at + Replacement.size()))
        Text.replace(at, Find.size(), Replacement);
}

}   // namespace

bool IsPlainRequestPath(std::string_view RequestPath)
{
    if (RequestPath.size() < 2 || RequestPath.front() != '/')
        return false;
    std::string_view rest = RequestPath.substr(1);
    while (true) {
        const auto slash = rest.find('/');
        // Without a further slash this takes the whole rest. A trailing or doubled slash leaves an
        // empty segment, which IsPlainName refuses: "/a/" fails on its second round.
        if (!IsPlainName(rest.substr(0, slash)))
            return false;
        if (slash == std::string_view::npos)
            return true;
        rest.remove_prefix(slash + 1);
    }
}

StationFiles::StationFiles(std::vector<std::filesystem::path> Folders, std::string StationURL)
    : FFolders(std::move(Folders)), FStationURL(std::move(StationURL))
{
}

std::optional<StationFile> StationFiles::Find(std::string_view RequestPath) const
{
    if (!IsPlainRequestPath(RequestPath))
        return std::nullopt;
    // The leading slash has to go, since joining a folder with an absolute path would discard the
    // folder.
    const std::filesystem::path relative(RequestPath.substr(1));
    const FileType* type = TypeOf(relative);
    if (!type)
        return std::nullopt;
    for (const auto& folder : FFolders) {
        const auto file = folder / relative;
        std::error_code error;
        // With the error argument, a failed lookup returns false instead of throwing, and the next
        // folder gets its turn.
        if (!std::filesystem::is_regular_file(file, error))
            continue;
        auto body = ReadWholeFile(file);
        if (!body)
            continue;
        if (type->FillPlaceholder)
            ReplaceAll(*body, StationPlaceholder, FStationURL);
        return StationFile{std::move(*body), std::string(type->ContentType)};
    }
    return std::nullopt;
}
