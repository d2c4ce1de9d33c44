// The addresses a station's documents name: links for the in-app page and
// for the desktop, and the station's own base address. Each line of the input
// is one address, as the documents hold one address per element.
#include "fuzz_check.h"

#include "core/address_kind.h"
#include "core/address_rules.h"
#include "core/station_url.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

bool IsWebScheme(const QUrl& URL)
{
    return URL.scheme() == QLatin1String("http") || URL.scheme() == QLatin1String("https");
}

// A mail program splits the header fields and decodes their names, or decodes
// the whole address first: a field named "attach" read
// either way must never get through.
bool HasAttachField(const QString& Fields, bool DecodeEachName)
{
    static const QRegularExpression separators(QStringLiteral("[?&;]"));
    for (const QString& field : Fields.split(separators, Qt::SkipEmptyParts)) {
        QString name = field.section(u'=', 0, 0);
        if (DecodeEachName)
            name = QUrl::fromPercentEncoding(name.toUtf8());
        if (name.trimmed().compare(QLatin1String("attach"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool NamesAttachField(const QString& Address)
{
    QString decoded = Address;
    for (int round = 0; round < 2; ++round) {
        const qsizetype question = decoded.indexOf(u'?');
        if (question >= 0 && (HasAttachField(decoded.mid(question + 1), false) ||
                              HasAttachField(decoded.mid(question + 1), true)))
            return true;
        decoded = QUrl::fromPercentEncoding(decoded.toUtf8());
    }
    return false;
}

// The one address rule every policy starts from: a kind for every text, and
// each policy takes only the kinds it names.
void CheckAddressKind(const QString& Address)
{
    const TAddressKind kind = ClassifyAddress(Address);
    FUZZ_CHECK(ClassifyAddress(Address) == kind);
    if (IsWebPageAddress(Address))
        FUZZ_CHECK(kind == TAddressKind::Web || kind == TAddressKind::AboutBlank);
    if (IsDesktopAddress(Address)) {
        FUZZ_CHECK(kind == TAddressKind::Web || kind == TAddressKind::Mail);
        FUZZ_CHECK(!HoldsControlCharacter(Address));
    }
    if (IsStationBaseURL(Address))
        FUZZ_CHECK(kind == TAddressKind::Web);
    if (kind == TAddressKind::Web) {
        const QString scheme = Address.section(u':', 0, 0).toLower();
        FUZZ_CHECK(scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    }

    // What a log shows of an address never carries its password, and a
    // message quoting the address carries no more of it than the log does.
    const QString shown = AddressForLog(Address);
    const QUrl tolerant(Address, QUrl::TolerantMode);
    if (tolerant.isValid() && !tolerant.password().isEmpty())
        FUZZ_CHECK(QUrl(shown, QUrl::TolerantMode).password().isEmpty());
    const QString message = QStringLiteral("Could not fetch ") + Address;
    FUZZ_CHECK(MessageForLog(message, Address) == QStringLiteral("Could not fetch ") + shown);
}

void CheckAddress(const QString& Address)
{
    CheckAddressKind(Address);
    const QUrl tolerant(Address, QUrl::TolerantMode);

    if (IsWebPageAddress(Address)) {
        const bool blank = Address.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0;
        FUZZ_CHECK(blank || (IsWebScheme(tolerant) && !tolerant.host().isEmpty()));
    }

    if (IsDesktopAddress(Address)) {
        FUZZ_CHECK(IsWebScheme(tolerant) || tolerant.scheme() == QLatin1String("mailto"));
        if (tolerant.scheme() == QLatin1String("mailto"))
            FUZZ_CHECK(!NamesAttachField(Address));
        else
            FUZZ_CHECK(!tolerant.host().isEmpty());
    }

    if (IsStationBaseURL(Address)) {
        const QUrl strict(Address, QUrl::StrictMode);
        FUZZ_CHECK(Address.endsWith(u'/'));
        FUZZ_CHECK(IsWebScheme(strict) && !strict.host().isEmpty());
        // The documents' paths are appended as they stand: that must never
        // lead to another server.
        const QUrl document(Address + QStringLiteral("livedata/radioplayer.xml"));
        FUZZ_CHECK(document.host() == strict.host() && document.port() == strict.port());
        FUZZ_CHECK(!StationBaseURLError(QStringLiteral("TOLVANE_STATION_URL"), Address).isEmpty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const QString input = FuzzInputText(Data, Size);
    CheckAddress(input);
    for (const QString& line : input.split(u'\n'))
        CheckAddress(line);
    return 0;
}
