/*
 * Compares texts one UTF-16 unit at a time, folding just the ASCII letters; the flag test reuses
 * that comparison.
 */
#include "core/text_rules.h"

namespace {

char16_t FoldASCIILetter(char16_t Unit)
{
    return (Unit >= u'a' && Unit <= u'z') ? char16_t(Unit - u'a' + u'A') : Unit;
}

} // namespace

bool SameEntryName(const QString& A, const QString& B)
{
    // Unequal lengths end here, so B[i] below stays within B.
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i) {
        if (FoldASCIILetter(A[i].unicode()) != FoldASCIILetter(B[i].unicode()))
            return false;
    }
    return true;
}

bool IsFlagOn(const QString& Text)
{
    return SameEntryName(Text, QStringLiteral("true"));
}
