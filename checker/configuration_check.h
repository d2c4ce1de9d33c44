#pragma once

#include "checker/check_report.h"
#include "core/station_addresses.h"
#include "core/station_walk.h"

#include <QDate>
#include <QJsonArray>

#include <functional>
#include <vector>

class TXMLDocument;

// A picture the player would queue for the image loader, and what shows it.
struct TQueuedPicture {
    QString Address;
    QString ShownBy;   // e.g. "tile \"On Now\"", "show \"Morning Tide\" (Monday)"
};

// Follows the configuration walk as the window would and records, instead of
// tiles and pages, what each entry becomes and what is wrong with it.
class TConfigurationCheck : public TStationWalkReceiver, private TScheduleWalkReceiver {
public:
    // FetchSchedule fetches an address into a document and throws what the
    // player's fetch would throw.
    using TFetchDocument = std::function<void(const QString& URL, TXMLDocument& Document)>;

    TConfigurationCheck(TCheckReport& Report, QString StationURL, QDate Today, TFetchDocument FetchSchedule);

    // Walks the configuration; an error that ends the player's walk ends this
    // one too and is reported.
    void Run(const TXMLNode& Root);

    const TStationSettings& Settings() const { return FSettings; }
    // The addresses the window would hold once the walk is through.
    const TStationAddresses& Addresses() const { return FAddresses; }
    const std::vector<TQueuedPicture>& Pictures() const { return FPictures; }
    QJsonObject ScheduleSection() const { return FSchedule; }

private:
    // The configuration's entries.
    void Settings(const TStationSettings& Settings) override;
    void EntryMet(TStationEntryType Type, const TXMLNode& Entry) override;
    void EntrySkipped(TStationEntryType Type, const TXMLNode& Entry) override;
    void OtherChild(const TXMLNode& Child) override;
    void Photo(const QString& Icon, const QString& Title) override;
    void Advert(const QString& Image, const QString& Link) override;
    void HTMLLink(bool External, const QString& Icon, const QString& Source, const QString& Title) override;
    void ContactsText(TContactsField Field, const QString& Text) override;
    void ContactsTile(const QString& Icon, const QString& Title) override;
    void Schedule(const TXMLNode& Entry, const QString& Source, const QString& Images) override;
    void ScheduleTile(const QString& Icon, const QString& Title) override;
    void InfoBegin(const QString& Title) override;
    void InfoText(const QString& Line) override;
    void InfoSize(qint32 Size) override;
    void InfoColour(quint32 Colour) override;
    void InfoEnd(const QString& Icon, const QString& Title) override;

    // The schedule document's days and shows.
    void DayBegin(const QString& DayName) override;
    void Show(const TXMLNode& Show, const QString& DayName) override;
    void DayEnd(const QString& DayName) override;

    // The tile the window would add, with its picture queued from the folder at FolderURL.
    void Tile(const QString& Becomes, const QString& Title, const QString& FolderURL, const QString& Icon,
              const QString& Link = QString());
    void CheckText(const QString& Where, const QString& Text);
    void Error(const QString& Where, const QString& Problem, const QString& Advice);
    void Warning(const QString& Where, const QString& Problem, const QString& Advice);
    QString Here() const;

    TCheckReport& FReport;
    TStationAddresses FAddresses;
    QDate FToday;
    TFetchDocument FFetchSchedule;

    TStationSettings FSettings;
    QJsonArray FEntries;
    QJsonObject FEntry;   // the entry being read
    std::vector<TQueuedPicture> FPictures;

    // The schedule being read.
    QJsonObject FSchedule;
    QJsonArray FDays;
    QJsonObject FDay;
    int FDayShows = 0;
};
