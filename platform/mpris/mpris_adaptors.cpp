/*
 * Passes what the bus reads or calls on the player's object to the one TMprisService that both
 * adaptors point to. Property reads are worked out afresh from its last published state, so no
 * second copy can go stale here. Calls run whichever handler is bound at that moment.
 */
#include "platform/mpris/mpris_adaptors.h"

#include "platform/mpris/mpris_service.h"

TMprisRootAdaptor::TMprisRootAdaptor(TMprisService* Service) : QDBusAbstractAdaptor(Service), FService(Service)
{
}

QString TMprisRootAdaptor::Identity() const
{
    return TMprisService::Identity;
}

QString TMprisRootAdaptor::DesktopEntry() const
{
    return TMprisService::DesktopEntry;
}

void TMprisRootAdaptor::Raise()
{
    FService->Run(FService->OnRaise);
}

void TMprisRootAdaptor::Quit()
{
    FService->Run(FService->OnQuit);
}

TMprisPlayerAdaptor::TMprisPlayerAdaptor(TMprisService* Service)
    : QDBusAbstractAdaptor(Service), FService(Service)
{
}

QString TMprisPlayerAdaptor::PlaybackStatus() const
{
    return TMprisService::PlaybackStatus(FService->Published());
}

QVariantMap TMprisPlayerAdaptor::Metadata() const
{
    return TMprisService::Metadata(FService->Published());
}

double TMprisPlayerAdaptor::Volume() const
{
    return FService->Published().Volume;
}

void TMprisPlayerAdaptor::SetVolume(double Volume)
{
    // Nothing is stored here: Volume() goes on returning the last published value until Publish
    // brings a new one.
    FService->RequestVolume(Volume);
}

void TMprisPlayerAdaptor::Play()
{
    FService->Run(FService->OnPlay);
}

void TMprisPlayerAdaptor::Pause()
{
    FService->Run(FService->OnPause);
}

void TMprisPlayerAdaptor::PlayPause()
{
    FService->Run(FService->OnPlayPause);
}

void TMprisPlayerAdaptor::Stop()
{
    FService->Run(FService->OnStop);
}
