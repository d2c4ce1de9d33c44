// The sizes the window's alignment cannot give by itself, recomputed at every
// size change and once more when loading ends. On the UI thread.
#include "ui/main/Unit1.h"

#include "core/window_size_rules.h"

QSizeF TForm1::CurrentWindowSize() const
{
    // Tests build windows of their own without making them the main window.
    const TForm1* window = Form1 ? Form1 : this;
    return QSizeF(window->ClientWidth(), window->ClientHeight());
}

void TForm1::FormResize(QObject*)
{
    Layout1->SetHeight(HeaderHeight(int(ClientHeight())));
    Layout3->SetHeight(PageAreaHeight(ClientHeight(), Layout1->Height(), Layout2->Height(), Layout4->Height(),
                                      MinimumPageHeight));

    // A square 20 smaller than the shorter side of its page (a side below 0
    // is 0): the page as it is shown, filling the page area, also while it is
    // hidden (its own size is then the one it had when last shown, or beside
    // the loading text).
    const QSizeF page = OnNowPage->ShownFillingSize();
    const qreal side = OnNowImageSide(page.width(), page.height());
    OnNowImage->SetSize(side, side);

    // The grid ends at the foot of its last row.
    const QList<TControl*> tiles = MenuPage->Controls();
    if (!tiles.isEmpty())
        MenuPage->SetHeight(tiles.last()->Position().y() + tiles.last()->Height());

    // Halves and quarters of the outer width, frame included.
    LoadProgress->SetWidth(OuterWidth() / 2);
    LoadProgress->SetPositionX(OuterWidth() / 4);
}
