/*
 * Composes addresses by joining texts, with no separator added and nothing checked. StationBaseURL
 * must therefore be set, with its closing "/", before the other methods run. ConfigurationURL and
 * UpdateURL read it on each call, whereas the folders and schedule addresses are stored joined and
 * do not follow a later change.
 */
#include "core/station_addresses.h"

#include "core/station_documents.h"

QString TStationAddresses::ConfigurationURL() const
{
    return StationBaseURL + QLatin1String(StationDocuments::ConfigurationPath);
}

QString TStationAddresses::UpdateURL() const
{
    return StationBaseURL + QLatin1String(StationDocuments::UpdatePath);
}

bool TStationAddresses::ApplySetting(TStationSetting Which, const QString& Text)
{
    switch (Which) {
    case TStationSetting::Stream:
        StreamURL = Text;
        return true;
    case TStationSetting::MetaData:
        MetaDataURL = Text;
        return true;
    case TStationSetting::IconsFolder:
        // An empty Text leaves the bare base address here, not an empty field.
        IconsURL = StationBaseURL + Text;
        return true;
    case TStationSetting::AdvertsFolder:
        AdvertsURL = StationBaseURL + Text;
        return true;
    case TStationSetting::AdvertImage:
    case TStationSetting::HomeButton:
        return false;
    }
    return false;
}

bool TStationAddresses::ApplyContactsField(TContactsField Field, const QString& Text)
{
    switch (Field) {
    case TContactsField::FacebookLink:
        FacebookURL = Text;
        return true;
    case TContactsField::TwitterLink:
        TwitterURL = Text;
        return true;
    case TContactsField::InstagramLink:
        InstagramURL = Text;
        return true;
    default:
        return false;
    }
}

void TStationAddresses::ApplySchedule(const QString& Source, const QString& Images)
{
    // Each call overwrites both fields, so the last schedule applied wins.
    ScheduleURL = StationBaseURL + Source;
    ScheduleImagesURL = StationBaseURL + Images;
}
