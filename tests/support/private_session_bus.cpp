/*
 * Writes a bus configuration into a temporary folder, starts dbus-daemon with it and takes the
 * address from the line the daemon prints. A step that fails returns early and leaves the address
 * empty. Connection names are remembered so that the destructor can drop them before it ends the
 * daemon.
 */
#include "tests/support/private_session_bus.h"

#include <QFile>

PrivateSessionBus::PrivateSessionBus()
{
    // Like the session bus, but it starts no services.
    const QString config = FDir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write("<busconfig><type>session</type><listen>unix:tmpdir=" + FDir.path().toUtf8() +
               "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
               "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
    file.close();
    FDaemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config,
                                                  QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!FDaemon.waitForStarted(5000))
        return;
    // Output may come in pieces, so this waits for a whole line, or gives up after five silent
    // seconds.
    while (!FDaemon.canReadLine() && FDaemon.waitForReadyRead(5000)) {
    }
    Address = QString::fromUtf8(FDaemon.readLine()).trimmed();
}

QDBusConnection PrivateSessionBus::Connect(const QString& Name)
{
    if (!FConnections.contains(Name))
        FConnections.append(Name);
    return QDBusConnection::connectToBus(Address, Name);
}

PrivateSessionBus::~PrivateSessionBus()
{
    for (const QString& name : FConnections)
        QDBusConnection::disconnectFromBus(name);
    FDaemon.terminate();
    if (!FDaemon.waitForFinished(5000))
        FDaemon.kill();
    FDaemon.waitForFinished(5000);
}
