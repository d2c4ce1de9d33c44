#include "platform/media/stream_address.h"

#include "core/address_kind.h"

bool IsStreamAddress(const QString& Address)
{
    // Checked on the exact text the HTTP client will get: a leading blank or
    // a missing scheme is no web address, whatever a lenient reader makes of it.
    return ClassifyAddress(Address) == TAddressKind::Web;
}
