// The station configuration: fetched once per run, its global settings read,
// then its entries handed in document order to the code that builds each kind.
#include "ui/main/Unit1.h"

#include "core/address_kind.h"
#include "core/log_categories.h"
#include "core/station_url.h"
#include "core/text_rules.h"
#include "platform/settings/station_setting.h"

#include <QDateTime>

void TForm1::LoadStationConfig()
{
    // The advert pick draws from this generator.
    Random.seed(quint32(QDateTime::currentMSecsSinceEpoch()));

    if (!IsStationBaseURL(StationBaseURL)) {
        // A setting that cannot be right: nothing is fetched.
        qCWarning(LogConfig).noquote() << "The station address is unusable:" << AddressForLog(StationBaseURL);
        PlayerStatus->SetText(StationBaseURLError(QLatin1String(StationURLVariable), StationBaseURL));
        XMLData.SetActive(false);
    } else {
        try {
            // The status code is not examined: an error page that is a document is applied.
            const TNetHTTPRequest::TResponse response =
                NetHTTPRequest1.Get(StationBaseURL + QStringLiteral("livedata/radioplayer.xml"));
            XMLData.SetXML(response.ContentAsString);
            XMLData.SetActive(true);
        } catch (const std::exception& error) {
            qCWarning(LogConfig).noquote() << "No station configuration from" << AddressForLog(StationBaseURL) << "-"
                                           << MessageForLog(MessageOf(error), StationBaseURL);
            PlayerStatus->SetText(MessageOf(error));
            XMLData.SetActive(false);
        }
    }

    if (!XMLData.Active() || XMLData.IsEmpty()) {
        NoDataMsg->SetText(QStringLiteral("Sorry, No data available"));
        LoadProgress->SetVisible(false);
        return;
    }

    // From here on an element that cannot be read ends the walk with its error.
    const TXMLNode root = XMLData.DocumentElement();
    const TXMLNode config = root.ChildNode(QStringLiteral("config"));
    StreamURL = config.ChildNode(QStringLiteral("stream")).Text();
    MetaDataURL = config.ChildNode(QStringLiteral("metadata")).Text();
    IconsURL = StationBaseURL + config.ChildNode(QStringLiteral("icons")).Text();

    const TXMLNode adverts = root.ChildNode(QStringLiteral("adverts"));
    AdvertsURL = StationBaseURL + adverts.ChildNode(QStringLiteral("images")).Text();
    for (const TXMLNode& child : adverts.Elements()) {
        if (SameEntryName(child.NodeName(), QStringLiteral("advert")))
            AdvertImages.Add(child.Text());
    }

    // Read as the station wrote it; the bar with the menu button shows either way.
    [[maybe_unused]] const bool homeButton = IsFlagOn(config.ChildNode(QStringLiteral("homebutton")).Text());
    Layout6->SetVisible(true);

    for (const TXMLNode& entry : root.Elements())
        ApplyStationEntry(entry);
}

void TForm1::ApplyStationEntry(const TXMLNode& Entry)
{
    const QString name = Entry.NodeName();
    // Compared in this order; at most one type matches.
    if (SameEntryName(name, QStringLiteral("photo"))) {
        if (EntryIsVisible(Entry)) {
            AddPhotoEntry(Entry);
        }
    } else if (SameEntryName(name, QStringLiteral("advert"))) {
        if (EntryIsVisible(Entry)) {
            AddAdvertEntry(Entry);
        }
    } else if (SameEntryName(name, QStringLiteral("contacts"))) {
        if (EntryIsVisible(Entry)) {
            ApplyContactsEntry(Entry);
        }
    } else if (SameEntryName(name, QStringLiteral("schedule"))) {
        // The day tabs move to the top as soon as a schedule entry is met, shown or not.
        ScheduleDays->SetTabPosition(TTabPosition::Top);
        if (EntryIsVisible(Entry)) {
            LoadSchedule(Entry);
        }
    } else if (SameEntryName(name, QStringLiteral("HTML"))) {
        if (EntryIsVisible(Entry)) {
            AddHTMLEntry(Entry);
        }
    } else if (SameEntryName(name, QStringLiteral("INFO"))) {
        if (EntryIsVisible(Entry)) {
            AddInfoEntry(Entry);
        }
    }
}

bool TForm1::EntryIsVisible(const TXMLNode& Entry)
{
    return IsFlagOn(Entry.ChildNode(QStringLiteral("visible")).Text());
}
