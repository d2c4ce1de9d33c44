// The contacts page: symbols and labels at fixed places in its scroll box.
#include "ui/main/Unit1.h"
#include "ui/main/design_helpers.h"

namespace {

// Places a 50 by 50 symbol at x 10, so it ends at 60 and leaves 15 before the labels that
// ContactLabel puts at 75. Only Y and the picture differ between rows. BindEvents gives a symbol
// the same click handler as its label, except the address symbol, which has none.
TImage* ContactSymbol(TScrollBox* Box, const char* Name, qreal Y, const char* Picture)
{
    auto* image = Create<TImage>(Box, Name);
    image->SetBoundsRect(QRectF(10, Y, 50, 50));
    AssignDesignPicture(image->Bitmap(), Picture);
    return image;
}

// Labels with a click handler take hits; the others keep the label default.
TLabel* ContactLabel(TScrollBox* Box, const char* Name, qreal Y, const QString& Text, bool Clickable)
{
    auto* label = Create<TLabel>(Box, Name);
    label->SetBoundsRect(QRectF(75, Y, 260, 23));
    label->ChangeTextSettings([](TTextSettings& s) { s.WordWrap = false; });
    label->SetText(Text);
    // This only lets the label take clicks. The handler itself is bound in BindEvents, so a new
    // clickable row needs both.
    label->SetHitTest(Clickable);
    return label;
}

}  // namespace

// Runs inside CreatePageArea, before the configuration is read. The texts given here stay until
// SetContactsRow writes over them.
void TForm1::CreateContactsPage(TLayout* Page)
{
    ScrollBox2 = Create<TScrollBox>(Page, "ScrollBox2");
    ScrollBox2->SetSize(360, 396);
    ScrollBox2->SetAlign(TAlignLayout::Client);
    ScrollBox2->SetShowScrollBars(false);
    RecogniseRightSwipe(ScrollBox2, GestureManager1);

    EmailImage = ContactSymbol(ScrollBox2, "EmailImage", 10, "contact-email.png");
    // The label also stores the address: EmailAddressClick builds its link from whatever text
    // stands here.
    EmailAddress = ContactLabel(ScrollBox2, "EmailAddress", 23, QStringLiteral("EmailAddress"), true);
    PhoneImage = ContactSymbol(ScrollBox2, "PhoneImage", 70, "contact-phone.png");
    PhoneNumber = ContactLabel(ScrollBox2, "PhoneNumber", 85, QStringLiteral("000000000"), true);
    AddressImage = ContactSymbol(ScrollBox2, "AddressImage", 130, "contact-address.png");
    // The four address lines step by 20 beside one symbol, from 130 to 190, so the last ends at
    // 213, just above the Facebook symbol at 220.
    Address1 = ContactLabel(ScrollBox2, "Address1", 130, QStringLiteral("Address1"), false);
    Address2 = ContactLabel(ScrollBox2, "Address2", 150, QStringLiteral("Address2"), false);
    Address3 = ContactLabel(ScrollBox2, "Address3", 170, QStringLiteral("Address3"), false);
    Address4 = ContactLabel(ScrollBox2, "Address4", 190, QStringLiteral("Address4"), false);
    FacebookImage = ContactSymbol(ScrollBox2, "FacebookImage", 220, "contact-facebook.png");
    Facebook = ContactLabel(ScrollBox2, "Facebook", 235, QStringLiteral("Facebook"), true);
    TwitterImage = ContactSymbol(ScrollBox2, "TwitterImage", 280, "contact-twitter.png");
    Twitter = ContactLabel(ScrollBox2, "Twitter", 295, QStringLiteral("Twitter"), true);

    // Five blanks that only lengthen the scrollable area.
    Blankscrollspace = ContactLabel(ScrollBox2, "Blankscrollspace", 335, QStringLiteral("     "), false);
    // Replaces the bounds from ContactLabel. The square overlaps the Instagram symbol between 340
    // and 385, so it must not take hits.
    Blankscrollspace->SetBoundsRect(QRectF(10, 335, 50, 50));

    InstagramImage = ContactSymbol(ScrollBox2, "InstagramImage", 340, "contact-instagram.png");
    Instagram = ContactLabel(ScrollBox2, "Instagram", 350, QStringLiteral("Instagram"), true);
}
