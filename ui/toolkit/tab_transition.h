#pragma once

class TTabControl;

enum class TTabTransition { None, Slide };
enum class TTabTransitionDirection { Normal, Reversed };

// Moves a tab control one tab on or back. With Slide the page of the new tab
// slides in over a short horizontal distance: from the right when moving on,
// from the left when moving back (Reversed swaps the sides). Nothing happens
// at the last tab (on) or the first (back); with no tab selected, moving on
// selects the first. UI thread only.
void NextTab(TTabControl& Tabs, TTabTransition Transition = TTabTransition::None,
             TTabTransitionDirection Direction = TTabTransitionDirection::Normal);
void PreviousTab(TTabControl& Tabs, TTabTransition Transition = TTabTransition::None,
                 TTabTransitionDirection Direction = TTabTransitionDirection::Normal);
