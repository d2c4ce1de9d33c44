// One player per session, both sides on a private session bus: the running
// player's service and a launch's requests to it, each answered as the
// launching side reads the answer. The launch asks from a thread of its own,
// as a separate process would, while the service answers from the event loop.
#include "platform/app_instance/application_service.h"
#include "platform/app_instance/running_player.h"
#include "tests/support/private_session_bus.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>

class ApplicationServiceTest : public WithPrivateSessionBus<::testing::Test> {
protected:
    void SetUp() override
    {
        WithPrivateSessionBus::SetUp();
        if (!Bus)
            return;
        Service = std::make_unique<TApplicationService>();
        ASSERT_EQ(Service->Claim(Bus->Connect(QStringLiteral("tolvane-test-player"))), TApplicationService::TClaim::Owned);
    }
    // The service goes before its bus.
    void BusEnding() override { Service.reset(); }

    // Asks as a launch does, answered while the event loop runs here.
    template <typename TResult>
    TResult Ask(std::function<TResult(const QDBusConnection&)> Request)
    {
        const QDBusConnection launch = Bus->Connect(QStringLiteral("tolvane-test-launch"));
        std::future<TResult> answer = std::async(std::launch::async, [&] { return Request(launch); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                    10000));
        return answer.get();
    }

    std::unique_ptr<TApplicationService> Service;
};

TEST_F(ApplicationServiceTest, APlayerWithItsStationTakesTheRequestsAndOneWithoutGivesWay)
{
    QStringList done;
    Service->OnActivate = [&](const QString&) { done.append(QStringLiteral("raised")); };
    Service->OnPlay = [&] {
        done.append(QStringLiteral("played"));
        return QString();
    };
    Service->OnStop = [&] { done.append(QStringLiteral("stopped")); };
    Service->OnGiveWay = [&] { done.append(QStringLiteral("gave way")); };
    bool noStation = false;
    Service->GivesWay = [&] { return noStation; };

    const struct {
        const char* Name;
        bool NoStation;
        std::function<RunningPlayer::TAnswer(const QDBusConnection&)> Request;
        RunningPlayer::TOutcome Outcome;
        const char* Done;
    } rows[] = {
        {"launched again, with a station", false, RunningPlayer::Activate, RunningPlayer::TOutcome::Done, "raised"},
        {"--play, with a station", false, [](const QDBusConnection& B) { return RunningPlayer::RunAction(B, QStringLiteral("play")); },
         RunningPlayer::TOutcome::Done, "played"},
        {"launched again, without a station", true, RunningPlayer::Activate, RunningPlayer::TOutcome::GivingWay,
         "gave way"},
        {"--play, without a station", true, [](const QDBusConnection& B) { return RunningPlayer::RunAction(B, QStringLiteral("play")); },
         RunningPlayer::TOutcome::GivingWay, "gave way"},
        // Only a launch and a play give way: a stop is a stop.
        {"--stop, without a station", true, [](const QDBusConnection& B) { return RunningPlayer::RunAction(B, QStringLiteral("stop")); },
         RunningPlayer::TOutcome::Done, "stopped"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        noStation = row.NoStation;
        done.clear();
        const RunningPlayer::TAnswer answer = Ask<RunningPlayer::TAnswer>(row.Request);
        EXPECT_EQ(answer.Outcome, row.Outcome) << answer.Error.toStdString();
        EXPECT_EQ(done, QStringList{QString::fromLatin1(row.Done)});
    }
}

TEST_F(ApplicationServiceTest, APlayThePlayerCannotCarryOutIsRefusedWithTheReason)
{
    Service->OnPlay = [] { return QStringLiteral("the player is closing"); };
    const RunningPlayer::TAnswer answer = Ask<RunningPlayer::TAnswer>(
        [](const QDBusConnection& B) { return RunningPlayer::RunAction(B, QStringLiteral("play")); });
    EXPECT_EQ(answer.Outcome, RunningPlayer::TOutcome::Failed);
    EXPECT_EQ(answer.Error, QStringLiteral("the player is closing"));
}

TEST_F(ApplicationServiceTest, ALaunchWaitsUntilThePlayerThatGivesWayHasGone)
{
    const std::function<bool(const QDBusConnection&)> waitBriefly = [](const QDBusConnection& B) {
        return RunningPlayer::WaitUntilGone(B, 200);
    };
    const std::function<bool(const QDBusConnection&)> wait = [](const QDBusConnection& B) {
        return RunningPlayer::WaitUntilGone(B, 5000);
    };
    // Owned all along: the wait gives up at its bound.
    EXPECT_FALSE(Ask(waitBriefly));
    // The player goes while the launch waits: the name comes free.
    QTimer::singleShot(100, [this] { Service.reset(); });
    EXPECT_TRUE(Ask(wait));
}
