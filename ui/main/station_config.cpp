// The station configuration: fetched once per run off the UI thread, its
// global settings read, then its entries handed in document order to the code
// that builds each kind, on the UI thread.
#include "ui/main/Unit1.h"
#include "ui/main/station_builder.h"

#include "core/address_kind.h"
#include "core/app_error.h"
#include "core/document_limits.h"
#include "core/log_categories.h"
#include "core/station_url.h"
#include "core/station_walk.h"
#include "platform/settings/station_setting.h"

#include <QDateTime>

#include <utility>

void TForm1::LoadStationConfig(std::function<void()> Then)
{
    // The advert pick draws from this generator.
    Random.seed(quint32(QDateTime::currentMSecsSinceEpoch()));

    if (!IsStationBaseURL(Station.StationBaseURL)) {
        // A setting that cannot be right: nothing is fetched.
        TFetchedText outcome;
        outcome.Error = StationBaseURLError(QLatin1String(StationURLVariable), Station.StationBaseURL);
        ReceiveStationConfig(outcome, std::move(Then));
        return;
    }
    qCDebug(LogConfig).noquote() << "requesting station configuration from" << AddressForLog(Station.StationBaseURL);
    // "Loading..." at 5 stays up while the document is on its way.
    NetHTTPRequest1.FetchTexts(Work.DocumentFetches, {Station.ConfigurationURL()}, {DocumentLimits::StationConfig},
                               [this, then = std::move(Then)](const std::vector<TFetchedText>& Outcomes) {
                                   ReceiveStationConfig(Outcomes.front(), then);
                               });
}

// On the UI thread, when the configuration's fetch has ended.
void TForm1::ReceiveStationConfig(const TFetchedText& Outcome, std::function<void()> Then)
{
    // The status code is not examined: an error page that is a document is applied.
    if (const QString failure = ReadFetchedDocument(Outcome, XMLData); !failure.isEmpty()) {
        // The status line shows what fits of it; the log keeps it whole.
        // Neither shows a password written into the station's address
        // (http://user:password@host/), nor one of an address it was sent on to.
        Playback.ShowStatus(WithPasswordsMasked(failure));
        qCWarning(LogConfig).noquote() << "The station configuration could not be read:" << Playback.Status();
        XMLData.SetActive(false);
    }

    if (!XMLData.Active() || XMLData.IsEmpty()) {
        // "Sorry, No data available" without a bar; nothing further in this run.
        Loading.NoData();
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
    NetHTTPRequest1.FetchTexts(Work.DocumentFetches, URLs, {DocumentLimits::Schedule},
                               [this, then = std::move(Then)](const std::vector<TFetchedText>& Outcomes) {
                                   SchedulesAhead = Outcomes;
                                   if (then)
                                       then();
                               });
}

namespace {

// The walk read ahead, building nothing: the schedule entries it will apply,
// up to the first text it cannot read (where the walk will stop with the error).
class TScheduleSources final : public TStationWalkReceiver {
public:
    explicit TScheduleSources(QString StationURL) : StationURL(std::move(StationURL)) {}
    QStringList Sources;

    void Schedule(const TXMLNode&, const QString& Source, const QString&) override
    {
        Sources.append(StationURL + Source);
    }

    void Settings(const TStationSettings&) override {}
    void Photo(const QString&, const QString&) override {}
    void Advert(const QString&, const QString&) override {}
    void HTMLLink(bool, const QString&, const QString&, const QString&) override {}
    void ContactsText(TContactsField, const QString&) override {}
    void ContactsTile(const QString&, const QString&) override {}
    void ScheduleTile(const QString&, const QString&) override {}
    void InfoBegin(const QString&) override {}
    void InfoText(const QString&) override {}
    void InfoSize(qint32) override {}
    void InfoColour(quint32) override {}
    void InfoEnd(const QString&, const QString&) override {}

private:
    QString StationURL;
};

}  // namespace

QStringList TForm1::ScheduleSourcesAhead()
{
    TScheduleSources ahead(Station.StationBaseURL);
    try {
        WalkStationConfiguration(XMLData.DocumentElement(), ahead);
    } catch (const EAppError&) {
        // The walk meets this error in its turn and reports it.
    }
    return ahead.Sources;
}

void TForm1::WalkStationConfig()
{
    // From here on an element that cannot be read ends the walk with its error.
    TStationBuilder builder(*this);
    WalkStationConfiguration(XMLData.DocumentElement(), builder);
    SchedulesAhead.clear();
}
