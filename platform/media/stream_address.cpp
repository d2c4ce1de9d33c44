#include "platform/media/stream_address.h"

#include "core/address_kind.h"

bool IsStreamAddress(const QString& Address)
{
    // Checked on the exact text libmpv will get: a leading blank or a missing
    // scheme would make libmpv take the address for a local file name.
    return ClassifyAddress(Address) == TAddressKind::Web;
}
