/*
 * Holds the arithmetic for the schedule's day tabs and show blocks, and the clean-up of a show's
 * description. ShowDescriptionText runs in a fixed order: decode the references, apply the
 * replacement table row by row, then double the ampersands.
 */
#include "core/schedule_rules.h"

#include "core/html_encoding.h"

#include <QStringView>

#include <algorithm>
#include <array>

namespace {

char16_t AsciiLower(char16_t Unit)
{
    return Unit >= u'A' && Unit <= u'Z' ? char16_t(Unit - u'A' + u'a') : Unit;
}

bool MatchesAt(const QString& Text, qsizetype Position, QStringView Pattern)
{
    // This check keeps the indexing below inside Text.
    if (Position + Pattern.size() > Text.size())
        return false;
    for (qsizetype i = 0; i < Pattern.size(); ++i) {
        if (AsciiLower(Text[Position + i].unicode()) != AsciiLower(Pattern[i].unicode()))
            return false;
    }
    return true;
}

// Every occurrence of Pattern, ASCII letter case ignored, left to right; the
// replacement is not searched again.
QString ReplaceIgnoringCase(const QString& Text, QStringView Pattern, QStringView Replacement)
{
    QString result;
    result.reserve(Text.size());
    qsizetype i = 0;
    while (i < Text.size()) {
        if (MatchesAt(Text, i, Pattern)) {
            result += Replacement;
            // Steps over the whole match, so Pattern must not be empty: an empty one would match
            // without advancing and the loop would not end.
            i += Pattern.size();
        } else {
            result += Text[i];
            ++i;
        }
    }
    return result;
}

struct TReplacement {
    QStringView Find;
    QStringView ReplaceWith;
};

// In this order; the ampersands are doubled afterwards, once the tags are gone.
constexpr std::array<TReplacement, 9> DescriptionReplacements{{
    {u"<B>", u""},
    {u"</B>", u""},
    {u"<i>", u""},
    {u"</i>", u""},
    {u"<u>", u""},
    {u"</u>", u""},
    {u"<BR>", u" "},
    {u"<BR />", u" - "},
    {u"\uFFFD", u""},
}};

}  // namespace

int ScheduleTabIndex(const QDate& Today)
{
    // Qt counts Monday 1 to Sunday 7.
    return Today.dayOfWeek() % 7;
}

// A 480 by 800 window gives 480 / 400 = 1.2; a 360 by 640 one gives 0.9, raised to 1.
float ShowBlockScale(float Width, float Height)
{
    float scale = std::min(Width, Height) / 400.0f;
    if (scale < 1.0f)
        scale = 1.0f;
    if (scale > 1.4f)
        scale = 1.4f;
    return scale;
}

// With the description at 40 the limit is 100 - 40 - 5 = 55. A height of 55 keeps the block at
// 100, while 80 gives 80 + 100 - 55 = 125, which is 40 + 80 + 5.
float ShowBlockHeight(float DescriptionTop, float DescriptionHeight)
{
    const float limit = StandardShowBlockHeight - DescriptionTop - 5.0f;
    if (DescriptionHeight <= limit)
        return StandardShowBlockHeight;
    return DescriptionHeight + StandardShowBlockHeight - limit;
}

QString ShowDescriptionText(const QString& Description)
{
    // Decoding comes first, so a tag written with references, such as "&lt;B&gt;", is dropped like
    // a plain one.
    QString text = THTMLEncoding::Decode(Description);
    for (const TReplacement& row : DescriptionReplacements)
        text = ReplaceIgnoringCase(text, row.Find, row.ReplaceWith);
    return DoubleAmpersands(text);
}
