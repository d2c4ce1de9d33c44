/*
 * Walks the station's configuration and schedule documents and reports what it reads to a
 * receiver, which decides what to do with it. WalkStationConfiguration reads the settings first,
 * then takes the root's children in document order and passes visible entries to WalkEntry, which
 * makes the calls for their type. Reading and reporting alternate, so when a read raises, the
 * receiver has already been given everything before it. The name tables and StationEntryChildNames
 * describe the same entries to other callers and must stay in step with the walk.
 */
#include "core/station_walk.h"

#include "core/app_error.h"
#include "core/html_encoding.h"
#include "core/number_text.h"
#include "core/text_rules.h"

#include <array>
#include <utility>

namespace {

// A child that is absent reads as the empty text, while one that holds markup instead of text
// raises EAppError. The name must match exactly, unlike in IsElementNamed.
QString ChildText(const TXMLNode& Node, const char* Name)
{
    return Node.ChildNode(QLatin1String(Name)).Text();
}

// Names met by position; only elements are visited (TXMLNode::Elements), and
// this keeps a stray node from ever naming an entry.
bool IsElementNamed(const TXMLNode& Node, const QString& Name)
{
    return Node.IsElement() && SameEntryName(Node.NodeName(), Name);
}

// Read in both directions: StationEntryType finds the type for an element's name, and
// StationEntryTypeName the name for a type. A new type needs a row here, or its elements are
// reported as OtherChild.
constexpr std::array EntryTypes{
    std::pair{TStationEntryType::Photo, "photo"},       std::pair{TStationEntryType::Advert, "advert"},
    std::pair{TStationEntryType::Contacts, "contacts"}, std::pair{TStationEntryType::Schedule, "schedule"},
    std::pair{TStationEntryType::HTML, "HTML"},         std::pair{TStationEntryType::INFO, "INFO"},
};

// The order of the rows is the order in which the receiver gets the contact texts, and the order
// of these names in StationEntryChildNames.
constexpr std::array ContactsFields{
    std::pair{TContactsField::Email, "Email"},
    std::pair{TContactsField::Phone, "Phone"},
    std::pair{TContactsField::Facebook, "Facebook"},
    std::pair{TContactsField::Twitter, "Twitter"},
    std::pair{TContactsField::Instagram, "Instagram"},
    std::pair{TContactsField::Address1, "Address1"},
    std::pair{TContactsField::Address2, "Address2"},
    std::pair{TContactsField::Address3, "Address3"},
    std::pair{TContactsField::Address4, "Address4"},
    std::pair{TContactsField::FacebookLink, "FacebookLink"},
    std::pair{TContactsField::TwitterLink, "TwitterLink"},
    std::pair{TContactsField::InstagramLink, "InstagramLink"},
};

// Builds the settings and announces them one by one on the way. The order is part of what the
// receiver sees: HomeButton comes from config but is read after the adverts, so an unreadable
// advert raises before the home button is reported.
TStationSettings ReadSettings(const TXMLNode& Root, TStationWalkReceiver& Receiver)
{
    TStationSettings settings;
    // Stores the text and reports it in one step, so the struct and the receiver get the same
    // value.
    auto read = [&Receiver](TStationSetting Which, QString& Into, const QString& Text) {
        Into = Text;
        Receiver.Setting(Which, Text);
    };
    const TXMLNode config = Root.ChildNode(QStringLiteral("config"));
    read(TStationSetting::Stream, settings.Stream, ChildText(config, "stream"));
    read(TStationSetting::MetaData, settings.MetaData, ChildText(config, "metadata"));
    read(TStationSetting::IconsFolder, settings.IconsFolder, ChildText(config, "icons"));

    const TXMLNode adverts = Root.ChildNode(QStringLiteral("adverts"));
    read(TStationSetting::AdvertsFolder, settings.AdvertsFolder, ChildText(adverts, "images"));
    for (const TXMLNode& child : adverts.Elements()) {
        if (IsElementNamed(child, QStringLiteral("advert"))) {
            const QString image = child.Text();
            // Images are kept in document order, with duplicates and empty texts included. An
            // advert element with no text therefore still makes the list non-empty, which is what
            // WalkEntry tests.
            settings.AdvertImages.append(image);
            Receiver.Setting(TStationSetting::AdvertImage, image);
        }
    }
    read(TStationSetting::HomeButton, settings.HomeButton, ChildText(config, "homebutton"));
    return settings;
}

}  // namespace

QString InfoParagraph(const TXMLNode& Text)
{
    // The parser resolved the document's own references; the text may carry HTML ones besides.
    return DoubleAmpersands(THTMLEncoding::Decode(Text.Text()));
}

// Entry serves the error message alone, where its title tells which page is wrong. An empty Size
// is an error too, because DecimalWholeNumber wants at least one digit.
qint32 InfoFontSize(const TXMLNode& Entry, const TXMLNode& Size)
{
    const QString text = Size.Text();
    const std::optional<qint32> size = DecimalWholeNumber(text);
    if (!size)
        throw EAppError(QStringLiteral("The Size of the information page \"%1\" is not a whole number: \"%2\".")
                            .arg(ChildText(Entry, "title"), text));
    return *size;
}

// Works like InfoFontSize, with the text read as hexadecimal: "FF0000FF" gives 0xFF0000FF, while
// "#FF0000" raises because of the "#".
quint32 InfoFontColour(const TXMLNode& Entry, const TXMLNode& Colour)
{
    const QString text = Colour.Text();
    const std::optional<quint32> colour = HexadecimalColour(text);
    if (!colour)
        throw EAppError(QStringLiteral("The Colour of the information page \"%1\" is not a hexadecimal colour: \"%2\".")
                            .arg(ChildText(Entry, "title"), text));
    return *colour;
}

// Builds the error and leaves the throwing to the caller, as WalkEntry does.
EAppError NoAdvertPicturesError()
{
    return EAppError(QStringLiteral(
        "An advert entry without an image needs the advert pictures of the configuration, and it lists none."));
}

namespace {

// Reports a page as InfoBegin, then its paragraphs, sizes and colours in document order, then
// InfoEnd. A Size or Colour that cannot be read raises in between, so a receiver can see InfoBegin
// without InfoEnd.
void WalkInfo(const TXMLNode& Entry, TStationWalkReceiver& Receiver)
{
    Receiver.InfoBegin(ChildText(Entry, "title"));
    // A later Size or Colour replaces an earlier one, and applies to every paragraph.
    for (const TXMLNode& child : Entry.Elements()) {
        if (IsElementNamed(child, QStringLiteral("Text"))) {
            // The parser resolved the document's own references; the text may carry HTML ones besides.
            Receiver.InfoText(InfoParagraph(child));
        } else if (IsElementNamed(child, QStringLiteral("Size"))) {
            Receiver.InfoSize(InfoFontSize(Entry, child));
        } else if (IsElementNamed(child, QStringLiteral("Colour"))) {
            Receiver.InfoColour(InfoFontColour(Entry, child));
        }
    }
    // The icon is read after the paragraphs, so an unreadable icon raises when the page's texts
    // have already been delivered.
    const QString icon = ChildText(Entry, "icon");
    const QString title = ChildText(Entry, "title");
    Receiver.InfoEnd(icon, title);
}

// Makes the receiver calls for one entry, whatever its visible flag says; that test belongs to
// WalkStationConfiguration. Settings is used for adverts alone.
void WalkEntry(TStationEntryType Type, const TXMLNode& Entry, const TStationSettings& Settings,
               TStationWalkReceiver& Receiver)
{
    switch (Type) {
    case TStationEntryType::Photo: {
        // Separate variables fix the order of the reads, which C++ leaves open for function
        // arguments. If both children are unreadable, the icon's error is the one raised.
        const QString icon = ChildText(Entry, "icon");
        const QString title = ChildText(Entry, "title");
        Receiver.Photo(icon, title);
        break;
    }
    case TStationEntryType::Advert: {
        const QString image = ChildText(Entry, "image");
        // Without an image a random advert picture is shown, and the link is not read.
        if (image.isEmpty() && Settings.AdvertImages.isEmpty())
            throw NoAdvertPicturesError();
        // The receiver recognises a random advert by the empty image, and then gets an empty link
        // even if the entry has one.
        Receiver.Advert(image, image.isEmpty() ? QString() : ChildText(Entry, "link"));
        break;
    }
    case TStationEntryType::Contacts:
        // Row by row: a row that cannot be read leaves the rows before it filled.
        for (const auto& [field, name] : ContactsFields)
            Receiver.ContactsText(field, ChildText(Entry, name));
        {
            const QString icon = ChildText(Entry, "icon");
            const QString title = ChildText(Entry, "title");
            Receiver.ContactsTile(icon, title);
        }
        break;
    case TStationEntryType::Schedule: {
        const QString source = ChildText(Entry, "source");
        const QString images = ChildText(Entry, "images");
        // The schedule is handed over before its title and icon are read, so an error in either of
        // those comes after the receiver has taken the schedule.
        Receiver.Schedule(Entry, source, images);
        const QString title = ChildText(Entry, "title");
        const QString icon = ChildText(Entry, "icon");
        Receiver.ScheduleTile(icon, title);
        break;
    }
    case TStationEntryType::HTML: {
        // All four children are read before the single call, so an unreadable one means the link
        // is not reported at all.
        const bool external = IsFlagOn(ChildText(Entry, "external"));
        const QString icon = ChildText(Entry, "icon");
        const QString source = ChildText(Entry, "source");
        const QString title = ChildText(Entry, "title");
        Receiver.HTMLLink(external, icon, source, title);
        break;
    }
    case TStationEntryType::INFO:
        WalkInfo(Entry, Receiver);
        break;
    }
}

}  // namespace

// Gives no value for a node that is not an element or whose name is in no row; the walk passes
// such a child to OtherChild.
std::optional<TStationEntryType> StationEntryType(const TXMLNode& Child)
{
    for (const auto& [type, name] : EntryTypes) {
        if (IsElementNamed(Child, QLatin1String(name)))
            return type;
    }
    return std::nullopt;
}

QString StationEntryTypeName(TStationEntryType Type)
{
    for (const auto& [type, name] : EntryTypes) {
        if (type == Type)
            return QLatin1String(name);
    }
    return {};
}

QString ContactsFieldName(TContactsField Field)
{
    for (const auto& [field, name] : ContactsFields) {
        if (field == Field)
            return QLatin1String(name);
    }
    return {};
}

// Repeats by hand the names that WalkEntry and WalkInfo read, plus "visible", which the walk reads
// before it looks at the type. A child newly read there must be added here too, or
// IsStationEntryChildRead will report it as not read.
QStringList StationEntryChildNames(TStationEntryType Type)
{
    switch (Type) {
    case TStationEntryType::Photo:
        return {QStringLiteral("visible"), QStringLiteral("icon"), QStringLiteral("title")};
    case TStationEntryType::Advert:
        return {QStringLiteral("visible"), QStringLiteral("image"), QStringLiteral("link")};
    case TStationEntryType::Contacts: {
        QStringList names{QStringLiteral("visible")};
        // Taken from the table, so a new contacts row appears here by itself.
        for (const auto& [field, name] : ContactsFields)
            names.append(QLatin1String(name));
        names << QStringLiteral("icon") << QStringLiteral("title");
        return names;
    }
    case TStationEntryType::Schedule:
        return {QStringLiteral("visible"), QStringLiteral("source"), QStringLiteral("images"), QStringLiteral("icon"),
                QStringLiteral("title")};
    case TStationEntryType::HTML:
        return {QStringLiteral("visible"), QStringLiteral("external"), QStringLiteral("icon"),
                QStringLiteral("source"), QStringLiteral("title")};
    case TStationEntryType::INFO:
        // Text, Size and Colour are met by position, in any letter case.
        return {QStringLiteral("visible"), QStringLiteral("title"), QStringLiteral("icon"), QStringLiteral("Text"),
                QStringLiteral("Size"), QStringLiteral("Colour")};
    }
    return {};
}

// Follows the two ways the walk looks names up. In an INFO entry "text" counts as read, because
// paragraphs are matched in any letter case, while "Title" does not, because the title is looked
// up by its exact name.
bool IsStationEntryChildRead(TStationEntryType Type, const TXMLNode& Child)
{
    if (!Child.IsElement())
        return false;
    if (Type == TStationEntryType::INFO &&
        (IsElementNamed(Child, QStringLiteral("Text")) || IsElementNamed(Child, QStringLiteral("Size")) ||
         IsElementNamed(Child, QStringLiteral("Colour"))))
        return true;
    return StationEntryChildNames(Type).contains(Child.NodeName());
}

void WalkStationConfiguration(const TXMLNode& Root, TStationWalkReceiver& Receiver)
{
    // The settings come before the entries because an advert needs the complete list of images,
    // wherever the adverts element stands in the document.
    const TStationSettings settings = ReadSettings(Root, Receiver);
    Receiver.Settings(settings);

    // Taken once: the walk visits each child element of the root exactly once.
    for (const TXMLNode& child : Root.Elements()) {
        const std::optional<TStationEntryType> type = StationEntryType(child);
        if (!type) {
            Receiver.OtherChild(child);
            continue;
        }
        // EntryMet comes before the visible flag is read, so the receiver knows which entry is
        // concerned if that read raises. After it comes either EntrySkipped or the calls of
        // WalkEntry. No error is caught in this loop: one bad entry ends the walk and the children
        // after it are not visited.
        Receiver.EntryMet(*type, child);
        if (!IsFlagOn(ChildText(child, "visible"))) {
            Receiver.EntrySkipped(*type, child);
            continue;
        }
        WalkEntry(*type, child, settings, Receiver);
    }
}

// Walks a single entry with settings the caller already holds. It does not test the visible flag
// and sends neither EntryMet nor EntrySkipped.
void WalkStationEntry(TStationEntryType Type, const TXMLNode& Entry, const TStationSettings& Settings,
                      TStationWalkReceiver& Receiver)
{
    WalkEntry(Type, Entry, Settings, Receiver);
}

// Children of the root that are not days, and children of a day that are not shows, are passed
// over without a report. A day without shows still gives DayBegin and DayEnd, and two days of the
// same name are reported separately.
void WalkScheduleDocument(const TXMLNode& Root, TScheduleWalkReceiver& Receiver)
{
    for (const TXMLNode& day : Root.Elements()) {
        if (!IsElementNamed(day, QStringLiteral("Day")))
            continue;
        // Decoded once, so DayBegin, Show and DayEnd all receive the same name.
        const QString dayName = THTMLEncoding::Decode(ChildText(day, "name"));
        Receiver.DayBegin(dayName);
        for (const TXMLNode& show : day.Elements()) {
            if (IsElementNamed(show, QStringLiteral("show")))
                Receiver.Show(show, dayName);
        }
        Receiver.DayEnd(dayName);
    }
}

// The texts are returned as read, with any HTML references still in them; ShowDescriptionText
// decodes a description itself, so decoding here as well would do it twice. An unreadable field
// raises and no partly filled result is returned.
TShowFields ReadShowFields(const TXMLNode& Show)
{
    TShowFields fields;
    fields.Image = ChildText(Show, "image");
    fields.Time = ChildText(Show, "time");
    fields.Name = ChildText(Show, "name");
    fields.Description = ChildText(Show, "description");
    return fields;
}
