/*
 * Runs the whole check in order and returns one report that each step adds to. The configuration
 * comes first, because walking it yields the now-playing address, the stream address and the
 * pictures that later steps need; a bad base address or an unreadable configuration therefore ends
 * the run early. The update document and the https probe need only the base address. One client
 * and fetcher serve the document and picture fetches, while the probe has its own client with
 * shorter limits.
 */
#include "checker/station_check.h"

#include "checker/configuration_check.h"
#include "checker/document_checks.h"
#include "checker/picture_check.h"
#include "checker/stream_check.h"
#include "core/app_error.h"
#include "core/document_limits.h"
#include "core/station_documents.h"
#include "core/station_url.h"
#include "core/xml_document.h"
#include "platform/http/document_fetcher.h"
#include "platform/settings/station_setting.h"

#include <QElapsedTimer>
#include <QJsonObject>

#include <algorithm>

namespace {

// The configuration as the player fetches it: the status is not examined,
// and whatever body arrives is parsed.
bool ReadConfiguration(TCheckReport& Report, TDocumentFetcher& Fetcher, const QString& URL, TXMLDocument& Document)
{
    QJsonObject& section = Report.Configuration;
    section.insert(QStringLiteral("address"), URL);
    QElapsedTimer clock;
    clock.start();
    const TFetchedText fetched = Fetcher.FetchTextNow(URL, {DocumentLimits::StationConfig});
    if (fetched.Received) {
        section.insert(QStringLiteral("status"), fetched.StatusCode);
        // Taken before parsing, so the time covers the fetch alone.
        section.insert(QStringLiteral("milliseconds"), int(clock.elapsed()));
        section.insert(QStringLiteral("bytes"), fetched.BodyBytes);
        section.insert(QStringLiteral("contentType"), QString::fromLatin1(fetched.ContentType));
        // Only a warning, and reading goes on: a 404 whose body is a well-formed configuration
        // still makes this function return true, while one with an unparsable body gets the error
        // below as well.
        if (fetched.StatusCode != 200)
            Report.Add(TGrade::Warning, QStringLiteral("configuration"), URL,
                       QStringLiteral("The server answered %1; the player reads the body all the same.")
                           .arg(fetched.StatusCode),
                       QStringLiteral("Serve the configuration with status 200."));
        if (fetched.Redirects > 0)
            section.insert(QStringLiteral("redirectedTo"), fetched.FinalURL);
        AddRedirectWarning(Report, QStringLiteral("configuration"), URL, fetched.FinalURL, fetched.Redirects,
                           QStringLiteral("Serve the configuration at this address, or give the player the station "
                                          "address it ends at."));
    }
    const QString noData = QString::fromLatin1(StationDocuments::NoDataMessage);
    if (const QString failure = ReadFetchedDocument(fetched, Document); !failure.isEmpty()) {
        // What the player's status line would show.
        section.insert(QStringLiteral("error"), failure);
        Report.Add(TGrade::Error, QStringLiteral("configuration"), URL,
                   QStringLiteral("%1 The player shows \"%2\".").arg(failure, noData),
                   QStringLiteral("Serve a well-formed configuration document at this address."));
        return false;
    }
    // A body can pass the reader without a failure and still leave nothing to walk, so this case
    // needs its own test.
    if (Document.IsEmpty()) {
        Report.Add(TGrade::Error, QStringLiteral("configuration"), URL,
                   QStringLiteral("The configuration is empty: the player shows \"%1\".").arg(noData),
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
    // Replaces just the seven characters of the scheme, in whatever letter case they were written.
    // The rest stays, so a port given in the address is also the port probed over https.
    secure.replace(0, int(qstrlen("http://")), QStringLiteral("https://"));
    TNetHTTPClient client;
    // At most two seconds, or less if the user asked for less: the default of 5 gives 2000 ms, a
    // setting of 1 gives 1000 ms. A host that silently drops https connections thus delays the run
    // only briefly.
    client.ConnectionTimeout = std::min(Options.TimeoutSeconds, 2) * 1000;
    client.ResponseTimeout = client.ConnectionTimeout;
    TDocumentFetcher fetcher(client);
    // Only the status is used; the body is not parsed or compared with the one read over http.
    const TFetchedText answer = fetcher.FetchTextNow(secure + QLatin1String(StationDocuments::ConfigurationPath),
                                                     {DocumentLimits::StationConfig});
    // No https (no answer at all): nothing to suggest.
    if (answer.Received && answer.StatusCode == 200)
        Report.Add(TGrade::Warning, QStringLiteral("configuration"), Options.StationURL,
                   QStringLiteral("The station is read over http, and %1 answers over https too.").arg(secure),
                   QStringLiteral("Give the player the https address."));
}

}  // namespace

TCheckReport RunStationCheck(const TCheckOptions& Options)
{
    TCheckReport report;
    report.StationURL = Options.StationURL;
    // Tested before a client exists, so a malformed address causes no network traffic.
    if (!IsStationBaseURL(Options.StationURL)) {
        report.Add(TGrade::Error, QStringLiteral("configuration"), Options.StationURL,
                   StationBaseURLError(QLatin1String(StationURLVariable), Options.StationURL), QString());
        return report;
    }

    TNetHTTPClient client;
    client.ConnectionTimeout = Options.TimeoutSeconds * 1000;
    client.ResponseTimeout = Options.TimeoutSeconds * 1000;
    // The player's download service, in line: the same client settings,
    // bounds and outcomes as the window's fetches.
    TDocumentFetcher fetcher(client);

    TXMLDocument configuration;
    // The reason is already in the report, added by ReadConfiguration.
    if (!ReadConfiguration(report, fetcher, Options.StationURL + QLatin1String(StationDocuments::ConfigurationPath),
                           configuration))
        return report;
    // Says that the configuration could be parsed, not that it is free of errors; the walk and the
    // later checks add theirs after this point.
    report.StationRead = true;

    // Holds references to the fetcher and the report, so it must not outlive this call. The
    // callback returns nothing, so a failed fetch or parse can only leave it as an exception,
    // which then surfaces inside the walk.
    auto fetchDocument = [&fetcher, &report](const QString& URL, TXMLDocument& Document) {
        // The schedule's status is not examined either.
        const TFetchedText fetched = fetcher.FetchTextNow(URL, {DocumentLimits::Schedule});
        AddRedirectWarning(report, QStringLiteral("schedule"), URL, fetched.FinalURL, fetched.Redirects);
        if (const QString failure = ReadFetchedDocument(fetched, Document); !failure.isEmpty())
            throw EAppError(failure);
    };
    TConfigurationCheck check(report, Options.StationURL, Options.Today, fetchDocument);
    // Must run before the schedule section, pictures and addresses are asked for: they hold only
    // what the walk has collected.
    check.Run(configuration.DocumentElement());
    report.Schedule = check.ScheduleSection();

    // A copy, because the check gives out its list as const and the now-playing picture has to be
    // added.
    std::vector<TQueuedPicture> pictures = check.Pictures();
    const QString nowPlayingPicture = CheckNowPlaying(report, fetcher, check.Addresses().MetaDataURL);
    // Added last on purpose of order: CheckPictures takes the first entry for each address, so a
    // picture that a tile also uses is reported under the tile's name.
    if (!nowPlayingPicture.isEmpty())
        pictures.push_back({nowPlayingPicture, QStringLiteral("the On Now page")});
    CheckPictures(report, fetcher, pictures);

    // The skipped case is written out too, so that a reader of the report can tell a stream that
    // was not tried from one that failed.
    if (Options.CheckStream)
        CheckStream(report, check.Addresses().StreamURL);
    else
        report.Stream.insert(QStringLiteral("checked"), false);

    CheckUpdate(report, fetcher, Options.StationURL + QLatin1String(StationDocuments::UpdatePath));
    CheckHTTPS(report, Options);
    return report;
}
