#include "core/accelerator_text.h"

QString DisplayedText(const QString& Text)
{
    if (!Text.contains(u'&'))
        return Text;
    QString shown;
    shown.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] != u'&') {
            shown.append(Text[i]);
        } else if (i + 1 < Text.size() && Text[i + 1] == u'&') {
            shown.append(u'&');
            ++i;
        }
    }
    return shown;
}
