#include "ui/main/station_builder.h"

#include "core/html_encoding.h"
#include "ui/toolkit/memo.h"

#include <algorithm>

TForm1::TStationBuilder::~TStationBuilder()
{
    PutParagraphsIntoInfoBody();
}

void TForm1::TStationBuilder::PutParagraphsIntoInfoBody()
{
    if (Info.Body)
        Info.Body->SetLines(InfoParagraphs);
    Info = {};
    InfoParagraphs.clear();
}

void TForm1::TStationBuilder::Setting(TStationSetting Which, const QString& Text)
{
    if (Form.Station.ApplySetting(Which, Text))
        return;
    // The home button is read as the station wrote it: the bar with the
    // menu button shows whatever it says.
    if (Which == TStationSetting::AdvertImage)
        Form.AdvertImages.Add(Text);
}

void TForm1::TStationBuilder::Settings(const TStationSettings&)
{
    // The bar with the menu button shows whatever config/homebutton says.
    Form.Layout6->SetVisible(true);
    LayoutOnce.emplace(std::initializer_list<TControl*>{Form.Layout3, Form.MenuPage});
}

void TForm1::TStationBuilder::EntryMet(TStationEntryType Type, const TXMLNode&)
{
    // The day tabs move to the top as soon as a schedule entry is met, shown or not.
    if (Type == TStationEntryType::Schedule)
        Form.ScheduleDays->SetTabPosition(TTabPosition::Top);
}

void TForm1::TStationBuilder::Photo(const QString& Icon, const QString& Title)
{
    Form.AddPhotoEntry(Icon, Title);
}

void TForm1::TStationBuilder::Advert(const QString& Image, const QString& Link)
{
    Form.AddAdvertEntry(Image, Link);
}

void TForm1::TStationBuilder::HTMLLink(bool External, const QString& Icon, const QString& Source,
                                       const QString& Title)
{
    Form.AddHTMLEntry(External, Icon, Source, Title);
}

void TForm1::TStationBuilder::ContactsText(TContactsField Field, const QString& Text)
{
    Form.SetContactsRow(Field, Text);
}

void TForm1::TStationBuilder::ContactsTile(const QString& Icon, const QString& Title)
{
    Form.AddContactsTile(Icon, Title);
}

void TForm1::TStationBuilder::Schedule(const TXMLNode&, const QString& Source, const QString& Images)
{
    Form.LoadScheduleDays(Source, Images);
}

void TForm1::TStationBuilder::ScheduleTile(const QString& Icon, const QString& Title)
{
    Form.AddScheduleTile(Icon, Title);
}

void TForm1::TStationBuilder::InfoBegin(const QString& Title)
{
    Info = Form.AddInfoPage(Title);
    InfoParagraphs.clear();
}

void TForm1::TStationBuilder::InfoText(const QString& Line)
{
    InfoParagraphs.append(Line);
}

void TForm1::TStationBuilder::InfoSize(qint32 Size)
{
    Info.Body->SetFontSize(std::clamp<qint32>(Size, 1, LargestInfoFontSize));
}

void TForm1::TStationBuilder::InfoColour(quint32 Colour)
{
    Info.Body->SetFontColor(Colour);
}

void TForm1::TStationBuilder::InfoEnd(const QString& Icon, const QString& Title)
{
    const TInfoPage page = Info;
    PutParagraphsIntoInfoBody();
    Form.AddInfoTile(page, Icon, Title);
}

void TForm1::TScheduleDaysBuilder::DayBegin(const QString& DayName)
{
    DayColumn = Form.AddScheduleDay(DayName);
    DayTab = Form.ScheduleDays->Tab(Form.ScheduleDays->TabCount() - 1);
    StackDayOnce.emplace(std::initializer_list<TControl*>{DayColumn->Content()});
}

void TForm1::TScheduleDaysBuilder::Show(const TXMLNode& Show, const QString& DayName)
{
    Form.AddScheduleShow(DayColumn, ReadShowFields(Show), DayName);
}

void TForm1::TScheduleDaysBuilder::DayEnd(const QString& DayName)
{
    StackDayOnce.reset();
    // The tab shows the name as written; the shows got it as decoded.
    DayTab->SetText(DoubleAmpersands(DayName));
}
