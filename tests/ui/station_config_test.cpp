// The start-up: the reload's loading screen, the configuration's global
// settings, the walk over its entries, and the no-data states.
#include "tests/support/log_capture.h"
#include "tests/support/sanitizer_build.h"
#include "tests/ui/form_fixture.h"

#include <QElapsedTimer>
#include <QTextDocument>

namespace {

// Runs the start-up reload against a local test server and checks what the window shows and stores
// afterwards. A test puts a document in place, starts the reload, lets the fetch finish and then
// reads the station settings, the status line, the error report or the log. Most of the tests
// reload the fixture's window; the table-driven ones build a window per case, so that settings
// from one case cannot pass for the result of the next. Three outcomes are told apart: a document
// that is applied, a setting that cannot be read, and no usable document at all.
const QByteArray StationWithoutStream = R"(<?xml version="1.0" encoding="UTF-8"?>
<radioplayer>
  <config>
    <metadata>http://127.0.0.1:1/nowplaying.xml</metadata>
    <icons>livedata/icons/</icons>
    <homebutton>false</homebutton>
  </config>
  <adverts>
    <images>livedata/adverts/</images>
    <advert>first.png</advert>
    <note>not an advert</note>
    <Advert>second.png</Advert>
    <!-- a comment between the entries -->
    <advert>third.png</advert>
  </adverts>
</radioplayer>
)";

}  // namespace

TEST_F(FormTest, StartupTimerRunsTheReloadOnce)
{
    ServeConfig(StationWithoutStream);
    // Checked before the run, so that the disabled timer below is the doing of the reload and not
    // of a timer that was never armed.
    ASSERT_TRUE(Form->StartupTimer->Enabled());
    RunStartup();
    EXPECT_FALSE(Form->StartupTimer->Enabled());
    EXPECT_EQ(Server.CountRequests("/livedata/radioplayer.xml"), 1);
}

TEST_F(FormTest, ConfigurationWithoutStreamStaysLoading)
{
    ServeConfig(StationWithoutStream);
    RunStartup();

    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();
    // The "No stream" state: loading text with the bar at 5, menu hidden, nothing else happens.
    EXPECT_TRUE(Form->NoDataMsg->Visible());
    EXPECT_EQ(Form->NoDataMsg->Text(), QStringLiteral("Loading..."));
    EXPECT_TRUE(Form->LoadProgress->Visible());
    EXPECT_EQ(Form->LoadProgress->Value(), 5);
    EXPECT_FALSE(Form->MenuPage->Visible());
    EXPECT_TRUE(Form->Layout6->Visible());
    EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Connecting..."));

    EXPECT_EQ(Form->Station.StreamURL, QString());
    // The metadata address is kept as written, while the two folders below are relative and get
    // the server's base address put in front.
    EXPECT_EQ(Form->Station.MetaDataURL, QStringLiteral("http://127.0.0.1:1/nowplaying.xml"));
    EXPECT_EQ(Form->Station.IconsURL, Server.BaseURL() + QStringLiteral("livedata/icons/"));
    EXPECT_EQ(Form->Station.AdvertsURL, Server.BaseURL() + QStringLiteral("livedata/adverts/"));
    // Both spellings of the advert element count and keep their document order; the note and the
    // XML comment between them take no place in the list.
    ASSERT_EQ(Form->AdvertImages.Count(), 3);
    EXPECT_EQ(Form->AdvertImages.Strings(0), QStringLiteral("first.png"));
    EXPECT_EQ(Form->AdvertImages.Strings(1), QStringLiteral("second.png"));
    EXPECT_EQ(Form->AdvertImages.Strings(2), QStringLiteral("third.png"));
    // The configuration itself is the one request: without a stream, neither the icons nor the
    // adverts are fetched.
    EXPECT_EQ(Server.Requests().size(), 1u);
}

TEST_F(FormTest, GlobalSettingsComeFromTheFirstConfigAsWritten)
{
    // The root's name plays no part. The first config wins for the stream, and the third block,
    // spelt with a capital, is not taken for a config, so its metadata must not turn up.
    ServeConfig(R"(<anyroot>
  <config><stream>http://127.0.0.1:9/first</stream><icons>i/</icons></config>
  <config><stream>http://127.0.0.1:9/second</stream></config>
  <Config><metadata>ignored, the name differs in case</metadata></Config>
</anyroot>)");
    RunStartup();
    EXPECT_EQ(Form->Station.StreamURL, QStringLiteral("http://127.0.0.1:9/first"));
    EXPECT_EQ(Form->Station.MetaDataURL, QString());
    EXPECT_EQ(Form->Station.IconsURL, Server.BaseURL() + QStringLiteral("i/"));
    // Without adverts the list stays empty and the folder is the base address.
    EXPECT_EQ(Form->AdvertImages.Count(), 0);
    EXPECT_EQ(Form->Station.AdvertsURL, Server.BaseURL());
}

// Whether the walk recognised an entry shows when its visible flag cannot be
// read: only a recognised entry reads it, and the error ends the walk there.
TEST_F(FormTest, WalkRecognisesEntryTypesByPositionIgnoringAsciiCase)
{
    // Every row nests an element inside the flag, which cannot then be read as text. The outcome
    // therefore depends on whether the flag is read at all: photo gives one error, photos gives
    // none.
    const struct {
        const char* Name;
        QByteArray Entries;
        bool Fails;
    } rows[] = {
        {"lower case photo", "<photo><visible><b>true</b></visible></photo>", true},
        {"capitalised Photo", "<Photo><visible><b>true</b></visible></Photo>", true},
        {"Html", "<Html><visible><b>true</b></visible></Html>", true},
        {"info", "<info><visible><b>true</b></visible></info>", true},
        {"CONTACTS", "<CONTACTS><visible><b>true</b></visible></CONTACTS>", true},
        {"advert entry", "<advert><visible><b>true</b></visible></advert>", true},
        {"unknown type", "<photos><visible><b>true</b></visible></photos>", false},
        {"Visible with a capital is not the flag", "<photo><Visible><b>true</b></Visible></photo>", false},
        {"config is passed over", "<config><visible><b>true</b></visible></config>", false},
    };
    // Each row builds a window of its own; the fixture's must not start a
    // reload of its own a second into a slow run and add its error.
    Form->StartupTimer->SetEnabled(false);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // The error list is shared by the rows; without this the count below would include the
        // errors of earlier rows.
        Errors.Messages.clear();
        auto form = std::make_unique<TForm1>();
        ServeConfig("<radioplayer><config><stream>http://127.0.0.1:9/s</stream></config>" + row.Entries +
                    "</radioplayer>");
        // Fires the timer by hand instead of waiting out its interval. The fetch goes on in the
        // background, so the results may be read only after the wait below has seen no fetch
        // running.
        form->StartupTimer->Fire();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Work.DocumentFetches.Running() == 0; }, 20000));
        EXPECT_EQ(Errors.Messages.size(), row.Fails ? 1 : 0) << Errors.Messages.join(u'\n').toStdString();
        if (row.Fails) {
            // value(0) gives an empty string for an empty list, so a row that reported nothing
            // fails here instead of reading past the end.
            EXPECT_TRUE(Errors.Messages.value(0).contains(QStringLiteral("visible")));
        }
    }
}

TEST_F(FormTest, MarkupWhereTextIsReadReachesTheErrorReport)
{
    // The stream stands before the broken metadata and the schedule after it, so the checks below
    // can tell what ran before the error from what did not.
    ServeConfig(R"(<radioplayer>
  <config><stream>http://127.0.0.1:9/s</stream><metadata>a <b>bold</b> feed</metadata></config>
  <schedule><visible>true</visible></schedule>
</radioplayer>)");
    RunStartup();
    ASSERT_EQ(Errors.Messages.size(), 1);
    EXPECT_TRUE(Errors.Messages[0].contains(QStringLiteral("metadata")));
    // The walk stopped at the error: what was read before stays, nothing after it ran.
    EXPECT_EQ(Form->Station.StreamURL, QStringLiteral("http://127.0.0.1:9/s"));
    EXPECT_EQ(Form->Station.IconsURL, QString());
    EXPECT_FALSE(Form->Layout6->Visible());
    // A schedule entry moves the tabs to the top even when hidden, so the untouched default proves
    // that the walk never got to it.
    EXPECT_EQ(Form->ScheduleDays->TabPosition(), TTabPosition::PlatformDefault);
    // The program goes on with the loading screen up.
    EXPECT_TRUE(Form->NoDataMsg->Visible());
    EXPECT_EQ(Form->NoDataMsg->Text(), QStringLiteral("Loading..."));
}

TEST_F(FormTest, ScheduleEntryPutsTheDayTabsOnTopEvenWhenHidden)
{
    ServeConfig("<r><schedule><visible>no</visible></schedule></r>");
    RunStartup();
    EXPECT_EQ(Form->ScheduleDays->TabPosition(), TTabPosition::Top);
}

TEST_F(FormTest, NoDataStates)
{
    // Started just to obtain a local address and then stopped, so that connecting to it is
    // refused. The address has to be taken before the stop.
    LocalServer dead;
    const QString refusedBase = dead.BaseURL();
    dead.Stop();

    // The error page leaves its br element open, so it is not well-formed XML and the status
    // quotes the parser's message with its line. The 502 alone would not do it: a well-formed body
    // is applied even with an error status.
    const struct {
        const char* Name;
        std::function<void(LocalServer&)> Serve;
        QString BaseURL;           // empty: the test server
        bool StatusNamesTheError;  // the status line shows the failure's message
        const char* StatusContains;
    } rows[] = {
        {"refused connection", nullptr, refusedBase, true, "radioplayer.xml"},
        {"HTML error page",
         [](LocalServer& s) {
             s.ServeText("/livedata/radioplayer.xml", "<html><body><p>Bad gateway<br></body></html>",
                         "text/html", 502);
         },
         {}, true, "line"},
        {"text that is not XML",
         [](LocalServer& s) { s.ServeText("/livedata/radioplayer.xml", "station offline", "text/plain"); }, {},
         true, ""},
        {"empty body", [](LocalServer& s) { s.ServeText("/livedata/radioplayer.xml", "", "text/xml"); }, {},
         false, ""},
    };
    Form->StartupTimer->SetEnabled(false);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Errors.Messages.clear();
        // Drops the previous row's document, so that a row sees no answer but its own.
        Server.Remove("/livedata/radioplayer.xml");
        // The refused row has no function to call, and calling an empty std::function throws.
        if (row.Serve)
            row.Serve(Server);
        auto form = std::make_unique<TForm1>();
        // Has to come before the timer fires, since the reload takes its address from here.
        if (!row.BaseURL.isEmpty())
            form->Station.StationBaseURL = row.BaseURL;
        form->StartupTimer->Fire();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Work.DocumentFetches.Running() == 0; }, 20000));

        // A missing or unreadable document is shown in the window and does not go to the error
        // report, unlike a bad setting inside a readable one.
        EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();
        EXPECT_EQ(form->NoDataMsg->Text(), QStringLiteral("Sorry, No data available"));
        EXPECT_TRUE(form->NoDataMsg->Visible());
        EXPECT_FALSE(form->LoadProgress->Visible());
        EXPECT_FALSE(form->MenuPage->Visible());
        EXPECT_FALSE(form->Layout6->Visible());
        EXPECT_TRUE(form->Station.StreamURL.isEmpty());
        if (row.StatusNamesTheError) {
            EXPECT_NE(form->PlayerStatus->Text(), QStringLiteral("Connecting..."));
            EXPECT_TRUE(form->PlayerStatus->Text().contains(QLatin1String(row.StatusContains)))
                << form->PlayerStatus->Text().toStdString();
        } else {
            // An empty body leaves the status line as it was, though the no-data message is up.
            EXPECT_EQ(form->PlayerStatus->Text(), QStringLiteral("Connecting..."));
        }
    }
}

TEST_F(FormTest, ErrorStatusWithAWellFormedBodyIsApplied)
{
    // Neither the status 500 nor the root named error matters; the body parses, so its settings
    // are used.
    Server.ServeText("/livedata/radioplayer.xml",
                     "<error><config><stream>http://127.0.0.1:9/s</stream></config></error>", "text/xml", 500);
    RunStartup();
    EXPECT_EQ(Form->Station.StreamURL, QStringLiteral("http://127.0.0.1:9/s"));
    EXPECT_TRUE(Form->Layout6->Visible());
}

TEST_F(FormTest, UnusableStationAddressIsAConfigurationError)
{
    for (const char* address : {"ftp://127.0.0.1/", "127.0.0.1/livedata/", "http://127.0.0.1:1/no-slash", ""}) {
        SCOPED_TRACE(address);
        Server.ClearLog();
        // Set before the window is built, so that the window and its reload both see this address.
        qputenv("TOLVANE_STATION_URL", address);
        auto form = std::make_unique<TForm1>();
        form->StartupTimer->Fire();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Work.DocumentFetches.Running() == 0; }, 20000));
        EXPECT_TRUE(form->PlayerStatus->Text().contains(QStringLiteral("TOLVANE_STATION_URL")));
        EXPECT_EQ(form->NoDataMsg->Text(), QStringLiteral("Sorry, No data available"));
        EXPECT_FALSE(form->LoadProgress->Visible());
        // The address is turned down before anything is sent; the log was cleared above, so an
        // entry here would come from this round.
        EXPECT_TRUE(Server.Requests().empty());
    }
}

TEST_F(FormTest, SilentServerEndsTheFetchAfterTheResponseTimeout)
{
    Server.ServeStalled("/livedata/radioplayer.xml", 9000);
    QElapsedTimer clock;
    clock.start();
    RunStartup();
    // The bound covers the whole start-up in milliseconds and is stretched for sanitizer builds,
    // which run slower.
    EXPECT_LT(clock.elapsed(), 8000 * SanitizerSlowdown);
    EXPECT_EQ(Form->NoDataMsg->Text(), QStringLiteral("Sorry, No data available"));
    EXPECT_TRUE(Form->PlayerStatus->Text().contains(QStringLiteral("radioplayer.xml")))
        << Form->PlayerStatus->Text().toStdString();
}

TEST_F(FormTest, AFailedConfigurationFetchIsReadWholeInTheTooltipAndTheLog)
{
    LocalServer dead;
    const QString refusedBase = dead.BaseURL();
    dead.Stop();
    QString withPassword = refusedBase;
    withPassword.replace(QLatin1String("://"), QLatin1String("://listener:hunter2@"));

    for (const QString& base : {refusedBase, withPassword}) {
        SCOPED_TRACE(base.toStdString());
        // A new capture for each address, begun before the reload, so that the count of one
        // warning holds per round.
        TLogCapture log("tolvane.config");
        auto form = std::make_unique<TForm1>();
        form->Station.StationBaseURL = base;
        form->StartupTimer->Fire();
        // The configuration is fetched off the UI thread.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return form->PlayerStatus->Text().contains(QLatin1String("livedata/radioplayer.xml")); }, 15000));

        // The status line keeps the message, its address without the
        // password; the tooltip holds all of it.
        const QString status = form->PlayerStatus->Text();
        ASSERT_TRUE(status.contains(QLatin1String("livedata/radioplayer.xml"))) << status.toStdString();
        EXPECT_FALSE(status.contains(QLatin1String("hunter2"))) << status.toStdString();
        if (base == withPassword) {
            // Just the password is masked; the user name stays readable.
            EXPECT_TRUE(status.contains(QLatin1String("://listener:***@"))) << status.toStdString();
        }
        // The tooltip is HTML, so it is rendered to plain text before the comparison. Characters
        // of the message left unescaped in it could be taken for markup and make the two differ.
        QTextDocument tooltip;
        tooltip.setHtml(form->PlayerStatus->toolTip());
        EXPECT_EQ(tooltip.toPlainText(), status);

        // The log has it whole too, without the password.
        ASSERT_EQ(log.Warnings().size(), 1) << log.Warnings().join(u'\n').toStdString();
        // Looks through the captured messages of every level, not just the warnings.
        EXPECT_FALSE(log.Messages().join(u'\n').contains(QLatin1String("hunter2")));
        // The warning may begin with words of its own but has to end with exactly the text of the
        // status line.
        EXPECT_TRUE(log.Warnings()[0].endsWith(status)) << log.Warnings()[0].toStdString();
    }
}
