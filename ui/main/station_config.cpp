// The station configuration: fetched once per run off the UI thread, its
// global settings read, then its entries handed in document order to the code
// that builds each kind, on the UI thread.
#include "ui/main/Unit1.h"

#include "core/app_error.h"
#include "core/log_categories.h"
#include "core/station_url.h"
#include "core/text_rules.h"
#include "platform/settings/station_setting.h"
#include "ui/main/document_limits.h"

#include <QDateTime>

namespace {

// The log gets the whole message, but not a password written into the
// station's address (http://user:password@host/).
QString ForTheLog(QString Message, const QString& StationURL)
{
    const qsizetype hostStart = StationURL.indexOf(QLatin1String("://"));
    if (hostStart < 0)
        return Message;
    const QString authority = StationURL.mid(hostStart + 3).section(u'/', 0, 0);
    const qsizetype at = authority.lastIndexOf(u'@');
    const qsizetype colon = authority.indexOf(u':');
    if (at < 0 || colon < 0 || colon > at)
        return Message;
    const QString userInfo = authority.left(at);
    return Message.replace(userInfo, userInfo.left(colon) + QStringLiteral(":***"));
}

}  // namespace

void TForm1::LoadStationConfig(std::function<void()> Then)
{
    // The advert pick draws from this generator.
    Random.seed(quint32(QDateTime::currentMSecsSinceEpoch()));

    if (!IsStationBaseURL(StationBaseURL)) {
        // A setting that cannot be right: nothing is fetched.
        TFetchedText outcome;
        outcome.Error = StationBaseURLError(QLatin1String(StationURLVariable), StationBaseURL);
        ReceiveStationConfig(outcome, std::move(Then));
        return;
    }
    qCDebug(LogConfig) << "requesting station configuration from" << StationBaseURL;
    // "Loading..." at 5 stays up while the document is on its way.
    FetchTexts(DocumentFetches, {StationBaseURL + QStringLiteral("livedata/radioplayer.xml")},
               DocumentLimits::StationConfig,
               [this, then = std::move(Then)](const std::vector<TFetchedText>& Outcomes) {
                   ReceiveStationConfig(Outcomes.front(), then);
               });
}

// On the UI thread, when the configuration's fetch has ended.
void TForm1::ReceiveStationConfig(const TFetchedText& Outcome, std::function<void()> Then)
{
    try {
        if (!Outcome.Received)
            throw EAppError(Outcome.Error);
        // The status code is not examined: an error page that is a document is applied.
        XMLData.SetXML(Outcome.Text);
        XMLData.SetActive(true);
    } catch (const std::exception& error) {
        // The status line shows what fits of it; the log keeps it whole.
        PlayerStatus->SetText(MessageOf(error));
        qCWarning(LogConfig).noquote() << "The station configuration could not be read:"
                                       << ForTheLog(PlayerStatus->Text(), StationBaseURL);
        XMLData.SetActive(false);
    }

    if (!XMLData.Active() || XMLData.IsEmpty()) {
        NoDataMsg->SetText(QStringLiteral("Sorry, No data available"));
        LoadProgress->SetVisible(false);
        return;
    }

    // The schedules the walk will need are fetched first, all in one go, so
    // the walk itself never waits; the window stays at "Loading..." meanwhile.
    const QStringList schedules = ScheduleSourcesAhead();
    auto walkThen = [this, then = std::move(Then)] {
        WalkStationConfig();
        if (then)
            then();
    };
    if (schedules.isEmpty()) {
        SchedulesAhead.clear();
        walkThen();
        return;
    }
    FetchSchedulesAhead(schedules, walkThen);
}

void TForm1::FetchSchedulesAhead(const QStringList& URLs, std::function<void()> Then)
{
    FetchTexts(DocumentFetches, URLs, DocumentLimits::Schedule,
               [this, then = std::move(Then)](const std::vector<TFetchedText>& Outcomes) {
                   SchedulesAhead = Outcomes;
                   if (then)
                       then();
               });
}

QStringList TForm1::ScheduleSourcesAhead()
{
    // The walk's own rules, read ahead: the schedule entries it will apply, up
    // to the first entry it cannot read (where the walk will stop with the error).
    QStringList sources;
    try {
        const TXMLNode root = XMLData.DocumentElement();
        for (const TXMLNode& entry : root.Elements()) {
            if (SameEntryName(entry.NodeName(), QStringLiteral("schedule")) && EntryIsVisible(entry))
                sources.append(StationBaseURL + entry.ChildNode(QStringLiteral("source")).Text());
        }
    } catch (const EAppError&) {
        // The walk meets this error in its turn and reports it.
    }
    return sources;
}

void TForm1::WalkStationConfig()
{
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

    // The menu's grid and the page area are laid out once, when the walk ends
    // (or fails): laying them out after every tile and page took time in the
    // square of the entries. FormResize and the tests read their sizes after that.
    const TUpdateScope layoutOnce{Layout3, MenuPage};
    for (const TXMLNode& entry : root.Elements())
        ApplyStationEntry(entry);
    SchedulesAhead.clear();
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
