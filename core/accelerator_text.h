#pragma once

#include <QString>

// What a text control shows for its Text: a single "&" marks the next character
// as a keyboard accelerator and is itself hidden; "&&" shows one ampersand.
QString DisplayedText(const QString& Text);
