// The configuration entries that become tiles without another download: the
// On Now tile (photo), advert tiles, web link tiles (HTML) and information
// pages written in the configuration (INFO). Run by the configuration walk on
// the UI thread; an entry that cannot be applied ends the walk with its error.
#include "ui/main/Unit1.h"

#include "core/app_error.h"
#include "core/html_encoding.h"
#include "core/station_walk.h"
#include "core/text_rules.h"
#include "ui/toolkit/memo.h"

#include <QScopeGuard>
#include <QStringList>

#include <algorithm>

namespace {

QString ChildText(const TXMLNode& Entry, const char* Name)
{
    return Entry.ChildNode(QLatin1String(Name)).Text();
}


}  // namespace

void TForm1::AddPhotoEntry(const TXMLNode& Entry)
{
    const QString icon = ChildText(Entry, "icon");
    const QString title = ChildText(Entry, "title");
    // The now-playing picture goes into the latest On Now tile's picture.
    OnNowTileBitmap = AddMenuTile(OnNowPage, title, icon, QString());
}

void TForm1::AddAdvertEntry(const TXMLNode& Entry)
{
    const QString image = ChildText(Entry, "image");
    if (!image.isEmpty()) {
        AddMenuTile(nullptr, QString(), image, ChildText(Entry, "link"));
        return;
    }
    // A random advert picture, picked once; the entry's link is not read.
    if (AdvertImages.Count() == 0)
        throw NoAdvertPicturesError();
    const int pick = int(Random.bounded(quint32(AdvertImages.Count())));
    AddMenuTile(nullptr, QString(), AdvertImages.Strings(pick), QString());
}

void TForm1::AddHTMLEntry(const TXMLNode& Entry)
{
    const bool external = IsFlagOn(ChildText(Entry, "external"));
    const QString icon = ChildText(Entry, "icon");
    const QString source = ChildText(Entry, "source");
    const QString title = ChildText(Entry, "title");
    AddMenuTile(external ? nullptr : HTMLPage, title, icon, source);
}

void TForm1::AddInfoEntry(const TXMLNode& Entry)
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
    heading->SetText(ChildText(Entry, "title"));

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

    // The paragraphs go into the body all at once, laid out once, when the
    // entry has been read: also when a Size or Colour ends the walk half-way,
    // so the paragraphs read before it stay on the page.
    QStringList paragraphs;
    auto putParagraphsIntoBody = qScopeGuard([&] { body->SetLines(paragraphs); });

    // A later Size or Colour replaces an earlier one, and applies to every paragraph.
    for (const TXMLNode& child : Entry.Elements()) {
        const QString name = child.NodeName();
        if (SameEntryName(name, QStringLiteral("Text"))) {
            paragraphs.append(InfoParagraph(child));
        } else if (SameEntryName(name, QStringLiteral("Size"))) {
            body->SetFontSize(std::clamp<qint32>(InfoFontSize(Entry, child), 1, LargestInfoFontSize));
        } else if (SameEntryName(name, QStringLiteral("Colour"))) {
            body->SetFontColor(InfoFontColour(Entry, child));
        }
    }
    putParagraphsIntoBody.dismiss();
    body->SetLines(paragraphs);
    body->SetShowScrollBars(true);

    const QString icon = ChildText(Entry, "icon");
    const QString title = ChildText(Entry, "title");
    AddMenuTile(page, title, icon, QString());
}
