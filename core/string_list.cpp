/*
 * Backs the list template with its case-blind text comparison and the throw its index check ends
 * in.
 */
#include "core/string_list.h"

#include "core/app_error.h"

bool SameListText(const QString& A, const QString& B)
{
    return QString::compare(A, B, Qt::CaseInsensitive) == 0;
}

void RaiseListIndexError(int Index, int Count)
{
    throw EAppError(QStringLiteral("List index out of bounds (%1); the list holds %2 entries").arg(Index).arg(Count));
}
