#pragma once

#include <QLatin1String>
#include <QWidget>

// Creates a control of a window's design, owned by Parent, under its design
// name: the name is also its objectName, so tests find it with findChild.
template <typename TControlClass>
TControlClass* Create(QWidget* Parent, const char* Name)
{
    auto* control = new TControlClass(Parent);
    control->setObjectName(QLatin1String(Name));
    return control;
}
