#include "platform/open_url/OpenViewURL.h"

#include "core/address_kind.h"
#include "core/address_rules.h"
#include "core/log_categories.h"

#include <QProcess>

namespace {

// Not QDesktopServices: it takes a QUrl, which lower-cases the scheme and the
// host, and the desktop then gets the address percent-encoded (blanks as %20,
// non-ASCII as UTF-8 escapes). The opener gets the text itself, as one
// argument and without a shell, so nothing in it is read as an option or a
// command: it has passed the address rule, so it starts with its scheme.
void HandToDesktopOpener(const QString& URL)
{
    if (!QProcess::startDetached(QStringLiteral("xdg-open"), {URL}))
        qCWarning(LogUi) << "No program to open addresses with: xdg-open did not start";
}

TAddressReceiver& Receiver()
{
    static TAddressReceiver receiver;
    return receiver;
}

}  // namespace

void SetAddressReceiver(TAddressReceiver AReceiver)
{
    Receiver() = std::move(AReceiver);
}

bool OpenURL(const QString& URL)
{
    if (HoldsControlCharacter(URL)) {
        // Quoted, so the log shows the control characters as escapes and the
        // address stays on its one line; without its password.
        qCWarning(LogUi) << "Not handing an address with a control character to the desktop:" << AddressForLog(URL);
        return true;
    }
    if (!IsDesktopAddress(URL))
        return true;
    if (Receiver())
        Receiver()(URL);
    else
        HandToDesktopOpener(URL);
    return true;
}
