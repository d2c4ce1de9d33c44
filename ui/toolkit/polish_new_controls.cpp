#include "ui/toolkit/polish_new_controls.h"

#include <QCoreApplication>
#include <QEvent>

void PolishNewControls()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    // Hiding a new page asks its parent to repaint later, once a page.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}
