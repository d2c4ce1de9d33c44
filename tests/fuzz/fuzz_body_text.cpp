// Response bodies decoded by their Content-Type, then read as a document: the
// path of every station document from the wire to the reader. The input's
// first line is the Content-Type header value, the rest is the body.
#include "fuzz_check.h"

#include "core/app_error.h"
#include "core/xml_document.h"
#include "platform/http/http_body_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const QByteArray input = FuzzInputBytes(Data, Size);
    const qsizetype lineEnd = input.indexOf('\n');
    const QByteArray contentType = lineEnd < 0 ? input : input.left(lineEnd);
    const QByteArray body = lineEnd < 0 ? QByteArray() : input.mid(lineEnd + 1);

    const QString charset = CharsetOfContentType(contentType);
    FUZZ_CHECK(!charset.startsWith(u'"') || charset.size() == 1 || !charset.endsWith(u'"'));

    const QString text = DecodeHTTPBody(body, contentType);
    // Malformed bytes become U+FFFD: what comes out is always valid text.
    FUZZ_CHECK(QStringView(text).isValidUtf16());
    if (body.isEmpty())
        FUZZ_CHECK(text.isEmpty());

    TXMLDocument document;
    document.SetXML(text);
    try {
        document.SetActive(true);
    } catch (const EAppError&) {
        FUZZ_CHECK(!document.Active());
    }
    return 0;
}
