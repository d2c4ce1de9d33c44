#pragma once

#include <QObject>
#include <QString>

// Where the reload stands, as its screen shows it.
enum class TLoadingStage {
    // The window as built: "Loading..." over an empty bar, before the reload.
    Design,
    // The configuration (and the schedules it names) on its way: the bar at 5.
    Configuration,
    // No configuration was obtained: "Sorry, No data available", no bar. The run goes no further.
    NoData,
    // A configuration without a stream address: "Loading..." at 5 for good.
    NoStream,
    // A stream was found: the update check, the play step and the image
    // loader, the bar from 15 towards 100.
    Starting,
    // The image loader's last step has run: the menu shows, the screen is gone.
    Ready,
};

// The reload's loading screen: its message, whether the message shows, and the
// progress bar under it (its own flag and its value, 0 to 100). The window's
// NoDataMsg and LoadProgress follow the signals and are never read back:
// whoever needs to know whether the screen is up asks here.
//
// The bar belongs to the message: while the message is hidden the bar does not
// show whatever its own flag says, and the flag is kept. The playing step
// adds the stream's share to the bar as long as the bar's own flag is set,
// also once the message has gone.
//
// One object on the UI thread; its signals are delivered as they are emitted.
class TLoadingScreen : public QObject {
    Q_OBJECT
public:
    explicit TLoadingScreen(QObject* Parent = nullptr);

    TLoadingStage Stage() const { return FStage; }
    // The loading screen is up: its message shows (the image loader's last
    // step hides it).
    bool Up() const { return FMessageShown; }
    QString Message() const { return FMessage; }
    bool BarShown() const { return FBarShown; }
    qreal BarValue() const { return FBarValue; }
    // The reload ended without a station to play, and nothing further
    // happens in this run: no configuration, or one without a stream.
    bool NoStation() const { return FStage == TLoadingStage::NoData || FStage == TLoadingStage::NoStream; }

    // The reload's first steps: "Loading..." with the bar at 5.
    void Begin();
    // No configuration: its message, and the bar goes.
    void NoData();
    // The configuration named no stream: the screen stays as it is.
    void NoStream();
    // The configuration is applied and has a stream: the bar at 15.
    void StreamFound();
    // Sets the bar, held to 0 to 100 as the bar holds it.
    void SetBar(qreal Value);
    void AdvanceBar(qreal Step);
    // The playing step's share, while the bar's own flag is set.
    void AddStreamShare();
    // The image loader's last step: the message goes (and the bar with it).
    void Finish();

signals:
    void MessageChanged(const QString& Text);
    void MessageShownChanged(bool Shown);
    void BarShownChanged(bool Shown);
    void BarValueChanged(qreal Value);

private:
    void ShowMessage(const QString& Text);
    void SetMessageShown(bool Shown);
    void SetBarShown(bool Shown);

    TLoadingStage FStage = TLoadingStage::Design;
    QString FMessage = QStringLiteral("Loading...");
    bool FMessageShown = true;
    bool FBarShown = true;
    qreal FBarValue = 0;
};
