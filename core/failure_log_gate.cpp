#include "core/failure_log_gate.h"

namespace {

// Each run of four or more digits (any script's) becomes one "#". By hand
// rather than with a regular expression: the first failure is often the only
// one in a run, and compiling an expression for it maps and JIT-compiles
// PCRE for the rest of the run.
QString WithoutLongFigures(const QString& Text)
{
    QString text;
    text.reserve(Text.size());
    qsizetype i = 0;
    while (i < Text.size()) {
        qsizetype end = i;
        while (end < Text.size() && Text.at(end).isDigit())
            ++end;
        if (end - i >= 4) {
            text.append(u'#');
        } else if (end == i) {
            text.append(Text.at(i));
            ++end;
        } else {
            text.append(QStringView(Text).sliced(i, end - i));
        }
        i = end;
    }
    return text;
}

}  // namespace

bool TFailureLogGate::Failed(const QString& Failure)
{
    const QString failure = WithoutLongFigures(Failure);
    const bool changed = !FFailing || failure != FLastFailure;
    FFailing = true;
    FLastFailure = failure;
    return changed;
}

bool TFailureLogGate::Succeeded()
{
    const bool recovered = FFailing;
    FFailing = false;
    FLastFailure.clear();
    return recovered;
}
