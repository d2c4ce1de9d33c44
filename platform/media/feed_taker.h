#pragma once

// The media player core's feeding side, shared by its plain and its HLS feed
// (private to platform/media): what takes a stream's audio on the session's
// feeding thread and pushes it into the pipeline its format needs.

#include "core/address_kind.h"
#include "core/app_error.h"
#include "core/audio_format.h"
#include "core/icy_metadata.h"
#include "core/log_categories.h"
#include "platform/media/playback_core.h"

#include <optional>

// Takes the audio of one resolve (or one HLS stream): builds the session's
// pipeline from the first bytes when it has none, then pushes every byte.
class TMediaPlayer::TCore::TFeedTaker : public TAudioTaker {
public:
    TFeedTaker(TCore& Core, TSessionPtr Session, bool Reconnecting)
        : FCore(Core), FSession(std::move(Session)), FDiscontinuous(Reconnecting)
    {
    }

    bool Begin(const QString& Address, const THTTPStreamHead& Head, const QByteArray& FirstBytes,
               const TOpenReport& Report) override
    {
        if (Head.IcyMetaInterval > 0)
            FIcy.emplace(Head.IcyMetaInterval);
        const QByteArray audio = FIcy ? FIcy->Audio(FirstBytes.constData(), FirstBytes.size()) : FirstBytes;
        const TAudioFormat format = DetectAudioFormat(Head.ContentType, audio);
        {
            std::lock_guard lock(FCore.FLock);
            if (FSession->Cancel->Cancelled())
                return false;
            FCore.FLastOpen = Report;
        }
        if (format == TAudioFormat::Unknown)
            return Fail(QStringLiteral("not a format the player decodes (%1)")
                            .arg(Head.ContentType.isEmpty() ? QStringLiteral("no Content-Type")
                                                            : QString::fromLatin1(Head.ContentType)));
        std::unique_lock lock(FCore.FLock);
        if (!FSession->Pipeline) {
            const double volume = FCore.FVolume;
            lock.unlock();
            std::unique_ptr<TGstPipeline> pipeline;
            try {
                pipeline = std::make_unique<TGstPipeline>(format, *FCore.FOutput, volume);
            } catch (const EAppError& error) {
                return Fail(error.Message());
            }
            // Paused: the output comes up and takes the first audio (the
            // preroll), and Play then only has to start it.
            pipeline->SetState(GST_STATE_PAUSED);
            qCInfo(LogMedia).noquote() << "Decoding" << AddressForLog(Address) << "as" << AudioFormatName(format);
            lock.lock();
            if (FSession->Cancel->Cancelled()) {
                lock.unlock();
                return false;   // the pipeline goes with this function
            }
            FSession->Pipeline = std::move(pipeline);
        } else if (FSession->Pipeline->Format() != format) {
            lock.unlock();
            return Fail(QStringLiteral("came back as %1 instead of %2")
                            .arg(AudioFormatName(format), AudioFormatName(FSession->Pipeline->Format())));
        }
        if (FDiscontinuous)
            FCore.LogStreamBackLocked(Address);
        FSession->AudioAddress = Address;
        // Valid until this thread has ended: only the control thread tears
        // the session down, after joining it.
        FPipeline = FSession->Pipeline.get();
        FCore.FChanged.notify_all();
        lock.unlock();
        return Push(audio.constData(), std::size_t(audio.size()));
    }

    bool Data(const char* Bytes, std::size_t Size) override
    {
        if (!FIcy)
            return Push(Bytes, Size);
        const QByteArray audio = FIcy->Audio(Bytes, qsizetype(Size));
        return Push(audio.constData(), std::size_t(audio.size()));
    }

    // Why the audio that was found does not play, when it does not.
    const QString& Failure() const { return FFailure; }

private:
    bool Push(const char* Bytes, std::size_t Size)
    {
        if (Size == 0)
            return true;
        if (!FPipeline->Push(Bytes, Size, FDiscontinuous))
            return false;
        FDiscontinuous = false;
        std::lock_guard lock(FCore.FLock);
        if (FCore.FPausedForSilence && FCore.FSession == FSession)
            FSession->DataAfterSilence = true;
        return !FSession->Cancel->Cancelled();
    }

    bool Fail(const QString& Why)
    {
        FFailure = Why;
        return false;
    }

    TCore& FCore;
    TSessionPtr FSession;
    bool FDiscontinuous;
    std::optional<TIcyMetadataRemover> FIcy;
    TGstPipeline* FPipeline = nullptr;
    QString FFailure;
};
