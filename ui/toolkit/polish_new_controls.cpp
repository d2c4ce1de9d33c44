#include "ui/toolkit/polish_new_controls.h"

#include <QCoreApplication>
#include <QEvent>

void PolishNewControls()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
}
