// The configuration entries that become tiles without another download: the
// On Now tile (photo), advert tiles, web link tiles (HTML) and information
// pages written in the configuration (INFO), from the texts the configuration
// walk read (station_builder.cpp). UI thread.
#include "ui/main/Unit1.h"

#include "ui/toolkit/memo.h"

void TForm1::AddPhotoEntry(const QString& Icon, const QString& Title)
{
    // The now-playing picture goes into the latest On Now tile's picture.
    OnNowTileBitmap = AddMenuTile(OnNowPage, Title, Icon, QString());
}

void TForm1::AddAdvertEntry(const QString& Image, const QString& Link)
{
    if (!Image.isEmpty()) {
        AddMenuTile(nullptr, QString(), Image, Link);
        return;
    }
    // A random advert picture, picked once; the walk made sure there is one
    // to pick, and read no link.
    const int pick = int(Random.bounded(quint32(AdvertImages.Count())));
    AddMenuTile(nullptr, QString(), AdvertImages.Strings(pick), QString());
}

void TForm1::AddHTMLEntry(bool External, const QString& Icon, const QString& Source, const QString& Title)
{
    AddMenuTile(External ? nullptr : HTMLPage, Title, Icon, Source);
}

TForm1::TInfoPage TForm1::AddInfoPage(const QString& Title)
{
    auto* page = new TLayout(Layout3, CreateHidden);
    page->SetAlign(TAlignLayout::Client);
    page->SetHitTest(true);
    page->SetGestureManager(GestureManager1);
    page->SetStandardGestures(GestureBit(TStandardGesture::sgiRight));
    page->OnGesture = [this](QObject* Sender, const TGestureEventInfo& EventInfo, bool& Handled) {
        Layout3Gesture(Sender, EventInfo, Handled);
    };

    auto* heading = new TText(page);
    heading->SetAlign(TAlignLayout::Top);
    heading->ChangeTextSettings([](TTextSettings& s) {
        s.HorzAlign = TTextAlign::Center;
        s.FontSize = 40;
        s.WordWrap = false;
        s.FontColor = 0xFF002A46;
    });
    heading->SetHitTest(false);
    // Its height stays the control's default (50), as the day headings' does.
    heading->SetText(Title);

    auto* body = new TMemo(page);
    body->SetAlign(TAlignLayout::Client);
    body->SetWordWrap(true);
    body->SetReadOnly(true);
    body->SetGestureManager(GestureManager1);
    body->SetStandardGestures(GestureBit(TStandardGesture::sgiRight));
    body->OnGesture = [this](QObject* Sender, const TGestureEventInfo& EventInfo, bool& Handled) {
        Layout3Gesture(Sender, EventInfo, Handled);
    };
    body->SetHitTest(true);
    body->SetMargins({10, 0, 10, 0});
    body->SetFontSize(16);
    // The last paragraph can be scrolled clear of the menu-button bar.
    body->SetCoveringBar(Layout6);

    // The paragraphs go in all at once when the entry has been read (or the
    // walk ends in it), so the body is laid out once.
    return {page, body};
}

void TForm1::AddInfoTile(const TInfoPage& Info, const QString& Icon, const QString& Title)
{
    Info.Body->SetShowScrollBars(true);
    AddMenuTile(Info.Page, Title, Icon, QString());
}
