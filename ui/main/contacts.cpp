// The contacts page from the configuration, its rows filled as the walk reads
// them, and what its rows do when clicked or tapped. On the UI thread.
#include "ui/main/Unit1.h"

#include "platform/open_url/OpenViewURL.h"

namespace {

// A link of one character or none is no address.
void OpenSocialLink(const QString& URL)
{
    if (URL.size() > 1)
        OpenURL(URL);
}

}  // namespace

void TForm1::SetContactsRow(TContactsField Field, const QString& Text)
{
    // Taken as written; an empty text leaves its row blank but clickable.
    switch (Field) {
    case TContactsField::Email:
        EmailAddress->SetText(Text);
        break;
    case TContactsField::Phone:
        PhoneNumber->SetText(Text);
        break;
    case TContactsField::Facebook:
        Facebook->SetText(Text);
        break;
    case TContactsField::Twitter:
        Twitter->SetText(Text);
        break;
    case TContactsField::Instagram:
        Instagram->SetText(Text);
        break;
    case TContactsField::Address1:
        Address1->SetText(Text);
        break;
    case TContactsField::Address2:
        Address2->SetText(Text);
        break;
    case TContactsField::Address3:
        Address3->SetText(Text);
        break;
    case TContactsField::Address4:
        Address4->SetText(Text);
        break;
    case TContactsField::FacebookLink:
    case TContactsField::TwitterLink:
    case TContactsField::InstagramLink:
        // Addresses, kept with the station's (TStationAddresses).
        Station.ApplyContactsField(Field, Text);
        break;
    }
}

void TForm1::AddContactsTile(const QString& Icon, const QString& Title)
{
    AddMenuTile(ContactsPage, Title, Icon, QString());
}

void TForm1::EmailAddressClick(QObject*)
{
    // Joined as the station's players always have, even when the address is empty.
    OpenURL(QStringLiteral("mailto://") + EmailAddress->Text());
}

void TForm1::PhoneNumberClick(QObject*)
{
    // The desktop has no dialer: the row is clickable and does nothing.
}

void TForm1::LoadFacebook(QObject*)
{
    OpenSocialLink(Station.FacebookURL);
}

void TForm1::LoadTwitter(QObject*)
{
    OpenSocialLink(Station.TwitterURL);
}

void TForm1::LoadInstagram(QObject*)
{
    OpenSocialLink(Station.InstagramURL);
}
