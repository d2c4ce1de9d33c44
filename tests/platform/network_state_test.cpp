// The network state service: the bare base answers nothing, the desktop
// service answers yes to every question.
#include "core/app_error.h"
#include "platform/net_state/NetworkState.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct TQuery {
    const char* Name;
    std::function<bool(TCustomNetworkState&)> Ask;
};

const TQuery Queries[] = {
    {"IsConnected", [](TCustomNetworkState& State) { return State.IsConnected(); }},
    {"IsWifiConnected", [](TCustomNetworkState& State) { return State.IsWifiConnected(); }},
    {"IsMobileConnected", [](TCustomNetworkState& State) { return State.IsMobileConnected(); }},
};

class NetworkStateTest : public testing::TestWithParam<TQuery> {};

TEST_P(NetworkStateTest, BareBaseRaisesTheAbstractCallError)
{
    const TQuery& query = GetParam();
    TCustomNetworkState bare;
    try {
        query.Ask(bare);
        ADD_FAILURE() << "the bare base answered";
    } catch (const EAppError& error) {
        EXPECT_TRUE(error.Message().contains(QLatin1String("Abstract Error")));
        EXPECT_TRUE(error.Message().contains(QLatin1String(query.Name))) << error.what();
    }
}

TEST_P(NetworkStateTest, DesktopServiceAnswersYesThroughTheBase)
{
    // The watchdog asks through the service object; the answers come from the
    // desktop overrides, every time.
    std::unique_ptr<TCustomNetworkState> service = std::make_unique<TNetworkState>();
    EXPECT_TRUE(GetParam().Ask(*service));
    EXPECT_TRUE(GetParam().Ask(*service));
}

INSTANTIATE_TEST_SUITE_P(Queries, NetworkStateTest, testing::ValuesIn(Queries), RowName());

}   // namespace
