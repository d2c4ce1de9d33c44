// What a screen reader and the keyboard are told of the window's controls: the
// play and stop images, the way back to the menu, the tiles, the day tabs and
// the contact rows are buttons, tabs and links with the names a listener
// knows them by, and act as a click on them does; the now-playing line and the
// status line are texts read out when they change; each day of the schedule
// is a list of its shows under its heading, each show one item that reads its
// time, name and description. On the UI thread.
#include "ui/main/accessibility.h"

#include "ui/main/Unit1.h"
#include "ui/main/show_block_names.h"

#include "core/accelerator_text.h"
#include "ui/toolkit/accessible_controls.h"

#include <algorithm>
#include <iterator>

namespace {

TAccessibleDescription Clickable(QAccessible::Role Role, const QString& Name, TControl* Control)
{
    return {Role, Name, [Control] { Control->Click(); }};
}

TAccessibleDescription Readable(const QString& Text)
{
    // What the control shows: the accelerator marks are not read.
    return {QAccessible::StaticText, DisplayedText(Text).trimmed(), {}};
}

std::optional<TAccessibleDescription> Describe(TForm1& Form, TControl* Control);
std::optional<TAccessibleDescription> DescribeScheduleDay(TForm1& Form, TControl* Control);

}   // namespace

void DescribeControls(TForm1& Form)
{
    SetAccessibleDescriber(&Form, [&Form](TControl* Control) { return Describe(Form, Control); });
    // The window's own members go before its controls do (the controls go with
    // the widget underneath): from then on nothing is described, so a screen
    // reader asking while the window is taken apart reads nothing of it.
    QObject::connect(&Form.Playback, &QObject::destroyed, [&Form] { SetAccessibleDescriber(&Form, {}); });
    // Read out when they change, as a live region is.
    QObject::connect(Form.MetaData, &TTextControl::TextChanged, &Form,
                     [&Form] { AnnounceTextChange(Form.MetaData); });
    QObject::connect(Form.PlayerStatus, &TTextControl::TextChanged, &Form,
                     [&Form] { AnnounceTextChange(Form.PlayerStatus); });
}

namespace {

// Left out of the accessible tree and passed over by the keyboard.
TAccessibleDescription Ignored()
{
    TAccessibleDescription nothing;
    nothing.Ignored = true;
    return nothing;
}

// A page that holds the keyboard focus itself: named by the tile that opened
// it. The menu is the list of its tiles.
std::optional<TAccessibleDescription> DescribePage(TForm1& Form, TControl* Control)
{
    if (Control == Form.MenuPage)
        return TAccessibleDescription{QAccessible::List, QStringLiteral("Menu"), {}};
    // The pages are the page area's children; a tile names the one it opens.
    if (Control->parentWidget() != Form.Layout3 || Control->accessibleName().isEmpty())
        return std::nullopt;
    TAccessibleDescription description{QAccessible::Pane, Control->accessibleName(), {}};
    description.Focusable = true;
    return description;
}

std::optional<TAccessibleDescription> Describe(TForm1& Form, TControl* Control)
{
    if (Control == Form.PlayButton)
        return Clickable(QAccessible::Button, QStringLiteral("Play"), Control);
    if (Control == Form.StopButton)
        return Clickable(QAccessible::Button, QStringLiteral("Stop"), Control);
    if (Control == Form.MenuButton)
        return Clickable(QAccessible::Button, QStringLiteral("Back to menu"), Control);
    // The house symbol goes back to the menu too (and counts the taps for the version).
    if (Control == Form.HomeIcon)
        return Clickable(QAccessible::Button, QStringLiteral("Home"), Control);
    // The now-playing line is read as the feed sent it: an "&" in a title is
    // the title's, not an accelerator mark.
    if (Control == Form.MetaData && Form.Playback.NowPlayingShowsTitle())
        return TAccessibleDescription{QAccessible::StaticText, Form.Playback.NowPlayingTitle().trimmed(), {}};
    if (Control == Form.MetaData)
        return Readable(Form.MetaData->Text());
    // One line, cut at the window's edge: its whole text is read as its description too.
    if (Control == Form.PlayerStatus) {
        TAccessibleDescription status = Readable(Form.PlayerStatus->Text());
        status.Description = status.Name;
        return status;
    }
    if (auto page = DescribePage(Form, Control))
        return page;

    // A tile: its caption, or "Advert" for a picture tile, which has none.
    if (qobject_cast<TControl*>(Control->parentWidget()) == Form.MenuPage) {
        const auto* caption = Control->findChild<TLabel*>();
        const QString name = caption ? DisplayedText(caption->Text()) : QStringLiteral("Advert");
        return Clickable(QAccessible::Button, name, Control);
    }
    // A day tab selects its day.
    if (auto* tab = qobject_cast<TTabItem*>(Control); tab && tab->parentWidget() == Form.ScheduleDays)
        return TAccessibleDescription{QAccessible::PageTab, DisplayedText(tab->Text()), [&Form, tab] {
                                          Form.ScheduleDays->SetTabIndex(int(Form.ScheduleDays->Tabs().indexOf(tab)));
                                      }};

    // The contact rows: the text is the link; its symbol is a picture of the
    // same name, so the keyboard stops once per row.
    const std::pair<TLabel*, TImage*> rows[] = {{Form.EmailAddress, Form.EmailImage},
                                                {Form.PhoneNumber, Form.PhoneImage},
                                                {Form.Facebook, Form.FacebookImage},
                                                {Form.Twitter, Form.TwitterImage},
                                                {Form.Instagram, Form.InstagramImage}};
    // A row the station left empty is still drawn, but has nothing to say.
    for (const auto& [label, image] : rows) {
        if (Control != label && Control != image)
            continue;
        const QString name = DisplayedText(label->Text()).trimmed();
        if (name.isEmpty())
            return Ignored();
        if (Control == label)
            return Clickable(QAccessible::Link, name, Control);
        return TAccessibleDescription{QAccessible::Graphic, name, {}};
    }
    const TLabel* addressLines[] = {Form.Address1, Form.Address2, Form.Address3, Form.Address4};
    for (const TLabel* line : addressLines)
        if (Control == line)
            return DisplayedText(line->Text()).trimmed().isEmpty() ? Ignored() : Readable(line->Text());
    if (Control == Form.AddressImage) {
        const bool anyLine = std::any_of(std::begin(addressLines), std::end(addressLines), [](const TLabel* Line) {
            return !DisplayedText(Line->Text()).trimmed().isEmpty();
        });
        return anyLine ? TAccessibleDescription{QAccessible::Graphic, QStringLiteral("Address"), {}} : Ignored();
    }
    // Blanks that only lengthen the page.
    if (Control == Form.Blankscrollspace)
        return Ignored();
    return DescribeScheduleDay(Form, Control);
}

// The day tab a control of the schedule lies in, at any depth; null elsewhere.
TTabItem* DayTabOf(TForm1& Form, const QWidget* Control)
{
    for (QWidget* parent = Control->parentWidget(); parent; parent = parent->parentWidget())
        if (parent->parentWidget() == Form.ScheduleDays)
            return qobject_cast<TTabItem*>(parent);
    return nullptr;
}

// A show block reads as the person sees it: its day and time, its name and its
// description, as one item; its picture and text lines are not read apart.
std::optional<TAccessibleDescription> DescribeScheduleDay(TForm1& Form, TControl* Control)
{
    TTabItem* day = DayTabOf(Form, Control);
    if (!day)
        return std::nullopt;
    if (Control->parentWidget() == day) {
        if (qobject_cast<TText*>(Control))
            return TAccessibleDescription{QAccessible::Heading, DisplayedText(day->Text()).trimmed(), {}};
        if (qobject_cast<TScrollBox*>(Control))
            return TAccessibleDescription{QAccessible::List, DisplayedText(day->Text()).trimmed(), {}};
    }
    if (Control->objectName() == ShowSeparatorName)
        return TAccessibleDescription{QAccessible::Separator, {}, {}};
    if (Control->objectName() == ShowBlockName) {
        QStringList parts;
        for (const TLabel* line : Control->findChildren<TLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (const QString text = DisplayedText(line->Text()).simplified(); !text.isEmpty())
                parts.append(text);
        TAccessibleDescription item{QAccessible::ListItem, parts.join(QStringLiteral(", ")), {}};
        item.Whole = true;
        return item;
    }
    return std::nullopt;
}

}   // namespace

void FocusOpenedPage(TForm1& Form, TControl* Tile, TControl* Page, const QString& Title)
{
    Form.PageOpener = Tile;
    // The page is named whether or not it takes the focus itself: a reader
    // that looks at it finds what it is.
    const QString name = DisplayedText(Title).trimmed();
    Page->setAccessibleName(name.isEmpty() ? QStringLiteral("Page") : name);
    if (TControl* first = FirstFocusStop(Page)) {
        first->setFocus(Qt::OtherFocusReason);
        return;
    }
    Page->setFocus(Qt::OtherFocusReason);
}

void FocusMenu(TForm1& Form)
{
    TControl* tile = Form.PageOpener;
    Form.PageOpener = nullptr;
    if (tile && tile->parentWidget() == Form.MenuPage && !tile->isHidden())
        tile->setFocus(Qt::OtherFocusReason);
    else
        Form.MenuPage->setFocus(Qt::OtherFocusReason);
}
