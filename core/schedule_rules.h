#pragma once

#include <QDate>
#include <QString>

// The rules of the programme schedule that need no widget: which day tab is
// today's, how large a show block is drawn, how long it is, and what its
// description shows.

// Position of today's tab: the schedule lists its days from Sunday, so
// Sunday gives 0 and Saturday 6. The caller selects it even when the
// schedule has fewer days (then no tab is selected).
int ScheduleTabIndex(const QDate& Today);

// The scale a show block is drawn at in a window of Width by Height: the
// smaller side over 400, kept between 1 and 1.4, so blocks grow on larger
// screens without outgrowing a tablet's.
float ShowBlockScale(float Width, float Height);

// A show block is this high unless its description needs more.
constexpr float StandardShowBlockHeight = 100.0f;

// The height of a show block whose description label stands at
// DescriptionTop and is DescriptionHeight high (both in the block's units):
// the standard height while the description ends at least 5 above the
// standard bottom, otherwise 5 below the description. A height that cannot
// be compared (NaN) takes the second branch.
float ShowBlockHeight(float DescriptionTop, float DescriptionHeight);

// The text a description label shows: the HTML references decoded, the bold,
// italic and underline tags dropped, "<BR>" made a blank and "<BR />" a
// " - " (tags in any ASCII letter case), replacement characters (U+FFFD)
// dropped, and every "&" doubled last so that the label shows it as written.
// Any other markup stays in the text.
QString ShowDescriptionText(const QString& Description);
