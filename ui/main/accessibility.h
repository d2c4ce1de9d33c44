#pragma once

#include <QString>

class TForm1;

// Describes the window's controls to screen readers and the keyboard (see
// ui/toolkit/accessible_controls.h), from the window's construction on.
void DescribeControls(TForm1& Form);

class TControl;

// Where the keyboard focus goes when a tile has opened Page: its first
// control, or the page itself, named with Title, when it has none. The tile
// is remembered for the way back.
void FocusOpenedPage(TForm1& Form, TControl* Tile, TControl* Page, const QString& Title);
// Where it goes back on the menu: the tile that opened the page, or the menu
// itself when no tile did (or the tile has gone with a reload).
void FocusMenu(TForm1& Form);
