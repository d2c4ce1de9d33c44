#pragma once

#include "core/app_error.h"
#include "core/xml_document.h"

#include <QStringList>

// How the station configuration is read: which elements count, in which
// order their texts are read, and what each entry asks to be built. The
// window builds tiles and pages from it; the station check reports on it.
// Both see the same reads in the same order, so a text that cannot be read
// ends both at the same place, with the same error (EAppError), and what the
// receiver built before it stays.

// The settings read once before the entries.
struct TStationSettings {
    QString Stream;             // config/stream: the stream's full address
    QString MetaData;           // config/metadata: the now-playing document's full address
    QString IconsFolder;        // config/icons: relative to the station's base address
    QString AdvertsFolder;      // adverts/images: relative to the station's base address
    QStringList AdvertImages;   // adverts/advert texts, in document order
    QString HomeButton;         // config/homebutton as written; the bar shows whatever it says
};

// The settings one by one, in the order they are read: a receiver that keeps
// each at once keeps those read before a text that cannot be read.
enum class TStationSetting { Stream, MetaData, IconsFolder, AdvertsFolder, AdvertImage, HomeButton };

enum class TStationEntryType { Photo, Advert, Contacts, Schedule, HTML, INFO };

// The type of a child of the configuration's root, compared in this order
// without regard to ASCII letter case; none for anything that is no entry.
std::optional<TStationEntryType> StationEntryType(const TXMLNode& Child);
QString StationEntryTypeName(TStationEntryType Type);

// The rows of the contacts page, in the order they are read.
enum class TContactsField {
    Email, Phone, Facebook, Twitter, Instagram, Address1, Address2, Address3, Address4,
    FacebookLink, TwitterLink, InstagramLink,
};
QString ContactsFieldName(TContactsField Field);

// The named children each entry type reads, by exact name: what a station
// check compares the children it finds with.
QStringList StationEntryChildNames(TStationEntryType Type);
// Whether the walk reads this child of an entry: one of its names exactly, or
// an information page's Text, Size or Colour, which are met by position in any
// letter case.
bool IsStationEntryChildRead(TStationEntryType Type, const TXMLNode& Child);

// What the walk hands on, call by call, in document order. Each call comes
// after the texts it carries were read; a text that cannot be read raises
// before the call.
class TStationWalkReceiver {
public:
    virtual ~TStationWalkReceiver() = default;

    // Each setting as soon as it is read (AdvertImage once per advert picture).
    virtual void Setting(TStationSetting Which, const QString& Text) { (void)Which, (void)Text; }
    // All of them, once read.
    virtual void Settings(const TStationSettings& Settings) = 0;

    // An entry of a known type, before its flag is read (the schedule's tabs
    // move to the top whatever its flag says), and one whose flag is off.
    virtual void EntryMet(TStationEntryType Type, const TXMLNode& Entry) { (void)Type, (void)Entry; }
    virtual void EntrySkipped(TStationEntryType Type, const TXMLNode& Entry) { (void)Type, (void)Entry; }
    // A child of the root that is no entry (config and adverts included).
    virtual void OtherChild(const TXMLNode& Child) { (void)Child; }

    // The On Now tile.
    virtual void Photo(const QString& Icon, const QString& Title) = 0;
    // An advert tile. An empty Image asks for a random advert picture; the
    // link is then not read and Link is empty.
    virtual void Advert(const QString& Image, const QString& Link) = 0;
    // A web link tile, opened outside the player when External.
    virtual void HTMLLink(bool External, const QString& Icon, const QString& Source, const QString& Title) = 0;

    // The contacts page's rows, one by one, then its tile.
    virtual void ContactsText(TContactsField Field, const QString& Text) = 0;
    virtual void ContactsTile(const QString& Icon, const QString& Title) = 0;

    // A visible schedule: its document's address and the folder of its
    // pictures (both relative to the station's base address); the receiver
    // fetches and reads the document. Then the schedule's tile.
    virtual void Schedule(const TXMLNode& Entry, const QString& Source, const QString& Images) = 0;
    virtual void ScheduleTile(const QString& Icon, const QString& Title) = 0;

    // An information page: its heading, then its children by position (a
    // paragraph decoded and with "&" doubled, a font size as written, a
    // colour), then its tile.
    virtual void InfoBegin(const QString& Title) = 0;
    virtual void InfoText(const QString& Line) = 0;
    virtual void InfoSize(qint32 Size) = 0;
    virtual void InfoColour(quint32 Colour) = 0;
    virtual void InfoEnd(const QString& Icon, const QString& Title) = 0;
};

// Pieces of the walk that the window's own builders use too, so the two
// never read an entry differently.
// An INFO paragraph as shown: its HTML references decoded, "&" doubled.
QString InfoParagraph(const TXMLNode& Text);
// An INFO Size or Colour child's value; EAppError naming the page (Entry's
// title) when the text is no whole number or no hexadecimal colour.
qint32 InfoFontSize(const TXMLNode& Entry, const TXMLNode& Size);
quint32 InfoFontColour(const TXMLNode& Entry, const TXMLNode& Colour);
// The page's font size is held to this range: larger sizes only make the text
// engine work for nothing.
constexpr qint32 LargestInfoFontSize = 1000;
// The error of an advert entry without an image when the configuration lists
// no advert pictures to pick from.
EAppError NoAdvertPicturesError();

// Reads the configuration document's root: the settings, then every entry
// whose flag is on. Raises EAppError where a text cannot be read (markup
// where text belongs, a Size that is no whole number, a Colour that is not
// hexadecimal) and where an advert without an image has no advert picture to
// pick from.
void WalkStationConfiguration(const TXMLNode& Root, TStationWalkReceiver& Receiver);

// One entry whose flag is on, read as the walk above reads it; Settings are
// those the walk would have read before it.
void WalkStationEntry(TStationEntryType Type, const TXMLNode& Entry, const TStationSettings& Settings,
                      TStationWalkReceiver& Receiver);

// The schedule document: one day per "Day" element of the root (any letter
// case), one show per "show" element of a day.
class TScheduleWalkReceiver {
public:
    virtual ~TScheduleWalkReceiver() = default;
    // DayName is the day's name with its HTML references decoded.
    virtual void DayBegin(const QString& DayName) = 0;
    virtual void Show(const TXMLNode& Show, const QString& DayName) = 0;
    virtual void DayEnd(const QString& DayName) = 0;
};

void WalkScheduleDocument(const TXMLNode& Root, TScheduleWalkReceiver& Receiver);

// A show's fields, read in the order a show block reads them.
struct TShowFields {
    QString Image;
    QString Time;
    QString Name;
    QString Description;
};
TShowFields ReadShowFields(const TXMLNode& Show);
