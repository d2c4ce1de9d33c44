/*
 * Replays the walk over a station's configuration and records what each entry becomes, with an
 * error or warning where the listener would get something else than was written. Run hands this
 * object to the walk, which calls back into it: Settings fills the addresses that later entries
 * build on, EntryMet opens an entry, and the calls after it add to that entry until the next one
 * opens. A schedule entry fetches its document and walks it in the same way, day by day. Along the
 * way the pictures the player would load are gathered in FPictures, each with a note of where it
 * is shown.
 */
#include "checker/configuration_check.h"

#include "core/address_kind.h"
#include "core/app_error.h"
#include "core/schedule_rules.h"
#include "core/text_rules.h"
#include "core/xml_document.h"

#include <QJsonObject>

#include <algorithm>
#include <utility>

namespace {

// Must match the section name in ReportAsText, or these findings would not be printed there.
// Findings about the schedule document pass "schedule" instead.
const QString Document = QStringLiteral("configuration");


}  // namespace

// The day is handed in and not read from a clock, so the tab reported for today depends only on
// the arguments.
TConfigurationCheck::TConfigurationCheck(TCheckReport& Report, QString StationURL, QDate Today,
                                         TFetchDocument FetchSchedule)
    : FReport(Report),
      FToday(Today),
      FFetchSchedule(std::move(FetchSchedule))
{
    // The base has to be in place before the walk, because the settings and the schedule are
    // applied to FAddresses on top of it.
    FAddresses.StationBaseURL = std::move(StationURL);
}

void TConfigurationCheck::Run(const TXMLNode& Root)
{
    FReport.Configuration.insert(QStringLiteral("root"), Root.NodeName());
    // Only EAppError ends the walk quietly. Another kind of exception leaves Run before the
    // entries are stored in the report.
    try {
        WalkStationConfiguration(Root, *this);
    } catch (const EAppError& error) {
        // The player's walk ends here too: no tile or page after this point.
        FEntry.insert(QStringLiteral("becomes"), QStringLiteral("nothing: the menu ends here"));
        Error(Here(), error.Message() + QStringLiteral(" The player stops building the menu here."),
              QStringLiteral("Write plain text (escape markup as &lt; and &gt;) and valid numbers."));
    }
    // EntryMet stores an entry only when the next one opens, so the last one is still waiting in
    // FEntry.
    if (!FEntry.isEmpty())
        FEntries.append(FEntry);
    FReport.Configuration.insert(QStringLiteral("entries"), FEntries);
    // An entry counts as a tile when Tile or Advert has given it a "tile" key. With five entries
    // of which one is hidden, the count is 4.
    FReport.Configuration.insert(QStringLiteral("tiles"),
                                 int(std::count_if(FEntries.begin(), FEntries.end(), [](const QJsonValue& entry) {
                                     return entry.toObject().contains(QStringLiteral("tile"));
                                 })));
}

// Names the open entry for a finding, such as "INFO (entry 3)"; callers add the child, as in "INFO
// (entry 3)/Size". It reads FEntry, so it is right only after EntryMet has filled in the element
// and position.
QString TConfigurationCheck::Here() const
{
    if (FEntry.isEmpty())
        return QStringLiteral("config");
    return QStringLiteral("%1 (entry %2)")
        .arg(FEntry.value(QStringLiteral("element")).toString())
        .arg(FEntry.value(QStringLiteral("position")).toInt());
}

void TConfigurationCheck::Error(const QString& Where, const QString& Problem, const QString& Advice)
{
    FReport.Add(TGrade::Error, Document, Where, Problem, Advice);
}

void TConfigurationCheck::Warning(const QString& Where, const QString& Problem, const QString& Advice)
{
    FReport.Add(TGrade::Warning, Document, Where, Problem, Advice);
}

void TConfigurationCheck::CheckText(const QString& Where, const QString& Text)
{
    // An empty text passes, since each caller decides whether a missing value matters. A text of
    // blanks alone does warn, because trimming changes it. The quotation is cut to 80 characters
    // to keep the finding short.
    if (!Text.isEmpty() && Text.trimmed() != Text)
        Warning(Where, QStringLiteral("\"%1\" begins or ends with blanks or line breaks, which the player keeps.")
                           .arg(Text.left(80)),
                QStringLiteral("Write the text on one line without blanks around it."));
}

void TConfigurationCheck::Settings(const TStationSettings& Settings)
{
    // Kept because Advert needs the list of advert pictures later, when only the entry itself is
    // passed in.
    FSettings = Settings;
    // The addresses as the window makes them of the settings.
    FAddresses.ApplySetting(TStationSetting::Stream, Settings.Stream);
    FAddresses.ApplySetting(TStationSetting::MetaData, Settings.MetaData);
    FAddresses.ApplySetting(TStationSetting::IconsFolder, Settings.IconsFolder);
    FAddresses.ApplySetting(TStationSetting::AdvertsFolder, Settings.AdvertsFolder);
    // The report shows the addresses as FAddresses makes them, while the checks below look at the
    // texts as they were written.
    QJsonObject settings{
        {QStringLiteral("stream"), FAddresses.StreamURL},
        {QStringLiteral("metadata"), FAddresses.MetaDataURL},
        {QStringLiteral("icons"), FAddresses.IconsURL},
        {QStringLiteral("adverts"), FAddresses.AdvertsURL},
        {QStringLiteral("advertImages"), QJsonArray::fromStringList(Settings.AdvertImages)},
        {QStringLiteral("homebutton"), Settings.HomeButton},
    };
    FReport.Configuration.insert(QStringLiteral("settings"), settings);

    const QString stream = QStringLiteral("config/stream");
    if (Settings.Stream.isEmpty())
        Error(stream, QStringLiteral("There is no stream address: the player stays at \"Loading...\" for good."),
              QStringLiteral("Give the stream's full address in config/stream."));
    CheckText(stream, Settings.Stream);
    // CheckText is silent on an empty text, so a missing address gives this one error and no
    // second finding.
    if (Settings.MetaData.isEmpty())
        Error(QStringLiteral("config/metadata"),
              QStringLiteral("There is no now-playing address: the line always reads \"Tolvane Radio (No Data)\"."),
              QStringLiteral("Give the now-playing document's full address in config/metadata."));
    CheckText(QStringLiteral("config/metadata"), Settings.MetaData);
    CheckText(QStringLiteral("config/icons"), Settings.IconsFolder);
    CheckText(QStringLiteral("adverts/images"), Settings.AdvertsFolder);
    // An empty value is accepted without a finding, as are the values IsFlagOn takes and "false";
    // a text such as "maybe" gets the warning.
    if (!Settings.HomeButton.isEmpty() && !IsFlagOn(Settings.HomeButton) &&
        !SameEntryName(Settings.HomeButton, QStringLiteral("false")))
        Warning(QStringLiteral("config/homebutton"),
                QStringLiteral("\"%1\" is neither true nor false.").arg(Settings.HomeButton),
                QStringLiteral("Write true or false."));
}

void TConfigurationCheck::EntryMet(TStationEntryType Type, const TXMLNode& Entry)
{
    // The previous entry must be stored before the new position is worked out: with two entries
    // stored, the new one is number 3. Hidden entries are stored too, so positions match the
    // document.
    if (!FEntry.isEmpty())
        FEntries.append(FEntry);
    // Entries are counted in document order, from 1.
    FEntry = QJsonObject{
        {QStringLiteral("type"), StationEntryTypeName(Type)},
        {QStringLiteral("element"), Entry.NodeName()},
        {QStringLiteral("position"), int(FEntries.size()) + 1},
    };

    // A child of another name is never read: one differing only in letter
    // case is almost certainly meant, and the player skips it in silence.
    const QStringList known = StationEntryChildNames(Type);
    const int count = Entry.ChildCount();
    for (int i = 0; i < count; ++i) {
        const TXMLNode child = Entry.Child(i);
        // Line breaks and comments between the children are nodes as well and need no finding.
        if (!child.IsElement())
            continue;
        if (IsStationEntryChildRead(Type, child))
            continue;
        const QString name = child.NodeName();
        // The list of known names serves only to explain a child already found unread: a near miss
        // is an error, as content the operator wrote is lost, and an unrelated name is a warning.
        const auto sameButCase = std::find_if(known.begin(), known.end(),
                                              [&](const QString& k) { return SameEntryName(k, name); });
        if (sameButCase != known.end())
            Error(Here() + u'/' + name,
                  QStringLiteral("<%1> is not read: the player reads <%2>, letter case included.")
                      .arg(name, *sameButCase),
                  QStringLiteral("Rename it to <%1>.").arg(*sameButCase));
        else
            Warning(Here() + u'/' + name,
                    QStringLiteral("<%1> is not read by the player.").arg(name),
                    QStringLiteral("Remove it, or use one of: %1.").arg(known.join(QStringLiteral(", "))));
    }
}

// Completes the entry that EntryMet opened, without a "tile" key, so Run does not count it as a
// tile.
void TConfigurationCheck::EntrySkipped(TStationEntryType, const TXMLNode& Entry)
{
    const QString flag = Entry.ChildNode(QStringLiteral("visible")).Text();
    FEntry.insert(QStringLiteral("visible"), flag);
    FEntry.insert(QStringLiteral("becomes"), QStringLiteral("nothing: hidden"));
    // A plain "false" hides the entry on purpose and gives no finding. A missing flag or a text
    // such as "maybe" hides it just as well, but probably by mistake.
    if (!SameEntryName(flag, QStringLiteral("false")))
        Warning(Here() + QStringLiteral("/visible"),
                flag.isEmpty() ? QStringLiteral("There is no <visible>true</visible>: the entry is hidden.")
                               : QStringLiteral("visible \"%1\" is neither true nor false: the entry is hidden.")
                                     .arg(flag),
                QStringLiteral("Write <visible>true</visible> to show it, or false to hide it."));
}

void TConfigurationCheck::OtherChild(const TXMLNode& Child)
{
    if (!Child.IsElement())
        return;
    const QString name = Child.NodeName();
    // These two hold the station's settings, which arrive through Settings, so they are no unknown
    // entries.
    if (name == QLatin1String("config") || name == QLatin1String("adverts"))
        return;
    Warning(QStringLiteral("<%1>").arg(name),
            QStringLiteral("<%1> is no entry the player knows; it is passed over.").arg(name),
            QStringLiteral("Entries are photo, advert, contacts, schedule, HTML and INFO (any letter case)."));
}

// The common last step of the entries that become a tile. It completes FEntry, checks the texts
// and queues the picture, so FEntry must still be the entry the tile belongs to.
void TConfigurationCheck::Tile(const QString& Becomes, const QString& Title, const QString& FolderURL,
                               const QString& Icon, const QString& Link)
{
    FEntry.insert(QStringLiteral("visible"), QStringLiteral("true"));
    FEntry.insert(QStringLiteral("becomes"), Becomes);
    QJsonObject tile{{QStringLiteral("title"), Title}, {QStringLiteral("icon"), Icon}};
    if (!Link.isEmpty())
        tile.insert(QStringLiteral("link"), Link);
    FEntry.insert(QStringLiteral("tile"), tile);
    CheckText(Here() + QStringLiteral("/title"), Title);
    CheckText(Here() + QStringLiteral("/icon"), Icon);
    // Without a name the address would be that of the bare folder, so nothing is queued.
    if (Icon.isEmpty()) {
        Warning(Here() + QStringLiteral("/icon"),
                QStringLiteral("No picture is named: the tile shows the station logo."),
                QStringLiteral("Name the tile's picture."));
        return;
    }
    // Says where the picture is used: tile "News" when there is a title, otherwise the entry, as
    // in tile of photo (entry 2).
    const QString shownBy = Title.isEmpty() ? QStringLiteral("tile of %1").arg(Here())
                                            : QStringLiteral("tile \"%1\"").arg(Title);
    // Folder and name are joined as they stand, so the folder address must bring its own closing
    // slash. The same picture used by two tiles is queued twice.
    FPictures.push_back({FolderURL + Icon, shownBy});
}

void TConfigurationCheck::Photo(const QString& Icon, const QString& Title)
{
    Tile(QStringLiteral("the On Now tile"), Title, FAddresses.IconsURL, Icon);
}

void TConfigurationCheck::Advert(const QString& Image, const QString& Link)
{
    // A named picture gives an ordinary tile. It has no title, so Tile identifies it by its entry.
    if (!Image.isEmpty()) {
        // With a link the picture comes from the icon folder, without one from the advert folder.
        Tile(Link.isEmpty() ? QStringLiteral("an advert picture")
                            : QStringLiteral("an advert opening its link outside"),
             QString(), Link.isEmpty() ? FAddresses.AdvertsURL : FAddresses.IconsURL, Image, Link);
        return;
    }
    // The walk has made sure there is one to pick.
    FEntry.insert(QStringLiteral("visible"), QStringLiteral("true"));
    FEntry.insert(QStringLiteral("becomes"), QStringLiteral("a random advert picture"));
    // The tile is written directly because Tile would warn about the missing picture name. The key
    // must be there all the same, or Run would leave this entry out of its count.
    FEntry.insert(QStringLiteral("tile"), QJsonObject{{QStringLiteral("title"), QString()}});
    // Which picture the player picks is not known here, so each candidate is queued.
    for (const QString& image : FSettings.AdvertImages)
        FPictures.push_back({FAddresses.AdvertsURL + image, QStringLiteral("a random advert")});
}

void TConfigurationCheck::HTMLLink(bool External, const QString& Icon, const QString& Source, const QString& Title)
{
    if (Source.isEmpty())
        Warning(Here() + QStringLiteral("/source"), QStringLiteral("There is no address: the tile opens nothing."),
                QStringLiteral("Give the page's full address in <source>."));
    CheckText(Here() + QStringLiteral("/source"), Source);
    // An outside link without an address takes its picture from the advert folder, the same choice
    // Advert makes for an empty link.
    if (External)
        Tile(QStringLiteral("a link opened outside the player"), Title,
             Source.isEmpty() ? FAddresses.AdvertsURL : FAddresses.IconsURL, Icon, Source);
    else
        Tile(QStringLiteral("a web page in the player"), Title, FAddresses.IconsURL, Icon, Source);
}

void TConfigurationCheck::ContactsText(TContactsField Field, const QString& Text)
{
    // toObject returns a copy, so the rows are taken out, extended and put back. The first call
    // starts from an empty object, and a field that comes twice keeps its last text.
    QJsonObject rows = FEntry.value(QStringLiteral("rows")).toObject();
    rows.insert(ContactsFieldName(Field), Text);
    FEntry.insert(QStringLiteral("rows"), rows);
    CheckText(Here() + u'/' + ContactsFieldName(Field), Text);
}

void TConfigurationCheck::ContactsTile(const QString& Icon, const QString& Title)
{
    Tile(QStringLiteral("the contacts page"), Title, FAddresses.IconsURL, Icon);
}

void TConfigurationCheck::InfoBegin(const QString& Title)
{
    FEntry.insert(QStringLiteral("heading"), Title);
    // InfoText counts up from here, and InfoEnd takes a count still at 0 as a page without
    // paragraphs.
    FEntry.insert(QStringLiteral("paragraphs"), 0);
}

// Only the number of paragraphs is kept; their text does not enter the report.
void TConfigurationCheck::InfoText(const QString&)
{
    FEntry.insert(QStringLiteral("paragraphs"), FEntry.value(QStringLiteral("paragraphs")).toInt() + 1);
}

void TConfigurationCheck::InfoSize(qint32 Size)
{
    // The size is reported as written, not as limited: a Size of 0 appears as 0 and the warning
    // names the range.
    FEntry.insert(QStringLiteral("fontSize"), Size);
    if (Size < 1 || Size > LargestInfoFontSize)
        Warning(Here() + QStringLiteral("/Size"),
                QStringLiteral("A font size of %1 is held to 1 to %2.").arg(Size).arg(LargestInfoFontSize),
                QStringLiteral("Give a size between 1 and %1.").arg(LargestInfoFontSize));
}

void TConfigurationCheck::InfoColour(quint32 Colour)
{
    // Padded to eight hex digits so that a missing alpha shows: 2A46 becomes 00002A46.
    FEntry.insert(QStringLiteral("colour"), QStringLiteral("%1").arg(Colour, 8, 16, QLatin1Char('0')).toUpper());
    // The top byte is the alpha. FF002A46 shifted right by 24 bits leaves FF and passes, while
    // 00002A46 leaves 0 and gets the warning.
    if ((Colour >> 24) == 0)
        Warning(Here() + QStringLiteral("/Colour"),
                QStringLiteral("The colour has no alpha byte (00): the page's text is invisible."),
                QStringLiteral("Write eight digits, alpha first: FF for opaque (e.g. FF002A46)."));
}

// Relies on InfoBegin and InfoText having run for this same entry, since the paragraph count is
// read back from FEntry.
void TConfigurationCheck::InfoEnd(const QString& Icon, const QString& Title)
{
    if (FEntry.value(QStringLiteral("paragraphs")).toInt() == 0)
        Warning(Here(), QStringLiteral("The page has no Text paragraph: it shows only its heading."),
                QStringLiteral("Add <Text> paragraphs."));
    Tile(QStringLiteral("an information page"), Title, FAddresses.IconsURL, Icon);
}

void TConfigurationCheck::Schedule(const TXMLNode&, const QString& Source, const QString& Images)
{
    FAddresses.ApplySchedule(Source, Images);
    // A reference into FAddresses, so it is read only after ApplySchedule has set the address.
    const QString& scheduleURL = FAddresses.ScheduleURL;
    FSchedule =
        QJsonObject{{QStringLiteral("address"), scheduleURL}, {QStringLiteral("images"), FAddresses.ScheduleImagesURL}};
    // Cleared so that a second schedule entry does not add its days to those of the first.
    FDays = QJsonArray();

    TXMLDocument document;
    try {
        // A failure to fetch or parse becomes a finding and goes no further, so the configuration
        // walk carries on. The walk over the document stands outside this try block, which lets
        // its errors through to Run.
        FFetchSchedule(scheduleURL, document);
    } catch (const std::exception& error) {
        FSchedule.insert(QStringLiteral("read"), false);
        FReport.Add(TGrade::Error, QStringLiteral("schedule"), scheduleURL,
                    QStringLiteral("%1 The schedule page opens on no days.").arg(MessageOf(error)),
                    QStringLiteral("Serve a well-formed schedule document at this address."));
        return;
    }
    // An empty document counts as read too, so ScheduleTile adds its warning about 0 days to the
    // error below.
    FSchedule.insert(QStringLiteral("read"), true);
    if (document.IsEmpty()) {
        FReport.Add(TGrade::Error, QStringLiteral("schedule"), scheduleURL,
                    QStringLiteral("The schedule document is empty: the schedule page opens on no days."),
                    QStringLiteral("Serve the schedule document at this address."));
        return;
    }
    // An error here (markup in a name) ends the configuration walk, as in the player.
    WalkScheduleDocument(document.DocumentElement(), *this);
}

void TConfigurationCheck::DayBegin(const QString& DayName)
{
    FDay = QJsonObject{{QStringLiteral("name"), DayName}};
    FDayShows = 0;
    // The day joins FDays only in DayEnd, so its number is one more than the days stored: with two
    // stored, this is "Day 3".
    if (DayName.isEmpty())
        FReport.Add(TGrade::Warning, QStringLiteral("schedule"), QStringLiteral("Day %1").arg(FDays.size() + 1),
                    QStringLiteral("The day has no name: its tab is blank."), QStringLiteral("Give it a <name>."));
}

void TConfigurationCheck::Show(const TXMLNode& Show, const QString& DayName)
{
    // A show without an image is still counted but queues no picture.
    const TShowFields fields = ReadShowFields(Show);
    ++FDayShows;
    if (!fields.Image.isEmpty())
        FPictures.push_back({FAddresses.ScheduleImagesURL + fields.Image,
                             QStringLiteral("show \"%1\" (%2)").arg(fields.Name, DayName)});
}

void TConfigurationCheck::DayEnd(const QString&)
{
    // The count started in DayBegin is complete only now, after the day's last Show.
    FDay.insert(QStringLiteral("shows"), FDayShows);
    FDays.append(FDay);
}

void TConfigurationCheck::ScheduleTile(const QString& Icon, const QString& Title)
{
    // The days are stored here and not in Schedule, so the list exists, empty if need be, even
    // when the document could not be read.
    FSchedule.insert(QStringLiteral("days"), FDays);
    const int today = ScheduleTabIndex(FToday);
    FSchedule.insert(QStringLiteral("todaysTab"), today);
    // The count is judged only for a document that was read; an unread one already has its error,
    // and a warning about 0 days would only repeat it.
    if (FSchedule.value(QStringLiteral("read")).toBool() && FDays.size() != 7)
        FReport.Add(TGrade::Warning, QStringLiteral("schedule"), FSchedule.value(QStringLiteral("address")).toString(),
                    QStringLiteral("The schedule has %1 days; the player expects seven, from Sunday, and shows no "
                                   "tab on a day without one.")
                        .arg(FDays.size()),
                    QStringLiteral("List seven <Day> elements, Sunday first."));
    Tile(QStringLiteral("the schedule page"), Title, FAddresses.IconsURL, Icon);
}
