/*
 * Moves one named property of the parent control between two values over time. The parent's
 * VisibleChanged selects a direction through the triggers, and both directions go through Run,
 * which loads curve, duration and end values into a single QVariantAnimation. Its valueChanged
 * then brings each step back to Apply, which sets the control. As the animation object is shared,
 * a new run replaces the one under way.
 */
#include "ui/toolkit/float_animation.h"

#include "ui/toolkit/control.h"

#include <QEasingCurve>
#include <QVariantAnimation>

TFloatAnimation::TFloatAnimation(TControl* Parent)
    : QObject(Parent), FTarget(Parent), FAnimation(new QVariantAnimation(this))
{
    connect(FAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { Apply(value.toReal()); });
    connect(Parent, &TControl::VisibleChanged, this, &TFloatAnimation::VisibilityChanged);
}

TFloatAnimation::~TFloatAnimation() = default;

bool TFloatAnimation::Matches(const QString& Trigger, bool Visible)
{
    // Spaces and case do not count: "isvisible = TRUE" matches a control being shown.
    const QString trigger = Trigger.simplified().remove(u' ');
    return trigger.compare(Visible ? QLatin1String("IsVisible=true") : QLatin1String("IsVisible=false"),
                           Qt::CaseInsensitive) == 0;
}

void TFloatAnimation::VisibilityChanged(bool Visible)
{
    if (!Enabled)
        return;
    // When both triggers name the same state, the forward run wins.
    if (Matches(Trigger, Visible))
        Start();
    else if (Matches(TriggerInverse, Visible))
        StartInverse();
}

void TFloatAnimation::Start()
{
    Run(StartValue, StopValue);
}

void TFloatAnimation::StartInverse()
{
    Run(StopValue, StartValue);
}

bool TFloatAnimation::Running() const
{
    return FAnimation->state() == QAbstractAnimation::Running;
}

void TFloatAnimation::Run(qreal From, qreal To)
{
    // An interrupted run does not continue from the value it had reached: the new one begins at
    // From.
    FAnimation->stop();
    QEasingCurve::Type curve = QEasingCurve::Linear;
    if (Interpolation == TInterpolationType::Quadratic)
        curve = AnimationType == TAnimationType::In    ? QEasingCurve::InQuad
                : AnimationType == TAnimationType::Out ? QEasingCurve::OutQuad
                                                       : QEasingCurve::InOutQuad;
    else if (Interpolation == TInterpolationType::Cubic)
        curve = AnimationType == TAnimationType::In    ? QEasingCurve::InCubic
                : AnimationType == TAnimationType::Out ? QEasingCurve::OutCubic
                                                       : QEasingCurve::InOutCubic;
    FAnimation->setEasingCurve(curve);
    // Seconds become whole milliseconds, 0.2 giving 200; a negative duration becomes 0, as Qt
    // refuses negative ones.
    FAnimation->setDuration(std::max(0, int(Duration * 1000)));
    FAnimation->setStartValue(From);
    FAnimation->setEndValue(To);
    // Set directly, because valueChanged only reports a value that differs from the animation's
    // last one.
    Apply(From);
    FAnimation->start();
}

void TFloatAnimation::Apply(qreal Value)
{
    if (!FTarget)
        return;
    // The other coordinate is read afresh at each step, so X and Y can be animated independently.
    // An unknown name changes nothing.
    if (PropertyName == QLatin1String("Position.X"))
        FTarget->SetAnimatedPosition(QPointF(Value, FTarget->Position().y()));
    else if (PropertyName == QLatin1String("Position.Y"))
        FTarget->SetAnimatedPosition(QPointF(FTarget->Position().x(), Value));
    else if (PropertyName == QLatin1String("Opacity"))
        FTarget->SetOpacity(Value);
}
