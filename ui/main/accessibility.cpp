// What a screen reader and the keyboard are told of the window's controls: the
// play and stop images, the way back to the menu, the tiles, the day tabs and
// the contact rows are buttons, tabs and links with the names a listener
// knows them by, and act as a click on them does; the now-playing line and the
// status line are texts read out when they change. On the UI thread.
#include "ui/main/accessibility.h"

#include "ui/main/Unit1.h"

#include "core/accelerator_text.h"
#include "ui/toolkit/accessible_controls.h"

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

}   // namespace

void DescribeControls(TForm1& Form)
{
    SetAccessibleDescriber(&Form, [&Form](TControl* Control) { return Describe(Form, Control); });
    // The window's own members go before its controls do (the controls go with
    // the widget underneath): from then on nothing is described, so a screen
    // reader asking while the window is taken apart reads nothing of it.
    QObject::connect(&Form.MediaControls, &QObject::destroyed, [&Form] { SetAccessibleDescriber(&Form, {}); });
    // Read out when they change, as a live region is.
    QObject::connect(Form.MetaData, &TTextControl::TextChanged, &Form,
                     [&Form] { AnnounceTextChange(Form.MetaData); });
    QObject::connect(Form.PlayerStatus, &TTextControl::TextChanged, &Form,
                     [&Form] { AnnounceTextChange(Form.PlayerStatus); });
}

namespace {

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
    if (Control == Form.MetaData || Control == Form.PlayerStatus)
        return Readable(static_cast<TTextControl*>(Control)->Text());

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
    for (const auto& [label, image] : rows) {
        if (Control == label)
            return Clickable(QAccessible::Link, DisplayedText(label->Text()), Control);
        if (Control == image)
            return TAccessibleDescription{QAccessible::Graphic, DisplayedText(label->Text()), {}};
    }
    for (TLabel* line : {Form.Address1, Form.Address2, Form.Address3, Form.Address4})
        if (Control == line)
            return Readable(line->Text());
    return std::nullopt;
}

}   // namespace
