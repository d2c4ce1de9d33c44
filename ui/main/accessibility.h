#pragma once

class TForm1;

// Describes the window's controls to screen readers and the keyboard (see
// ui/toolkit/accessibility.h), from the window's construction on.
void DescribeControls(TForm1& Form);
