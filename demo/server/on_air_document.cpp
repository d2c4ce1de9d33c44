/*
 * Builds the now-playing XML from the given time and a fixed table of programmes. The minute picks
 * the row, and the row's line and full picture address are escaped on their way into the text.
 * Nothing is kept between calls, so equal arguments give equal documents.
 */
#include "on_air_document.h"

#include <array>
#include <string_view>

namespace {

struct OnAir {
    std::string_view Line;
    std::string_view Picture;   // below the station address
};

// The pictures are the schedule's show pictures, which the station serves anyway.
constexpr std::array Programmes{
    OnAir{"Morning Tide with Ingrid Solberg", "images/shows/morning-tide.png"},
    OnAir{"Harbour Lights - The Quay Sisters", "images/shows/harbour-lights.png"},
    OnAir{"Fjord Folk: Astrid Lunde live", "images/shows/fjord-folk.png"},
    OnAir{"Tolvane News & Weather", "images/shows/tolvane-news.png"},
    OnAir{"The Lighthouse Hour", "images/shows/lighthouse-hour.png"},
    OnAir{"Night Shipping & Stars", "images/shows/night-shipping.png"},
};

// Works in one pass over the input, so the ampersands it adds are not escaped again. Quotes stay
// as they are, which suits element text but not attribute values.
std::string EscapeXmlText(std::string_view Text)
{
    std::string escaped;
    for (const char c : Text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

}   // namespace

std::string NowPlayingDocument(std::chrono::system_clock::time_point Now, const std::string& StationURL)
{
    const auto minute = std::chrono::floor<std::chrono::minutes>(Now.time_since_epoch()).count();
    // Whole minutes since the epoch, wrapped by the table size: with six rows, minute 100 gives
    // row 4, The Lighthouse Hour.
    const OnAir& programme = Programmes[static_cast<std::size_t>(minute % std::ssize(Programmes))];
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<nowplaying>\n"
           "  <LIVETEXT>" + EscapeXmlText(programme.Line) + "</LIVETEXT>\n"
           "  <LIVEURL>" + EscapeXmlText(StationURL + std::string(programme.Picture)) + "</LIVEURL>\n"
           "</nowplaying>\n";
}
