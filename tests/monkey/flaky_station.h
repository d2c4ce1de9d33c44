#pragma once

// The demo station's documents and pictures served by a station that
// misbehaves at random: answers delayed by up to 3 s, cut off half-way, 404
// and 503, pictures redirected to local files, a now-playing line that changes
// every second, and a stream that drops or stalls and comes back. Every local
// address it hands out points into a decoy folder that the test watches, so a
// player that opened one is caught.

#include "tests/support/local_server.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <string>

namespace httplib {
struct Response;
}

class FlakyStation {
public:
    // Seed: the run's own, so a failing run's station behaves alike (as far
    // as the network's timing lets it). DecoyFolder: where the local
    // addresses point.
    FlakyStation(std::uint64_t Seed, const QString& DecoyFolder);

    QString BaseURL() const { return Server.BaseURL(); }
    // The stream drops, or stalls until the next call; called by the test's clock.
    void DisturbTheStream();

private:
    enum class TMood { Fine, Slow, Missing, Unavailable, CutOff, ToLocalFile };
    TMood NextMood(int FinePercent);
    int RandomBetween(int Low, int High);
    // Answers as Mood has it, and says so; false when the answer is still to
    // be given (fine, or slow and now due). LocalName: the decoy it redirects to.
    bool Misbehave(TMood Mood, httplib::Response& Response, const QByteArray& Body, const std::string& ContentType,
                   const char* LocalName);
    void ServeDocument(const std::string& Path, QByteArray Body, int FinePercent);
    void ServePicture(const std::string& Path, QByteArray Picture);
    QByteArray NowPlaying();

    LocalServer Server;
    QString FDecoy;
    std::mutex FLock;          // the generator is shared by the server's threads
    std::mt19937_64 FRandom;
    bool FStalled = false;
};
