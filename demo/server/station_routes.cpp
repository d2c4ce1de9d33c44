/*
 * Registers one catch-all GET handler that chooses an answer by comparing the whole request path:
 * the endless stream first, then the now-playing document built for each request, then a lookup in
 * the folders, and 404 when that finds nothing. The two paths made in code therefore win over
 * files of the same name on disk.
 */
#include "station_routes.h"

#include "audio_stream.h"
#include "on_air_document.h"
#include "station_files.h"

#include <httplib.h>

#include <chrono>
#include <vector>

namespace {

void NotFound(httplib::Response& Response)
{
    Response.status = 404;
    Response.set_content("Not Found\n", "text/plain; charset=utf-8");
}

}   // namespace

void InstallStationRoutes(httplib::Server& Server, const StationSetup& Setup, const StopSignal& Stop)
{
    // With --announce-update the folder that holds the newer build's update
    // document is searched first, so it shadows the station's own.
    std::vector<std::filesystem::path> folders;
    if (Setup.AnnounceUpdate)
        folders.push_back(Setup.Root / "announce-update");
    folders.push_back(Setup.Root / "station");
    auto files = std::make_shared<const StationFiles>(std::move(folders), Setup.StationURL);

    // The handler outlives this call, so it holds the file table and the setup by value; Stop is
    // held by reference.
    Server.Get(".*", [files, Setup, &Stop](const httplib::Request& Request, httplib::Response& Response) {
        if (Request.path == StreamPath) {
            StreamEndlessly(Response, Setup.AudioLoop, Stop);
        } else if (Request.path == NowPlayingPath) {
            Response.set_header("Cache-Control", "no-cache");
            Response.set_content(NowPlayingDocument(std::chrono::system_clock::now(), Setup.StationURL),
                                 "text/xml; charset=utf-8");
        } else if (auto file = files->Find(Request.path)) {
            Response.set_header("Cache-Control", "no-cache");
            Response.set_content(std::move(file->Body), file->ContentType);
        } else {
            NotFound(Response);
        }
    });
}
