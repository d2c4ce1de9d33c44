#pragma once

// The update notice: a small borderless window over the main window that lists
// the station's message about a newer build. Only its Close button dismisses
// it; any other way of closing or hiding it, the desktop's minimising
// included, brings it straight back (minimised with the main window, it comes
// back with the main window). UI thread only.

#include "ui/toolkit/buttons.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/memo.h"
#include "ui/toolkit/text_controls.h"

#include <functional>

class TUpdateForm : public TForm {
    Q_OBJECT
public:
    // A window of its own, freed with its owner.
    explicit TUpdateForm(QWidget* AOwner);

    TLabel* Label1;
    TMemo* UpdateMsg;
    TButton* UpdateOKButton;

    // Run, through the error guard, when the window is shown or hidden.
    std::function<void(QObject* Sender)> OnShow;
    std::function<void(QObject* Sender)> OnHide;

    void FormShow(QObject* Sender);
    void FormHide(QObject* Sender);
    void UpdateOKButtonClick(QObject* Sender);

    // Closes the notice for good because its owner, the main window, is
    // closing: neither refused nor shown again.
    void CloseWithOwner();

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateDesign();
    void BindEvents();
    // The owner is minimised or hidden.
    bool OwnerAway() const;
    // Shown again, restored if minimised and raised, unless Close was pressed.
    void ShowAgain();

    bool FOwnerClosing = false;
    // Hidden with the owner: shown again when the owner comes back.
    bool FAwayWithOwner = false;
};

// Set by the Close button, cleared each time the notice is shown.
extern bool CloseButtonPressed;
