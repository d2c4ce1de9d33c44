// The programme schedule: its document fetched when the configuration names
// it, one tab per day with today's selected, and swipes between the days.
// All on the UI thread; the document is fetched before the configuration walk
// reaches it (see station_config.cpp), so the walk never waits on the network.
// Core's walk reads the document; the days and shows are built as it calls
// (station_builder.cpp).
#include "ui/main/Unit1.h"
#include "ui/main/station_builder.h"

#include "core/address_kind.h"
#include "core/app_error.h"
#include "core/html_encoding.h"
#include "core/log_categories.h"
#include "core/schedule_rules.h"
#include "ui/toolkit/tab_transition.h"

namespace {

constexpr TAlphaColor DayHeadingColor = 0xFF002A46;
constexpr unsigned DaySwipes = GestureBit(TStandardGesture::sgiLeft) | GestureBit(TStandardGesture::sgiRight);

}  // namespace

void TForm1::LoadSchedule(const TXMLNode& Entry)
{
    TStationBuilder builder(*this);
    WalkStationEntry(TStationEntryType::Schedule, Entry, TStationSettings(), builder);
}

void TForm1::LoadScheduleDays(const QString& Source, const QString& Images)
{
    Station.ApplySchedule(Source, Images);
    const QString& ScheduleURL = Station.ScheduleURL;

    try {
        // Fetched ahead of the walk, in document order (the walk never waits on
        // the network). The status code is not examined: an error page that
        // parses is read like a schedule.
        if (SchedulesAhead.empty() || SchedulesAhead.front().URL != ScheduleURL)
            throw EAppError(QStringLiteral("The schedule %1 was not fetched").arg(ScheduleURL));
        const TFetchedText outcome = SchedulesAhead.front();
        SchedulesAhead.erase(SchedulesAhead.begin());
        if (const QString failure = ReadFetchedDocument(outcome, SCXMLData); !failure.isEmpty())
            throw EAppError(failure);
    } catch (const std::exception& error) {
        // Without a schedule the page opens on no tabs; nothing is said to the listener.
        qCWarning(LogConfig).noquote() << "No schedule from" << AddressForLog(ScheduleURL) << "-"
                                       << MessageForLog(MessageOf(error), ScheduleURL);
        SCXMLData.SetActive(false);
    }

    if (SCXMLData.Active() && !SCXMLData.IsEmpty()) {
        // From here on a day or show that cannot be read ends the walk with its error.
        TScheduleDaysBuilder days(*this);
        WalkScheduleDocument(SCXMLData.DocumentElement(), days);
    }

    // The days are listed from Sunday. With fewer days than today's position no tab shows.
    ScheduleDays->SetTabIndex(ScheduleTabIndex(Options.ScheduleToday()));
}

void TForm1::AddScheduleTile(const QString& Icon, const QString& Title)
{
    AddMenuTile(SchedulePage, Title, Icon, QString());
}

TScrollBox* TForm1::AddScheduleDay(const QString& DayName)
{
    auto* tab = new TTabItem(ScheduleDays);
    tab->SetGestureManager(GestureManager1);
    tab->SetStandardGestures(DaySwipes);
    tab->OnGesture = [this](QObject* Sender, const TGestureEventInfo& EventInfo, bool& Handled) {
        ScheduleGesture(Sender, EventInfo, Handled);
    };

    // The shows get the name as decoded; the tab and its heading show it as written.
    const QString shownName = DoubleAmpersands(DayName);

    auto* heading = new TText(tab);
    heading->SetText(shownName);
    heading->SetAlign(TAlignLayout::Top);
    heading->ChangeTextSettings([](TTextSettings& Settings) {
        Settings.FontSize = 20;
        Settings.FontColor = DayHeadingColor;
        Settings.HorzAlign = TTextAlign::Center;
        Settings.WordWrap = false;
    });
    heading->SetHitTest(true);

    // Filling the tab before the shows go in, so they are laid out once at their width.
    auto* column = new TScrollBox(tab);
    column->SetShowScrollBars(false);
    column->SetGestureManager(GestureManager1);
    column->SetStandardGestures(DaySwipes);
    column->OnGesture = [this](QObject* Sender, const TGestureEventInfo& EventInfo, bool& Handled) {
        ScheduleGesture(Sender, EventInfo, Handled);
    };
    column->SetHitTest(true);
    column->SetAlign(TAlignLayout::Client);
    // The last show can be scrolled clear of the menu-button bar.
    column->SetCoveringBar(Layout6);
    return column;
}

void TForm1::ScheduleGesture(QObject*, const TGestureEventInfo& EventInfo, bool& Handled)
{
    switch (EventInfo.GestureID) {
    case TStandardGesture::sgiLeft:
        NextTab(*ScheduleDays, TTabTransition::Slide, TTabTransitionDirection::Normal);
        Handled = true;
        break;
    case TStandardGesture::sgiRight:
        // Back past the first day is back to the menu.
        if (ScheduleDays->TabIndex() != 0)
            PreviousTab(*ScheduleDays, TTabTransition::Slide, TTabTransitionDirection::Normal);
        else
            MenuButtonClick(nullptr);
        Handled = true;
        break;
    default:
        Handled = false;
        break;
    }
}
