/*
 * Holds the stage, message and bar of the loading screen and announces changes by signal. The
 * stage methods set FStage before they call a setter, so a directly connected slot already sees
 * the new stage. The setters for the two flags and the bar stay silent when nothing changes, while
 * ShowMessage emits on every call.
 */
#include "core/loading_screen.h"

#include "core/station_documents.h"

#include <algorithm>

namespace {

// What the progress bar holds.
constexpr qreal BarMin = 0;
constexpr qreal BarMax = 100;

}   // namespace

TLoadingScreen::TLoadingScreen(QObject* Parent) : QObject(Parent) {}

void TLoadingScreen::Begin()
{
    FStage = TLoadingStage::Configuration;
    SetMessageShown(true);
    ShowMessage(QStringLiteral("Loading..."));
    SetBarShown(true);
    // Set outright, not advanced, so a bar left higher goes back to 5.
    SetBar(5);
}

void TLoadingScreen::NoData()
{
    FStage = TLoadingStage::NoData;
    ShowMessage(QString::fromLatin1(StationDocuments::NoDataMessage));
    SetBarShown(false);
}

void TLoadingScreen::NoStream()
{
    FStage = TLoadingStage::NoStream;
}

void TLoadingScreen::StreamFound()
{
    FStage = TLoadingStage::Starting;
    SetBar(15);
}

void TLoadingScreen::SetBar(qreal Value)
{
    // From 98 a step of 5 lands on 100, and a further step emits nothing.
    const qreal clamped = std::clamp(Value, BarMin, BarMax);
    if (clamped == FBarValue)
        return;
    FBarValue = clamped;
    emit BarValueChanged(FBarValue);
}

void TLoadingScreen::AdvanceBar(qreal Step)
{
    SetBar(FBarValue + Step);
}

void TLoadingScreen::AddStreamShare()
{
    if (FBarShown)
        AdvanceBar(5);
}

void TLoadingScreen::Finish()
{
    FStage = TLoadingStage::Ready;
    // FBarShown is left alone, so AddStreamShare can still move the bar after this.
    SetMessageShown(false);
}

void TLoadingScreen::ShowMessage(const QString& Text)
{
    FMessage = Text;
    emit MessageChanged(FMessage);
}

void TLoadingScreen::SetMessageShown(bool Shown)
{
    if (Shown == FMessageShown)
        return;
    FMessageShown = Shown;
    emit MessageShownChanged(FMessageShown);
}

void TLoadingScreen::SetBarShown(bool Shown)
{
    if (Shown == FBarShown)
        return;
    FBarShown = Shown;
    emit BarShownChanged(FBarShown);
}
