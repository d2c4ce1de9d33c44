// The network state service: the bare base answers nothing, the desktop
// service answers yes to every question.
#include "core/app_error.h"
#include "platform/net_state/NetworkState.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

struct TQuery {
    const char* Name;
    std::function<bool(TCustomNetworkState&)> Ask;
};

const std::vector<TQuery>& Queries()
{
    static const std::vector<TQuery> queries = {
        {"IsConnected", [](TCustomNetworkState& State) { return State.IsConnected(); }},
        {"IsWifiConnected", [](TCustomNetworkState& State) { return State.IsWifiConnected(); }},
        {"IsMobileConnected", [](TCustomNetworkState& State) { return State.IsMobileConnected(); }},
    };
    return queries;
}

TEST(NetworkStateTest, BareBaseRaisesTheAbstractCallErrorForEveryQuery)
{
    TCustomNetworkState bare;
    for (const TQuery& query : Queries()) {
        SCOPED_TRACE(query.Name);
        try {
            query.Ask(bare);
            ADD_FAILURE() << "the bare base answered";
        } catch (const EAppError& error) {
            EXPECT_TRUE(error.Message().contains(QLatin1String("Abstract Error")));
            EXPECT_TRUE(error.Message().contains(QLatin1String(query.Name))) << error.what();
        }
    }
}

TEST(NetworkStateTest, DesktopServiceAnswersYesToEveryQueryThroughTheBase)
{
    // The watchdog asks through the service object; the answers come from the
    // desktop overrides, every time.
    std::unique_ptr<TCustomNetworkState> service = std::make_unique<TNetworkState>();
    for (const TQuery& query : Queries()) {
        SCOPED_TRACE(query.Name);
        EXPECT_TRUE(query.Ask(*service));
        EXPECT_TRUE(query.Ask(*service));
    }
}

}   // namespace
