// The contacts page from the configuration, and what its rows do when clicked
// or tapped. On the UI thread.
#include "ui/main/Unit1.h"

#include "platform/open_url/OpenViewURL.h"

namespace {

QString ChildText(const TXMLNode& Entry, const char* Name)
{
    return Entry.ChildNode(QLatin1String(Name)).Text();
}

// A link of one character or none is no address.
void OpenSocialLink(const QString& URL)
{
    if (URL.size() > 1)
        OpenURL(URL);
}

}  // namespace

void TForm1::ApplyContactsEntry(const TXMLNode& Entry)
{
    // Taken as written; an empty text leaves its row blank but clickable.
    EmailAddress->SetText(ChildText(Entry, "Email"));
    PhoneNumber->SetText(ChildText(Entry, "Phone"));
    Facebook->SetText(ChildText(Entry, "Facebook"));
    Twitter->SetText(ChildText(Entry, "Twitter"));
    Instagram->SetText(ChildText(Entry, "Instagram"));
    Address1->SetText(ChildText(Entry, "Address1"));
    Address2->SetText(ChildText(Entry, "Address2"));
    Address3->SetText(ChildText(Entry, "Address3"));
    Address4->SetText(ChildText(Entry, "Address4"));
    FacebookURL = ChildText(Entry, "FacebookLink");
    TwitterURL = ChildText(Entry, "TwitterLink");
    InstagramURL = ChildText(Entry, "InstagramLink");

    const QString icon = ChildText(Entry, "icon");
    const QString title = ChildText(Entry, "title");
    AddMenuTile(ContactsPage, title, icon, QString());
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
    OpenSocialLink(FacebookURL);
}

void TForm1::LoadTwitter(QObject*)
{
    OpenSocialLink(TwitterURL);
}

void TForm1::LoadInstagram(QObject*)
{
    OpenSocialLink(InstagramURL);
}
