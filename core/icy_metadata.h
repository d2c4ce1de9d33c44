#pragma once

#include <QByteArray>

// Takes the metadata blocks out of an ICY (SHOUTcast, icecast) stream that
// interleaves them: every Interval bytes of audio come one length byte (16
// bytes a step) and that much metadata. The player asks for none, so a
// server normally sends none; one that sends them anyway (its answer names
// icy-metaint) must not have them decoded as audio. Fed in pieces of any
// size, across which blocks may be split.
class TIcyMetadataRemover {
public:
    explicit TIcyMetadataRemover(int Interval) : FInterval(Interval), FAudioLeft(Interval) {}

    // The audio bytes of the next piece of the stream.
    QByteArray Audio(const char* Bytes, qsizetype Size);

private:
    int FInterval;
    qsizetype FAudioLeft;        // audio bytes before the next length byte
    qsizetype FMetadataLeft = 0; // metadata bytes still to skip
};
