#pragma once

#include "core/station_walk.h"

#include <QString>

// The station's addresses as the player holds them for a run: the one setting
// (the base address of the station's web server) and what the configuration
// walk reads into addresses. The window holds one of these and the station
// check fills one the same way, so both go to the same addresses.
//
// The fields start empty (the base address aside) and a reload does not reset
// them: each keeps what the last configuration gave it.
struct TStationAddresses {
    // An https address ending in "/": the configuration and update documents
    // lie at fixed paths below it, the relative paths of the configuration
    // are appended to it unchanged.
    QString StationBaseURL;
    QString StreamURL;           // the stream, handed to the player unchanged
    QString MetaDataURL;         // the now-playing document, given in full
    QString IconsURL;            // the tiles' icons: base address + config/icons
    QString AdvertsURL;          // the advert pictures: base address + adverts/images
    QString ScheduleURL;         // the schedule document of the last schedule entry
    QString ScheduleImagesURL;   // its shows' pictures
    QString FacebookURL;         // the contacts page's social links, as written
    QString TwitterURL;
    QString InstagramURL;

    // The station's documents at their fixed paths.
    QString ConfigurationURL() const;
    QString UpdateURL() const;

    // A setting as the walk reads it (TStationWalkReceiver::Setting). The
    // advert pictures and the home button are no addresses: false for them,
    // and nothing changes.
    bool ApplySetting(TStationSetting Which, const QString& Text);
    // A contacts row as the walk reads it: the social links are kept, the
    // rows' captions are no addresses (false).
    bool ApplyContactsField(TContactsField Field, const QString& Text);
    // A visible schedule entry's document and pictures, relative to the base address.
    void ApplySchedule(const QString& Source, const QString& Images);
};
