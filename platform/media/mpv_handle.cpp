/*
 * Turns libmpv's C error returns into EAppError while one core is created, configured and started.
 * Every call goes through Mpv(), so constructing the first handle may load the library and can
 * throw for that reason too. Options come next and Initialize last; a throw along the way leaves
 * the core owned by FHandle, which destroys it.
 */
#include "platform/media/mpv_handle.h"

#include "core/app_error.h"

#include <QStringList>

TMpvHandle::TMpvHandle()
    : FHandle(Mpv().create())
{
    if (!FHandle)
        throw EAppError(QStringLiteral(
            "The audio player could not be started (libmpv needs the C numeric locale)."));
}

void TMpvHandle::SetOption(const char* Name, const char* Value)
{
    const int error = Mpv().set_option_string(FHandle.get(), Name, Value);
    if (error < 0)
        throw EAppError(QStringLiteral("The audio player refused its setting %1=%2: %3")
                            .arg(QString::fromUtf8(Name), QString::fromUtf8(Value),
                                 MpvErrorText(error)));
}

void TMpvHandle::SetKeyValueOption(const char* Name, const TKeyValues& Values)
{
    // libmpv copies the node; these only need to live for the call.
    std::vector<char*> keys;
    // Runs parallel to keys: values[i] belongs to keys[i], so both must grow together.
    std::vector<mpv_node> values;
    QStringList described;
    for (const auto& [key, value] : Values) {
        keys.push_back(const_cast<char*>(key));
        mpv_node node{};
        node.format = MPV_FORMAT_STRING;
        node.u.string = const_cast<char*>(value);
        values.push_back(node);
        described.append(QString::fromUtf8(key) + u'=' + QString::fromUtf8(value));
    }
    mpv_node_list list{};
    // The arrays' addresses are taken only after the loop, because push_back may move them. One
    // pair such as protocol_whitelist=http,https,tls,tcp gives num 1, its commas staying inside
    // the value.
    list.num = int(Values.size());
    list.keys = keys.data();
    list.values = values.data();
    mpv_node map{};
    map.format = MPV_FORMAT_NODE_MAP;
    map.u.list = &list;
    const int error = Mpv().set_option(FHandle.get(), Name, MPV_FORMAT_NODE, &map);
    if (error < 0)
        throw EAppError(QStringLiteral("The audio player refused its setting %1 (%2): %3")
                            .arg(QString::fromUtf8(Name), described.join(u','), MpvErrorText(error)));
}

void TMpvHandle::Initialize()
{
    const int error = Mpv().initialize(FHandle.get());
    if (error < 0)
        throw EAppError(QStringLiteral("The audio player could not be started: %1")
                            .arg(MpvErrorText(error)));
}

QString MpvErrorText(int Error)
{
    return QString::fromUtf8(Mpv().error_string(Error));
}
