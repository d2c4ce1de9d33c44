/*
 * Walks each piece by two counts that outlive the call: metadata still due is skipped first, a
 * length byte is read once the audio count is zero, and otherwise audio is copied.
 */
#include "core/icy_metadata.h"

#include <algorithm>

QByteArray TIcyMetadataRemover::Audio(const char* Bytes, qsizetype Size)
{
    // Without a positive interval there is no length byte to find, so the piece passes through
    // whole.
    if (FInterval <= 0)
        return QByteArray(Bytes, Size);
    QByteArray audio;
    audio.reserve(Size);
    qsizetype at = 0;
    while (at < Size) {
        if (FMetadataLeft > 0) {
            const qsizetype skipped = std::min(FMetadataLeft, Size - at);
            FMetadataLeft -= skipped;
            at += skipped;
            if (FMetadataLeft == 0)
                FAudioLeft = FInterval;
            continue;
        }
        // Read as unsigned, so a byte of 0xFF means 4080 bytes to skip, not a negative count.
        if (FAudioLeft == 0) {
            // The length byte: 16 bytes of metadata for each step; 0 for none.
            FMetadataLeft = qsizetype(static_cast<unsigned char>(Bytes[at])) * 16;
            ++at;
            if (FMetadataLeft == 0)
                FAudioLeft = FInterval;
            continue;
        }
        const qsizetype taken = std::min(FAudioLeft, Size - at);
        audio.append(Bytes + at, taken);
        FAudioLeft -= taken;
        at += taken;
    }
    return audio;
}
