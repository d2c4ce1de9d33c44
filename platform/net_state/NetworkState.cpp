/*
 * Answers yes to each connection question on TNetworkState, while the base class throws EAppError
 * naming the question that a subclass left unanswered.
 */
#include "platform/net_state/NetworkState.h"

#include "core/app_error.h"

#include <QString>

namespace {

// Being noreturn, it lets the bool methods below end without a return statement.
[[noreturn]] void RaiseAbstractCall(const char* Query)
{
    throw EAppError(QStringLiteral("Abstract Error: TCustomNetworkState::%1 has no implementation")
                        .arg(QLatin1String(Query)));
}

}   // namespace

bool TCustomNetworkState::IsConnected()
{
    RaiseAbstractCall("IsConnected");
}

bool TCustomNetworkState::IsWifiConnected()
{
    RaiseAbstractCall("IsWifiConnected");
}

bool TCustomNetworkState::IsMobileConnected()
{
    RaiseAbstractCall("IsMobileConnected");
}

bool TNetworkState::IsConnected()
{
    return true;
}

bool TNetworkState::IsWifiConnected()
{
    return true;
}

bool TNetworkState::IsMobileConnected()
{
    return true;
}
