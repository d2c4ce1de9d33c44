// HTML character references as information pages, day names, show names and
// descriptions carry them. The input is read two ways: as UTF-8 (what the
// document reader hands over) and as raw UTF-16 code units, so that texts
// holding lone surrogates reach the decoder too.
#include "fuzz_check.h"

#include "core/accelerator_text.h"
#include "core/html_encoding.h"
#include "core/schedule_rules.h"

namespace {

void CheckDecoding(const QString& Text)
{
    const QString decoded = THTMLEncoding::Decode(Text);
    // Every reference is longer than what it stands for.
    FUZZ_CHECK(decoded.size() <= Text.size());
    if (!Text.contains(u'&'))
        FUZZ_CHECK(decoded == Text);
    // A reference never names half a character: valid text stays valid.
    if (QStringView(Text).isValidUtf16())
        FUZZ_CHECK(QStringView(decoded).isValidUtf16());

    // Shown through a label, a doubled text is the text as written.
    FUZZ_CHECK(DisplayedText(DoubleAmpersands(decoded)) == decoded);
    FUZZ_CHECK(DoubleAmpersands(decoded).size() == decoded.size() + decoded.count(u'&'));

    const QString description = ShowDescriptionText(Text);
    FUZZ_CHECK(DoubleAmpersands(DisplayedText(description)) == description);
    FUZZ_CHECK(!description.contains(QChar(QChar::ReplacementCharacter)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    CheckDecoding(FuzzInputText(Data, Size));
    const QString units(reinterpret_cast<const QChar*>(Data), static_cast<qsizetype>(Size / sizeof(QChar)));
    CheckDecoding(units);
    return 0;
}
