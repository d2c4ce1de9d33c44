#include "core/failure_log_gate.h"

#include <QRegularExpression>

namespace {

QString WithoutLongFigures(const QString& Text)
{
    static const QRegularExpression longFigures(QStringLiteral("\\d{4,}"));
    QString text = Text;
    return text.replace(longFigures, QStringLiteral("#"));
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
