// Construction of the window, the one-shot start-up, the reload sequence and
// the close of the window. All on the UI thread.
#include "ui/main/Unit1.h"

#include "platform/settings/station_setting.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* AOwner) : TForm(AOwner), StationBaseURL(StationBaseURLSetting())
{
    CreateDesign();
    BindEvents();
    if (!Form1)
        Form1 = this;

    // This desktop build has neither an application-event nor a phone dialer service yet.
    InBackground = false;
    Random.seed(quint32(QDateTime::currentMSecsSinceEpoch()));
    MinimumPageHeight = 200.0f;
    // The menu slides in from one screen width to the left, whatever the window's width.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        FloatAnimation2->StartValue = -screen->geometry().width();
    ImageLoadQueue.Clear();
    MenuPages.Clear();
    AdvertImages.Clear();
    MenuLinks.Clear();
    OnNowTileBitmap = nullptr;
    // Disabled in the design and left at the default interval of 1000 ms: the
    // reload starts about a second after the event loop does.
    StartupTimer->SetEnabled(true);
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::StartupTimerTimer(QObject*)
{
    // Once per run, however long the reload takes.
    StartupTimer->SetEnabled(false);
    ReloadStation();
}

void TForm1::ReloadStation()
{
    MetaDataTimer->SetEnabled(false);
    ImageTimer->SetEnabled(false);

    for (int i = ScheduleDays->TabCount() - 1; i >= 0; --i)
        delete ScheduleDays->Tab(i);

    // The lists never own their objects: the pages stay, only the entries go.
    MenuPages.Clear();
    AdvertImages.Clear();
    MenuLinks.Clear();

    MenuPage->SetVisible(false);
    for (TControl* tile : MenuPage->Controls())
        delete tile;

    NoDataMsg->SetVisible(true);
    NoDataMsg->SetText(QStringLiteral("Loading..."));
    LoadProgress->SetVisible(true);
    LoadProgress->SetValue(5);

    LoadStationConfig();
    // No configuration, or one without a stream: the loading screen stays.
    if (StreamURL.isEmpty())
        return;
}

void TForm1::FormClose(QObject*, TCloseAction&)
{
}
