#pragma once

// The window as a receiver of the station walk (core/station_walk.h): the walk
// reads every text, in its order, and stops where one cannot be read; these
// classes only build what each call asks for. What was built before an error
// stays, as it stands when the error comes.
#include "ui/main/Unit1.h"

#include "core/station_walk.h"
#include "ui/toolkit/control.h"

#include <QStringList>

#include <optional>

class TForm1::TStationBuilder final : public TStationWalkReceiver {
public:
    explicit TStationBuilder(TForm1& Form) : Form(Form) {}
    // An information page left open by an error keeps the paragraphs read before it.
    ~TStationBuilder() override;
    TStationBuilder(const TStationBuilder&) = delete;
    TStationBuilder& operator=(const TStationBuilder&) = delete;

    void Setting(TStationSetting Which, const QString& Text) override;
    void Settings(const TStationSettings& Settings) override;
    void EntryMet(TStationEntryType Type, const TXMLNode& Entry) override;

    void Photo(const QString& Icon, const QString& Title) override;
    void Advert(const QString& Image, const QString& Link) override;
    void HTMLLink(bool External, const QString& Icon, const QString& Source, const QString& Title) override;
    void ContactsText(TContactsField Field, const QString& Text) override;
    void ContactsTile(const QString& Icon, const QString& Title) override;
    void Schedule(const TXMLNode& Entry, const QString& Source, const QString& Images) override;
    void ScheduleTile(const QString& Icon, const QString& Title) override;
    void InfoBegin(const QString& Title) override;
    void InfoText(const QString& Line) override;
    void InfoSize(qint32 Size) override;
    void InfoColour(quint32 Colour) override;
    void InfoEnd(const QString& Icon, const QString& Title) override;

private:
    TForm1& Form;
    // The menu's grid and the page area are laid out once, when the walk ends
    // (or fails): laying them out after every tile and page took time in the
    // square of the entries. FormResize and the tests read their sizes after that.
    std::optional<TUpdateScope> LayoutOnce;
    // The information page being read: its paragraphs go into its body all
    // at once, laid out once, when the entry has been read or the walk ends.
    TInfoPage Info;
    QStringList InfoParagraphs;
    void PutParagraphsIntoInfoBody();
};

class TForm1::TScheduleDaysBuilder final : public TScheduleWalkReceiver {
public:
    explicit TScheduleDaysBuilder(TForm1& Form) : Form(Form) {}

    void DayBegin(const QString& DayName) override;
    void Show(const TXMLNode& Show, const QString& DayName) override;
    void DayEnd(const QString& DayName) override;

private:
    TForm1& Form;
    TTabItem* DayTab = nullptr;
    TScrollBox* DayColumn = nullptr;
    // The shows are stacked once, when the day is complete (or the walk ends
    // in it), not after each one.
    std::optional<TUpdateScope> StackDayOnce;
};
