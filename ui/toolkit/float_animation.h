#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QVariantAnimation;
class TControl;

enum class TAnimationType { In, Out, InOut };
enum class TInterpolationType { Linear, Quadratic, Cubic };

// Animates one property of its parent control ("Position.X", "Position.Y" or
// "Opacity") from StartValue to StopValue when the parent's visibility meets the
// trigger ("IsVisible=true" or "IsVisible=false"), and back again when it meets
// the inverse trigger.
class TFloatAnimation : public QObject {
    Q_OBJECT
public:
    explicit TFloatAnimation(TControl* Parent);
    ~TFloatAnimation() override;

    QString PropertyName;
    qreal StartValue = 0;
    qreal StopValue = 0;
    qreal Duration = 0.2;   // seconds
    TAnimationType AnimationType = TAnimationType::In;
    TInterpolationType Interpolation = TInterpolationType::Linear;
    QString Trigger;
    QString TriggerInverse;
    bool Enabled = true;

    void Start();
    void StartInverse();
    bool Running() const;

private:
    void VisibilityChanged(bool Visible);
    void Run(qreal From, qreal To);
    void Apply(qreal Value);
    static bool Matches(const QString& Trigger, bool Visible);

    QPointer<TControl> FTarget;
    QVariantAnimation* FAnimation;
};
