#include "ui/update/Unit2.h"

#include "ui/toolkit/create.h"
#include "ui/toolkit/error_report.h"

#include <QHideEvent>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTimer>

bool CloseButtonPressed = false;

namespace {

constexpr TAlphaColor DarkGray = 0xFFA9A9A9;

}  // namespace

TUpdateForm::TUpdateForm(QWidget* AOwner) : TForm(AOwner)
{
    // A window of its own (not a control inside the owner), without a frame,
    // freed with its owner. A dialog, so that the desktop keeps it above its
    // owner: Qt makes it transient for the owner's window (WM_TRANSIENT_FOR on
    // X11, the toplevel's parent on Wayland), which a plain window is not.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("UpdateForm"));
    CreateDesign();
    BindEvents();
}

void TUpdateForm::CreateDesign()
{
    SetCaption(QStringLiteral("Form2"));
    SetClientSize(384, 592);
    SetFillColor(DarkGray);

    Label1 = Create<TLabel>(this, "Label1");
    Label1->SetStyledSettings(ssFamily | ssStyle | ssOther);
    Label1->ChangeTextSettings([](TTextSettings& Settings) {
        Settings.FontSize = 30;
        Settings.FontColor = TAlphaColors::White;
        Settings.HorzAlign = TTextAlign::Center;
        Settings.WordWrap = false;
    });
    Label1->SetText(QStringLiteral("Update Available"));
    Label1->SetHeight(49);
    Label1->SetAlign(TAlignLayout::Top);

    UpdateMsg = Create<TMemo>(this, "UpdateMsg");
    UpdateMsg->SetMargins({10, 0, 10, 0});
    UpdateMsg->SetWordWrap(true);
    // Only read: the listener can neither type into it nor select from it.
    UpdateMsg->SetHitTest(false);
    UpdateMsg->Editor()->setAttribute(Qt::WA_TransparentForMouseEvents);
    UpdateMsg->Editor()->setFocusPolicy(Qt::NoFocus);
    UpdateMsg->SetAlign(TAlignLayout::Client);

    UpdateOKButton = Create<TButton>(this, "UpdateOKButton");
    UpdateOKButton->SetText(QStringLiteral("Close"));
    UpdateOKButton->SetFontColor(TAlphaColors::Whitesmoke);
    UpdateOKButton->SetHeight(39);
    UpdateOKButton->SetMargins({100, 0, 100, 0});
    UpdateOKButton->SetAlign(TAlignLayout::Bottom);
}

void TUpdateForm::BindEvents()
{
    OnShow = [this](QObject* Sender) { FormShow(Sender); };
    OnHide = [this](QObject* Sender) { FormHide(Sender); };
    UpdateOKButton->OnClick = [this](QObject* Sender) { UpdateOKButtonClick(Sender); };
    // The desktop's close command is refused until Close was pressed, so the
    // notice does not even flicker; a hide from elsewhere is undone by FormHide.
    OnClose = [this](QObject*, TCloseAction& Action) {
        if (!CloseButtonPressed && !FOwnerClosing)
            Action = TCloseAction::caNone;
    };
}

bool TUpdateForm::eventFilter(QObject* Watched, QEvent* Event)
{
    // The owner is back from being minimised or hidden: the notice that went
    // with it comes back over it.
    if (Watched == parentWidget() && FAwayWithOwner &&
        (Event->type() == QEvent::WindowStateChange || Event->type() == QEvent::Show))
        QTimer::singleShot(0, this, [this] {
            if (FAwayWithOwner && !OwnerAway()) {
                FAwayWithOwner = false;
                ShowAgain();
            }
        });
    return TForm::eventFilter(Watched, Event);
}

bool TUpdateForm::OwnerAway() const
{
    // Hidden by the desktop, not by the program (a window never shown is hidden by the program).
    const QWidget* owner = parentWidget();
    return owner && (owner->isMinimized() || (!owner->isHidden() && !owner->isVisible()));
}

void TUpdateForm::ShowAgain()
{
    if (CloseButtonPressed || FOwnerClosing)
        return;
    // Away with its owner: it comes back when the owner does (bringing it
    // back now would bring the owner back too, or leave the notice alone on
    // the screen).
    if (OwnerAway()) {
        if (!FAwayWithOwner && parentWidget()) {
            FAwayWithOwner = true;
            parentWidget()->installEventFilter(this);
        }
        return;
    }
    if (!isMinimized() && isVisible())
        return;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
}

void TUpdateForm::showEvent(QShowEvent* Event)
{
    TForm::showEvent(Event);
    // The desktop's own restore of a minimised window is not a new showing.
    if (!Event->spontaneous() && OnShow)
        RunGuarded([this] { OnShow(this); });
}

void TUpdateForm::hideEvent(QHideEvent* Event)
{
    TForm::hideEvent(Event);
    if (!Event->spontaneous()) {
        if (OnHide)
            RunGuarded([this] { OnHide(this); });
        return;
    }
    // Hidden by the desktop (minimised, or with its owner): once that has
    // settled, shown again as after any other hide.
    QTimer::singleShot(0, this, [this] { ShowAgain(); });
}

void TUpdateForm::FormShow(QObject*)
{
    CloseButtonPressed = false;
}

void TUpdateForm::UpdateOKButtonClick(QObject*)
{
    CloseButtonPressed = true;
    // Closing this window hides it; its owner frees it at the end.
    close();
}

void TUpdateForm::FormHide(QObject*)
{
    if (CloseButtonPressed || FOwnerClosing)
        return;
    // Shown again as soon as the hide has finished: Qt is still hiding the
    // window while it reports it. Minimised, it is restored.
    QTimer::singleShot(0, this, [this] { ShowAgain(); });
}

void TUpdateForm::CloseWithOwner()
{
    FOwnerClosing = true;
    close();
}
