#pragma once

#include "ui/toolkit/control.h"

#include <QFont>

// Which of a text control's font settings come from the style instead of its own.
enum TStyledSetting : unsigned {
    ssFamily = 1u << 0,
    ssSize = 1u << 1,
    ssStyle = 1u << 2,
    ssFontColor = 1u << 3,
    ssOther = 1u << 4,
};
using TStyledSettings = unsigned;
constexpr TStyledSettings AllStyledSettings = ssFamily | ssSize | ssStyle | ssFontColor | ssOther;

struct TTextSettings {
    QString FontFamily = QStringLiteral("DejaVu Sans");
    qreal FontSize = 12;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    TAlphaColor FontColor = TAlphaColors::Black;
    TTextAlign HorzAlign = TTextAlign::Leading;
    TTextAlign VertAlign = TTextAlign::Center;
    bool WordWrap = false;
    TTextTrimming Trimming = TTextTrimming::None;
};

// A control that shows one text. The text is kept exactly as set; what is
// shown hides a single "&" and shows "&&" as one ampersand, unless the control
// is told not to read accelerators (ShowAccelChar off): then it shows its text
// as written.
class TTextControl : public TControl {
    Q_OBJECT
public:
    explicit TTextControl(QWidget* Parent, TStyledSettings Styled);

    const QString& Text() const { return FText; }
    void SetText(const QString& Text);
    // The text as it shows on the screen.
    QString ShownText() const;

    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Show);

    const TTextSettings& TextSettings() const { return FSettings; }
    // Changes the settings through a function, then repaints (and resizes when auto-sized).
    template <typename Change>
    void ChangeTextSettings(Change&& Apply)
    {
        Apply(FSettings);
        SettingsChanged();
    }
    TStyledSettings StyledSettings() const { return FStyled; }
    void SetStyledSettings(TStyledSettings Styled);

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool AutoSize);

    // The font and colour that show, after the style has had its say.
    QFont EffectiveFont() const;
    QColor EffectiveColor() const;
    // The height the text needs at the current width.
    qreal TextHeight() const;

signals:
    void TextChanged(const QString& Text);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void BoundsChanged() override;

private:
    void SettingsChanged();
    void FitToText();
    int AlignmentFlags() const;

    QString FText;
    TTextSettings FSettings;
    TStyledSettings FStyled;
    bool FAutoSize = false;
    bool FFitting = false;
    bool FShowAccelChar = true;
};

// A styled label: by default its font and colour come from the style. Lets hits through.
class TLabel : public TTextControl {
    Q_OBJECT
public:
    explicit TLabel(QWidget* Parent = nullptr);
};

// A plain text with its own font settings. Takes hits.
class TText : public TTextControl {
    Q_OBJECT
public:
    explicit TText(QWidget* Parent = nullptr);
};
