#pragma once

#include <QColor>
#include <QtGlobal>

// Value types shared by the controls: alignment, anchors, margins and colours
// in the framework's logical units (one unit is one device-independent pixel).

enum class TAlignLayout {
    None,
    MostTop,
    MostBottom,
    Top,
    Bottom,
    Left,
    Right,
    Client,    // shares what the edge-aligned siblings leave
    Contents,  // fills the whole parent, whatever the siblings take
    Center,    // keeps its size in the middle of what is left
};

enum TAnchorKind : unsigned {
    akLeft = 1u << 0,
    akTop = 1u << 1,
    akRight = 1u << 2,
    akBottom = 1u << 3,
};
using TAnchors = unsigned;
constexpr TAnchors DefaultAnchors = akLeft | akTop;

struct TBounds {
    qreal Left = 0;
    qreal Top = 0;
    qreal Right = 0;
    qreal Bottom = 0;
    bool operator==(const TBounds&) const = default;
};

// Colours are written as the framework writes them: 0xAARRGGBB.
using TAlphaColor = quint32;

namespace TAlphaColors {
constexpr TAlphaColor Null = 0x00000000;
constexpr TAlphaColor Black = 0xFF000000;
constexpr TAlphaColor White = 0xFFFFFFFF;
constexpr TAlphaColor Green = 0xFF008000;
constexpr TAlphaColor Whitesmoke = 0xFFF5F5F5;
}  // namespace TAlphaColors

inline QColor ToQColor(TAlphaColor Color)
{
    return QColor::fromRgba(Color);
}

enum class TTextAlign { Center, Leading, Trailing };

enum class TTextTrimming { None, Character, Word };
