/*
 * Picks the station's base address at each call; a variable set to empty text still overrides the
 * built-in one.
 */
#include "platform/settings/station_setting.h"

#include <QtGlobal>

QString StationBaseURLSetting()
{
    if (qEnvironmentVariableIsSet(StationURLVariable))
        return qEnvironmentVariable(StationURLVariable);
    return QStringLiteral(TOLVANE_STATION_URL_DEFAULT);
}
