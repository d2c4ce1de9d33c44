/*
 * Checks the two small documents the player reads beside the configuration and writes what it
 * finds into the report's NowPlaying and Update sections. Both checks go through Fetch, which
 * notes status, redirect and error text in the section but leaves the grading of a failure to its
 * caller: for now-playing it is an error, for the update document it is only noted. A document
 * that parses may still be refused by its reader, through the Usable flag in one case and an
 * exception in the other. CheckNowPlaying hands back a picture address only when it is a web
 * address, ready for the picture checks.
 */
#include "checker/document_checks.h"

#include "core/address_kind.h"
#include "core/app_error.h"
#include "core/document_limits.h"
#include "core/now_playing_document.h"
#include "core/update_document.h"
#include "core/xml_document.h"
#include "platform/http/document_fetcher.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Fetches and parses as a poll does; a failure is reported and leaves no
// document. A redirect on the way is warned of under Document.
bool Fetch(TCheckReport& Report, const QString& Document, TDocumentFetcher& Fetcher, const QString& URL,
           const TFetchBounds& Bounds, TXMLDocument& Into, QJsonObject& Section)
{
    const TFetchedText fetched = Fetcher.FetchTextNow(URL, Bounds);
    // Without an answer there is no "status" key at all, so its absence tells a failed connection
    // from a bad status.
    if (fetched.Received)
        Section.insert(QStringLiteral("status"), fetched.StatusCode);
    if (fetched.Redirects > 0)
        Section.insert(QStringLiteral("redirectedTo"), fetched.FinalURL);
    AddRedirectWarning(Report, Document, URL, fetched.FinalURL, fetched.Redirects);
    // An empty string means success. Failure text is kept under "error", where CheckNowPlaying
    // picks it up again for its message.
    const QString failure = ReadFetchedDocument(fetched, Into);
    if (!failure.isEmpty())
        Section.insert(QStringLiteral("error"), failure);
    return failure.isEmpty();
}

}  // namespace

QString CheckNowPlaying(TCheckReport& Report, TDocumentFetcher& Fetcher, const QString& MetaDataURL)
{
    const QString document = QStringLiteral("now-playing");
    QJsonObject& section = Report.NowPlaying;
    section.insert(QStringLiteral("address"), MetaDataURL);
    if (MetaDataURL.isEmpty())
        return {};   // reported with the configuration

    TXMLDocument nowPlaying;
    // Bounded as the player's poll is.
    const bool fetched = Fetch(Report, document, Fetcher, MetaDataURL,
                               {DocumentLimits::NowPlaying, DocumentLimits::NowPlayingTransferMs}, nowPlaying, section);
    // Read even after a failed fetch, so that the section has "line" and "picture" whichever way
    // the checks below end.
    const TNowPlayingReading reading = ReadNowPlayingDocument(nowPlaying);
    section.insert(QStringLiteral("line"), reading.Line);
    section.insert(QStringLiteral("picture"), reading.PictureURL);
    // Comes before the Usable test because the reason for a failed fetch is in the section, not in
    // the reading.
    if (!fetched) {
        Report.Add(TGrade::Error, document, MetaDataURL,
                   QStringLiteral("%1 The player shows \"%2\".")
                       .arg(section.value(QStringLiteral("error")).toString(), NowPlayingNoDataLine),
                   QStringLiteral("Serve the now-playing document at this address."));
        return {};
    }
    if (!reading.Usable) {
        Report.Add(TGrade::Error, document, MetaDataURL,
                   QStringLiteral("%1 The player shows \"%2\".").arg(reading.Reason, NowPlayingNoDataLine),
                   QStringLiteral("Serve a document whose root holds <LIVETEXT> and <LIVEURL> as plain text."));
        return {};
    }
    // No return here: line and picture are judged separately, so a document with both elements
    // empty gets this error and the warning below.
    if (reading.Line.isEmpty())
        Report.Add(TGrade::Error, document, MetaDataURL,
                   QStringLiteral("<LIVETEXT> is missing or empty: the player keeps the line it showed before."),
                   QStringLiteral("Write the programme's line in <LIVETEXT> (exactly that name)."));
    if (reading.PictureURL.isEmpty()) {
        Report.Add(TGrade::Warning, document, MetaDataURL,
                   QStringLiteral("<LIVEURL> is missing or empty: the On Now page shows the station logo."),
                   QStringLiteral("Give the programme picture's full address in <LIVEURL>."));
        return {};
    }
    // An address of another kind is not handed on, so no fetch is tried for it. The message quotes
    // at most its first 200 characters, while the section holds it in full.
    if (ClassifyAddress(reading.PictureURL) != TAddressKind::Web) {
        Report.Add(TGrade::Error, document, MetaDataURL,
                   QStringLiteral("<LIVEURL> \"%1\" is no http or https address: the On Now page shows the "
                                  "station logo.")
                       .arg(reading.PictureURL.left(200)),
                   QStringLiteral("Give the picture's full http or https address."));
        return {};
    }
    return reading.PictureURL;
}

void CheckUpdate(TCheckReport& Report, TDocumentFetcher& Fetcher, const QString& UpdateURL)
{
    const QString document = QStringLiteral("update");
    QJsonObject& section = Report.Update;
    section.insert(QStringLiteral("address"), UpdateURL);

    TXMLDocument update;
    if (!Fetch(Report, document, Fetcher, UpdateURL, {DocumentLimits::UpdateDocument}, update, section)) {
        // No update document is no fault: the player simply shows no notice.
        section.insert(QStringLiteral("showsNotice"), false);
        return;
    }
    try {
        // Throws on a document it cannot accept. "version" and "lines" are then missing from the
        // section, and the handler below fills in the rest.
        const TUpdateAnnouncement announcement = ReadUpdateDocument(update);
        section.insert(QStringLiteral("version"), announcement.Version);
        section.insert(QStringLiteral("showsNotice"), announcement.Newer);
        section.insert(QStringLiteral("lines"), QJsonArray::fromStringList(announcement.Lines));
        // An empty notice matters only for a newer version; otherwise no notice is shown and its
        // missing lines reach nobody.
        if (announcement.Newer && announcement.Lines.isEmpty())
            Report.Add(TGrade::Warning, document, UpdateURL,
                       QStringLiteral("The notice for version %1 has no lines.").arg(announcement.Version),
                       QStringLiteral("Add the message lines after <Version>."));
    } catch (const std::exception& error) {
        section.insert(QStringLiteral("showsNotice"), false);
        section.insert(QStringLiteral("error"), MessageOf(error));
        Report.Add(TGrade::Error, document, UpdateURL,
                   QStringLiteral("%1 The player stops its start here: no stream, no pictures.").arg(MessageOf(error)),
                   QStringLiteral("Write <Version> and the lines as plain text."));
    }
}
