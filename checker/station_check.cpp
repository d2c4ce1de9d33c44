#include "checker/station_check.h"

#include "checker/configuration_check.h"
#include "checker/document_checks.h"
#include "checker/picture_check.h"
#include "checker/stream_check.h"
#include "core/app_error.h"
#include "core/document_limits.h"
#include "core/station_url.h"
#include "core/xml_document.h"
#include "platform/http/net_http_client.h"
#include "platform/settings/station_setting.h"

#include <QElapsedTimer>
#include <QJsonObject>

#include <algorithm>

namespace {

// The configuration as the player fetches it: the status is not examined,
// and whatever body arrives is parsed.
bool ReadConfiguration(TCheckReport& Report, TNetHTTPRequest& Request, const QString& URL, TXMLDocument& Document)
{
    QJsonObject& section = Report.Configuration;
    section.insert(QStringLiteral("address"), URL);
    QElapsedTimer clock;
    clock.start();
    try {
        Request.MaxBodyBytes = DocumentLimits::StationConfig;
        const TNetHTTPRequest::TResponse response = Request.Get(URL);
        section.insert(QStringLiteral("status"), response.StatusCode);
        section.insert(QStringLiteral("milliseconds"), int(clock.elapsed()));
        section.insert(QStringLiteral("bytes"), response.BodyBytes);
        section.insert(QStringLiteral("contentType"), QString::fromLatin1(response.ContentType));
        if (response.StatusCode != 200)
            Report.Add(TGrade::Warning, QStringLiteral("configuration"), URL,
                       QStringLiteral("The server answered %1; the player reads the body all the same.")
                           .arg(response.StatusCode),
                       QStringLiteral("Serve the configuration with status 200."));
        Document.SetXML(response.ContentAsString);
        Document.SetActive(true);
    } catch (const std::exception& error) {
        // What the player's status line would show.
        section.insert(QStringLiteral("error"), MessageOf(error));
        Report.Add(TGrade::Error, QStringLiteral("configuration"), URL,
                   QStringLiteral("%1 The player shows \"Sorry, No data available\".").arg(MessageOf(error)),
                   QStringLiteral("Serve a well-formed configuration document at this address."));
        return false;
    }
    if (Document.IsEmpty()) {
        Report.Add(TGrade::Error, QStringLiteral("configuration"), URL,
                   QStringLiteral("The configuration is empty: the player shows \"Sorry, No data available\"."),
                   QStringLiteral("Serve the configuration document at this address."));
        return false;
    }
    return true;
}

// A station served over plain http that also answers over https: the
// listener's documents could travel encrypted.
void CheckHTTPS(TCheckReport& Report, const TCheckOptions& Options)
{
    if (!Options.StationURL.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        return;
    QString secure = Options.StationURL;
    secure.replace(0, int(qstrlen("http://")), QStringLiteral("https://"));
    TNetHTTPClient client;
    client.ConnectionTimeout = std::min(Options.TimeoutSeconds, 2) * 1000;
    client.ResponseTimeout = client.ConnectionTimeout;
    TNetHTTPRequest request(client);
    request.MaxBodyBytes = DocumentLimits::StationConfig;
    try {
        if (request.Get(secure + QStringLiteral("livedata/radioplayer.xml")).StatusCode == 200)
            Report.Add(TGrade::Warning, QStringLiteral("configuration"), Options.StationURL,
                       QStringLiteral("The station is read over http, and %1 answers over https too.").arg(secure),
                       QStringLiteral("Give the player the https address."));
    } catch (const std::exception&) {
        // No https: nothing to suggest.
    }
}

}  // namespace

TCheckReport RunStationCheck(const TCheckOptions& Options)
{
    TCheckReport report;
    report.StationURL = Options.StationURL;
    if (!IsStationBaseURL(Options.StationURL)) {
        report.Add(TGrade::Error, QStringLiteral("configuration"), Options.StationURL,
                   StationBaseURLError(QLatin1String(StationURLVariable), Options.StationURL), QString());
        return report;
    }

    TNetHTTPClient client;
    client.ConnectionTimeout = Options.TimeoutSeconds * 1000;
    client.ResponseTimeout = Options.TimeoutSeconds * 1000;
    TNetHTTPRequest request(client);

    TXMLDocument configuration;
    if (!ReadConfiguration(report, request, Options.StationURL + QStringLiteral("livedata/radioplayer.xml"),
                           configuration))
        return report;
    report.StationRead = true;

    auto fetchDocument = [&request](const QString& URL, TXMLDocument& Document) {
        // The schedule's status is not examined either.
        request.MaxBodyBytes = DocumentLimits::Schedule;
        Document.SetXML(request.Get(URL).ContentAsString);
        Document.SetActive(true);
    };
    TConfigurationCheck check(report, Options.StationURL, Options.Today, fetchDocument);
    check.Run(configuration.DocumentElement());
    report.Schedule = check.ScheduleSection();

    std::vector<TQueuedPicture> pictures = check.Pictures();
    const QString nowPlayingPicture = CheckNowPlaying(report, request, check.Settings().MetaData);
    if (!nowPlayingPicture.isEmpty())
        pictures.push_back({nowPlayingPicture, QStringLiteral("the On Now page")});
    CheckPictures(report, request, pictures);

    if (Options.CheckStream)
        CheckStream(report, check.Settings().Stream);
    else
        report.Stream.insert(QStringLiteral("checked"), false);

    CheckUpdate(report, request, Options.StationURL + QStringLiteral("livedata/radioplayerupdate.xml"));
    CheckHTTPS(report, Options);
    return report;
}
