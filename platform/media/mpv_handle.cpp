#include "platform/media/mpv_handle.h"

#include "core/app_error.h"

TMpvHandle::TMpvHandle()
    : FHandle(mpv_create())
{
    if (!FHandle)
        throw EAppError(QStringLiteral(
            "The audio player could not be started (libmpv needs the C numeric locale)."));
}

void TMpvHandle::SetOption(const char* Name, const char* Value)
{
    const int error = mpv_set_option_string(FHandle.get(), Name, Value);
    if (error < 0)
        throw EAppError(QStringLiteral("The audio player refused its setting %1=%2: %3")
                            .arg(QString::fromUtf8(Name), QString::fromUtf8(Value),
                                 MpvErrorText(error)));
}

void TMpvHandle::SetKeyValueOption(const char* Name, const char* Key, const char* Value)
{
    // libmpv copies the node; these only need to live for the call.
    char* keys[] = {const_cast<char*>(Key)};
    mpv_node values[1] = {};
    values[0].format = MPV_FORMAT_STRING;
    values[0].u.string = const_cast<char*>(Value);
    mpv_node_list list{};
    list.num = 1;
    list.keys = keys;
    list.values = values;
    mpv_node map{};
    map.format = MPV_FORMAT_NODE_MAP;
    map.u.list = &list;
    const int error = mpv_set_option(FHandle.get(), Name, MPV_FORMAT_NODE, &map);
    if (error < 0)
        throw EAppError(QStringLiteral("The audio player refused its setting %1 (%2=%3): %4")
                            .arg(QString::fromUtf8(Name), QString::fromUtf8(Key),
                                 QString::fromUtf8(Value), MpvErrorText(error)));
}

void TMpvHandle::Initialize()
{
    const int error = mpv_initialize(FHandle.get());
    if (error < 0)
        throw EAppError(QStringLiteral("The audio player could not be started: %1")
                            .arg(MpvErrorText(error)));
}

QString MpvErrorText(int Error)
{
    return QString::fromUtf8(mpv_error_string(Error));
}
