#pragma once

class TForm1;

// Describes the window's controls to screen readers and the keyboard (see
// ui/toolkit/accessible_controls.h), from the window's construction on.
void DescribeControls(TForm1& Form);
