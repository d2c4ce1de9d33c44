// The controller's other decisions, over the controller alone: the
// background notification following the sound, the now-playing line and what
// a new one sets off, the volume; and the two values it works with, the
// loading screen and the station's addresses.
#include "core/now_playing_document.h"
#include "tests/core/controller_rig.h"
#include "tests/support/row_names.h"

#include <functional>
#include <ostream>

namespace {

// ---- The background notification ----

// Each row runs its steps on a controller whose loading screen is gone, then
// compares what was presented and withdrawn, in order, with the body each
// presentation had.
struct TBackgroundRow {
    const char* Name;
    std::function<void(ControllerRig&)> Steps;
    QStringList Notifications;
    // The mode is separate from the notification: a stop in the background withdraws the
    // notification but leaves this true, and a later start relies on that to present it again.
    bool InBackgroundAfter;
};

// Play() only begins a start, and the back end completes it when FinishStarts() is called, so both
// are needed before the controller counts as playing. Rows that want a failure call
// FinishStarts(false) themselves.
void PlayNow(ControllerRig& Rig)
{
    Rig.Controller.Play();
    Rig.BackEnd.FinishStarts();
}

void ReadLine(ControllerRig& Rig, const QString& Line)
{
    TNowPlayingReading reading;
    reading.Usable = true;
    reading.Line = Line;
    Rig.Controller.NowPlayingRead(reading);
}

const TBackgroundRow BackgroundRows[] = {
    {"minimised while playing, before the first line: the station's name",
     [](ControllerRig& Rig) {
         PlayNow(Rig);
         Rig.Controller.EnteredBackground();
     },
     {"notify: Tolvane Radio"},
     true},
    {"minimised while playing, with a line",
     [](ControllerRig& Rig) {
         PlayNow(Rig);
         ReadLine(Rig, QStringLiteral("Song A"));
         Rig.Controller.EnteredBackground();
     },
     {"notify: Song A"},
     true},
    {"a new line in the background is presented again, one in other capitals is not",
     [](ControllerRig& Rig) {
         // "SONG b" differs from the line before it only in capitals, so the three possible
         // presentations come down to two.
         PlayNow(Rig);
         Rig.Controller.EnteredBackground();
         ReadLine(Rig, QStringLiteral("Song B"));
         ReadLine(Rig, QStringLiteral("SONG b"));
     },
     {"notify: Tolvane Radio", "notify: Song B"},
     true},
    {"a new line in the foreground presents nothing",
     [](ControllerRig& Rig) {
         PlayNow(Rig);
         ReadLine(Rig, QStringLiteral("Song A"));
     },
     {},
     false},
    {"minimised while stopped presents nothing, nor does a later line",
     [](ControllerRig& Rig) {
         // EnteredBackground() takes up the background mode only while the controller plays, so
         // InBackground() stays false here. The text is set directly and the tick shows it without
         // a fetch, yet with the mode off no notification comes of it.
         Rig.Controller.EnteredBackground();
         Rig.Controller.SetNowPlayingText(QStringLiteral("Song A"));
         Rig.Controller.NowPlayingTick();
     },
     {},
     false},
    {"back in the foreground: withdrawn",
     [](ControllerRig& Rig) {
         PlayNow(Rig);
         Rig.Controller.EnteredBackground();
         Rig.Controller.WillBecomeForeground();
     },
     {"notify: Tolvane Radio", "withdraw all"},
     false},
    {"stopped in the background: withdrawn, and no line brings it back",
     [](ControllerRig& Rig) {
         // Stop() withdraws once and leaves the mode on. The tick then runs the line handling with
         // the player stopped, which must not present a notification for a silent station.
         PlayNow(Rig);
         Rig.Controller.EnteredBackground();
         Rig.Controller.Stop();
         Rig.Controller.NowPlayingTick();
     },
     {"notify: Tolvane Radio", "withdraw"},
     true},
    {"a start that reaches playing in the background presents it again",
     [](ControllerRig& Rig) {
         PlayNow(Rig);
         Rig.Controller.EnteredBackground();
         Rig.Controller.Stop();
         PlayNow(Rig);
     },
     {"notify: Tolvane Radio", "withdraw", "notify: Tolvane Radio"},
     true},
    {"minimised while stopped, then started from the media controls: not in the background mode",
     [](ControllerRig& Rig) {
         // The order is what differs from the row above: stopping before minimising means the mode
         // is not entered, so the start that completes later presents nothing.
         PlayNow(Rig);
         Rig.Controller.Stop();
         Rig.Controller.EnteredBackground();
         Rig.Controller.PlayUnlessAsked();
         Rig.BackEnd.FinishStarts();
     },
     {},
     false},
    {"a start that fails in the background presents nothing",
     [](ControllerRig& Rig) {
         Rig.Controller.EnteredBackground();
         Rig.Controller.Play();
         Rig.BackEnd.FinishStarts(false);
     },
     {},
     false},
    {"the watchdog's restart in the background: withdrawn with the sound, presented when it plays",
     [](ControllerRig& Rig) {
         // Clearing BackEnd.Playing lets the sound end without a Stop(). WatchdogTick() notices,
         // withdraws and begins a restart that stays pending until FinishStarts(), and the
         // notification returns only once that start succeeds.
         PlayNow(Rig);
         Rig.Controller.EnteredBackground();
         Rig.BackEnd.Playing = false;
         Rig.Controller.WatchdogTick();
         Rig.BackEnd.FinishStarts();
     },
     {"notify: Tolvane Radio", "withdraw", "notify: Tolvane Radio"},
     true},
    {"a restart that fails in the background stays withdrawn",
     [](ControllerRig& Rig) {
         // The single "withdraw" shows that the failed restart neither presents the notification
         // nor withdraws it a second time.
         PlayNow(Rig);
         Rig.Controller.EnteredBackground();
         Rig.BackEnd.Playing = false;
         Rig.Controller.WatchdogTick();
         Rig.BackEnd.FinishStarts(false);
     },
     {"notify: Tolvane Radio", "withdraw"},
     true},
    {"no network to restart on in the background: withdrawn",
     [](ControllerRig& Rig) {
         // No start is finished afterwards, so the withdrawal has to come from the tick itself.
         PlayNow(Rig);
         Rig.Controller.EnteredBackground();
         Rig.BackEnd.Playing = false;
         Rig.BackEnd.Connected = false;
         Rig.Controller.WatchdogTick();
     },
     {"notify: Tolvane Radio", "withdraw"},
     true},
    {"the close leaves the withdrawing to the window's own end",
     [](ControllerRig& Rig) {
         // Close() records no withdrawal of its own, and the minimise after it presents nothing
         // more, though the mode still reads true.
         PlayNow(Rig);
         Rig.Controller.EnteredBackground();
         Rig.Controller.Close();
         Rig.Controller.EnteredBackground();
     },
     {"notify: Tolvane Radio"},
     true},
};

// GoogleTest finds this overload through the row's namespace and prints the name when a case
// fails. Without it the struct would be dumped as raw bytes.
void PrintTo(const TBackgroundRow& Row, std::ostream* Out)
{
    *Out << Row.Name;
}

class ControllerBackground : public testing::TestWithParam<TBackgroundRow> {};

TEST_P(ControllerBackground, TheNotificationFollowsTheSound)
{
    const TBackgroundRow& row = GetParam();
    ControllerRig rig;
    rig.Loading.Finish();
    row.Steps(rig);
    QStringList notifications;
    // The rig keeps other commands, such as "poll on", in the same list. Filtering by prefix
    // preserves the order of the notification commands, and the "withdraw" prefix also catches
    // "withdraw all".
    for (const QString& command : rig.Commands)
        if (command.startsWith(QLatin1String("notify")) || command.startsWith(QLatin1String("withdraw")))
            notifications.append(command);
    EXPECT_EQ(notifications, row.Notifications) << notifications.join(" | ").toStdString();
    EXPECT_EQ(rig.Controller.InBackground(), row.InBackgroundAfter);
}

INSTANTIATE_TEST_SUITE_P(Rows, ControllerBackground, testing::ValuesIn(BackgroundRows), RowName());

// ---- The now-playing line ----

struct TLineRow {
    const char* Name;
    bool LoadingScreenUp;
    QString Shown;   // what the label shows before
    QString Line;    // the line the poll read
    QStringList Commands;
    QString ShownAfter;
};

// Each list ends in "poll on", so the next poll is armed whether or not the line changed. The
// comparison ignores the case of unaccented letters only: "SONG a" equals "Song A", while "é" and
// "É" differ and make a new line.
const TLineRow LineRows[] = {
    {"a new line", false, "Song A", "Song B", {"line changed", "picture", "poll on"}, "Song B"},
    {"a new line while loading: no picture refresh yet",
     true,
     "Song A",
     "Song B",
     {"line changed", "poll on"},
     "Song B"},
    {"the same line in other capitals", false, "Song A", "SONG a", {"poll on"}, "Song A"},
    {"accented letters are not folded", false, "Café", "CAFÉ", {"line changed", "picture", "poll on"}, "CAFÉ"},
    {"an empty line leaves the label", false, "Song A", "", {"poll on"}, "Song A"},
    {"the line gives way to the version text the logo showed",
     false,
     "Version 1.1 (Build 4)",
     "Song A",
     {"line changed", "picture", "poll on"},
     "Song A"},
};

void PrintTo(const TLineRow& Row, std::ostream* Out)
{
    *Out << Row.Name;
}

class ControllerNowPlaying : public testing::TestWithParam<TLineRow> {};

TEST_P(ControllerNowPlaying, ANewLineIsShownAndSetsOffItsPicture)
{
    const TLineRow& row = GetParam();
    ControllerRig rig;
    if (row.LoadingScreenUp)
        rig.Loading.Begin();
    else
        rig.Loading.Finish();
    // The title and the label can differ. In the version row the title is already "Song A" while
    // the label shows the version text, so the incoming "Song A" counts as new only when it is
    // compared with the label.
    rig.Controller.ShowNowPlayingTitle(QStringLiteral("Song A"));
    rig.Controller.ShowOnNowPlayingLine(row.Shown);
    // The signal is written into the rig's own list, which puts it in order with the commands: it
    // has to come before the picture refresh and the re-armed poll.
    QObject::connect(&rig.Controller, &TPlaybackController::NowPlayingLineChanged,
                     [&rig] { rig.Commands.append(QStringLiteral("line changed")); });
    rig.Forget();

    ReadLine(rig, row.Line);
    EXPECT_EQ(rig.Commands, row.Commands) << rig.Commands.join(", ").toStdString();
    EXPECT_EQ(rig.Controller.NowPlayingShown(), row.ShownAfter);
    // The text holds the line as read even where the label is left alone: after "SONG a" it is
    // "SONG a" under a label of "Song A", and after an empty line it is empty.
    EXPECT_EQ(rig.Controller.NowPlayingText(), row.Line);
}

INSTANTIATE_TEST_SUITE_P(Rows, ControllerNowPlaying, testing::ValuesIn(LineRows), RowName());

TEST(ControllerNowPlayingTick, FetchesOnlyWhileThePlayerPlays)
{
    ControllerRig rig;
    rig.Loading.Finish();
    // Not playing: no fetch, the line looked after and the poll re-armed.
    rig.Controller.SetNowPlayingText(QStringLiteral("Song A"));
    EXPECT_FALSE(rig.Controller.NowPlayingTick());
    EXPECT_EQ(rig.Controller.NowPlayingShown(), QStringLiteral("Song A"));
    EXPECT_EQ(rig.Commands.last(), QStringLiteral("poll on"));

    rig.BackEnd.Playing = true;
    rig.Forget();
    // While playing, the tick reports a fetch and records nothing. The poll is re-armed when the
    // reading arrives, as the rows above show.
    EXPECT_TRUE(rig.Controller.NowPlayingTick());
    EXPECT_TRUE(rig.Commands.isEmpty());

    // A stop resets the line to the station's name and switches the poll off.
    rig.Controller.Stop();
    EXPECT_EQ(rig.Controller.NowPlayingText(), QStringLiteral("Tolvane Radio "));
    EXPECT_EQ(rig.Controller.NowPlayingShown(), QStringLiteral("Tolvane Radio "));
    EXPECT_EQ(rig.Commands.last(), QStringLiteral("poll off"));

    // An unusable document keeps the picture's address of the last one.
    rig.Controller.SetNowPlayingImageURL(QStringLiteral("https://radio.example/a.png"));
    TNowPlayingReading unusable;
    unusable.Line = NowPlayingNoDataLine;
    rig.Controller.NowPlayingRead(unusable);
    EXPECT_EQ(rig.Controller.NowPlayingImageURL(), QStringLiteral("https://radio.example/a.png"));
    EXPECT_EQ(rig.Controller.NowPlayingShown(), NowPlayingNoDataLine);

    // Once closing nothing is fetched or shown.
    rig.Controller.Close();
    rig.Forget();
    // The player is made to play again to show that closing outranks it. Unlike the stopped tick
    // at the start of this test, this one does not re-arm the poll either.
    rig.BackEnd.Playing = true;
    EXPECT_FALSE(rig.Controller.NowPlayingTick());
    EXPECT_TRUE(rig.Commands.isEmpty());
}

// ---- Volume ----

TEST(ControllerVolume, IsSetThroughTheControllerAndSignalledWhenItChanges)
{
    // The rows share one controller and must run in this order: "the same again" is silent only
    // because the row before it left the volume at 0.5. Requests are held to 0 to 1, so 1.7
    // becomes 1 and -0.2 becomes 0, in the controller and the player alike.
    const struct {
        const char* Name;
        double Asked;
        double Held;
        bool Signalled;
    } rows[] = {
        {"half", 0.5, 0.5, true},
        {"the same again", 0.5, 0.5, false},
        {"above full", 1.7, 1.0, true},
        {"below silent", -0.2, 0.0, true},
    };
    ControllerRig rig;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        rig.Forget();
        rig.Controller.SetVolume(row.Asked);
        EXPECT_EQ(rig.Controller.Volume(), row.Held);
        EXPECT_EQ(rig.BackEnd.PlayerVolume, row.Held);
        EXPECT_EQ(rig.Commands.contains(QStringLiteral("volume shown %1").arg(row.Held)), row.Signalled)
            << rig.Commands.join(", ").toStdString();
    }
}

// ---- The loading screen ----

TEST(LoadingScreen, FollowsTheReloadAndHoldsItsBarToItsRange)
{
    TLoadingScreen loading;
    QStringList seen;
    QObject::connect(&loading, &TLoadingScreen::MessageChanged, [&](const QString& Text) { seen << "text " + Text; });
    QObject::connect(&loading, &TLoadingScreen::MessageShownChanged,
                     [&](bool Shown) { seen << (Shown ? "message shown" : "message hidden"); });
    QObject::connect(&loading, &TLoadingScreen::BarShownChanged,
                     [&](bool Shown) { seen << (Shown ? "bar shown" : "bar hidden"); });
    QObject::connect(&loading, &TLoadingScreen::BarValueChanged,
                     [&](qreal Value) { seen << QStringLiteral("bar %1").arg(Value); });

    // The design: "Loading..." over an empty bar.
    EXPECT_TRUE(loading.Up());
    EXPECT_EQ(loading.Message(), QStringLiteral("Loading..."));
    EXPECT_TRUE(loading.BarShown());
    EXPECT_EQ(loading.BarValue(), 0);

    loading.Begin();
    EXPECT_EQ(loading.Stage(), TLoadingStage::Configuration);
    // Begin() sends the text even though it is unchanged, but no "message shown" or "bar shown",
    // because both were showing from the start.
    EXPECT_EQ(seen, QStringList({"text Loading...", "bar 5"}));

    // The stream's share counts while the bar's own flag is set, also once
    // the message has gone; the bar never passes 100.
    loading.StreamFound();
    loading.AddStreamShare();
    EXPECT_EQ(loading.BarValue(), 20);
    // 20 plus 90 would be 110, so this step reaches the upper limit.
    loading.AdvanceBar(90);
    EXPECT_EQ(loading.BarValue(), 100);
    loading.Finish();
    EXPECT_FALSE(loading.Up());
    EXPECT_TRUE(loading.BarShown());
    EXPECT_EQ(loading.Stage(), TLoadingStage::Ready);
    // Finish() takes the screen down but leaves the bar's flag set, so the share still counts: 40
    // becomes 45.
    loading.SetBar(40);
    loading.AddStreamShare();
    EXPECT_EQ(loading.BarValue(), 45);

    // No configuration: the message changes and the bar goes, for good.
    TLoadingScreen failed;
    failed.Begin();
    failed.NoData();
    EXPECT_TRUE(failed.Up());
    EXPECT_EQ(failed.Message(), QStringLiteral("Sorry, No data available"));
    EXPECT_FALSE(failed.BarShown());
    EXPECT_EQ(failed.Stage(), TLoadingStage::NoData);
    // NoData() cleared the bar's flag, so the share is ignored and the bar keeps the 5 that
    // Begin() gave it.
    failed.AddStreamShare();
    EXPECT_EQ(failed.BarValue(), 5);
}

// ---- The station's addresses ----

TEST(StationAddresses, AreFilledAsTheConfigurationWalkReadsThem)
{
    TStationAddresses station;
    // The base address has to be set before the settings are applied, because the folder fields
    // are plain values that are completed from it at that moment. It ends in a slash and the
    // relative parts start without one.
    station.StationBaseURL = QStringLiteral("https://radio.example/");
    EXPECT_EQ(station.ConfigurationURL(), QStringLiteral("https://radio.example/livedata/radioplayer.xml"));
    EXPECT_EQ(station.UpdateURL(), QStringLiteral("https://radio.example/livedata/radioplayerupdate.xml"));

    // Kept is what ApplySetting() returns: true for a setting that is stored as an address, false
    // for one such as the home button, which this type does not hold.
    const struct {
        TStationSetting Which;
        const char* Text;
        bool Kept;
    } settings[] = {
        {TStationSetting::Stream, "https://stream.example/live", true},
        {TStationSetting::MetaData, "https://feed.example/now.xml", true},
        {TStationSetting::IconsFolder, "icons/", true},
        {TStationSetting::AdvertsFolder, "ads/", true},
        {TStationSetting::AdvertImage, "a.png", false},
        {TStationSetting::HomeButton, "true", false},
    };
    for (const auto& setting : settings)
        EXPECT_EQ(station.ApplySetting(setting.Which, QString::fromUtf8(setting.Text)), setting.Kept) << setting.Text;
    station.ApplySchedule(QStringLiteral("livedata/schedule.xml"), QStringLiteral("shows/"));
    EXPECT_TRUE(station.ApplyContactsField(TContactsField::FacebookLink, QStringLiteral("https://fb.example/t")));
    EXPECT_TRUE(station.ApplyContactsField(TContactsField::TwitterLink, QStringLiteral("x")));
    // The result tells whether the field is one of the links, not whether its text is usable: an
    // empty link is accepted and stored empty, and "x" is stored as it stands.
    EXPECT_TRUE(station.ApplyContactsField(TContactsField::InstagramLink, QString()));
    EXPECT_FALSE(station.ApplyContactsField(TContactsField::Facebook, QStringLiteral("Our page")));

    // The full addresses as given, the folders below the station's address.
    EXPECT_EQ(station.StreamURL, QStringLiteral("https://stream.example/live"));
    EXPECT_EQ(station.MetaDataURL, QStringLiteral("https://feed.example/now.xml"));
    EXPECT_EQ(station.IconsURL, QStringLiteral("https://radio.example/icons/"));
    EXPECT_EQ(station.AdvertsURL, QStringLiteral("https://radio.example/ads/"));
    EXPECT_EQ(station.ScheduleURL, QStringLiteral("https://radio.example/livedata/schedule.xml"));
    EXPECT_EQ(station.ScheduleImagesURL, QStringLiteral("https://radio.example/shows/"));
    EXPECT_EQ(station.FacebookURL, QStringLiteral("https://fb.example/t"));
    EXPECT_EQ(station.TwitterURL, QStringLiteral("x"));
    EXPECT_EQ(station.InstagramURL, QString());
}

}   // namespace
