#pragma once

// Pictures as a station serves them, made by the tests themselves.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

inline QByteArray PngPicture(QColor Colour, int Width = 4, int Height = 4)
{
    QImage picture(Width, Height, QImage::Format_ARGB32);
    picture.fill(Colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}
