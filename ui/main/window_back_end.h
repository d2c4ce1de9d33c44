#pragma once

// The playback controller's back end in the window: the media player, opened
// and played on the window's start-up threads, and the network state service
// the window holds. It decides nothing: it answers and does what the
// controller says. On the UI thread; the start-up threads touch the player only.
#include "ui/main/Unit1.h"

#include "core/playback_back_end.h"

class TForm1::TPlaybackBackEnd final : public IPlaybackBackEnd, public INetworkQuestions {
public:
    explicit TPlaybackBackEnd(TForm1& Form) : Form(Form) {}

    bool PlayerPlaying() const override;
    bool PlayerHasMedia() const override;
    bool StartsRunning() const override;
    double Volume() const override;
    TCancelToken StartStream(const QString& Address, std::function<void(bool Playing)> Outcome) override;
    void StopPlayer() override;
    void ResumePlayer() override;
    void SetVolume(double Volume) override;

    // The window's NetState, whichever the window holds at the moment.
    bool IsConnected() override;
    bool IsWifiConnected() override;
    bool IsMobileConnected() override;

    // Cancels every start and resume under way, stops the player when one is
    // still inside it, and waits for their threads.
    void EndStarts();

private:
    TForm1& Form;
};
