#pragma once

#include <QDialog>

class QLabel;
class QTimer;

namespace corvellan {

/// The power-off countdown: always on top and centred, it counts down from 59 seconds once shown and
/// then acts as if "Apagar Ahora" had been pressed. "Apagar Ahora" closes it with OK, "No Apagar" with
/// Cancel; the caller powers off on OK.
class TFApagarEquipo : public QDialog
{
    Q_OBJECT

public:
    static constexpr int CountdownSeconds = 59;

    explicit TFApagarEquipo(QWidget* parent = nullptr);

    int remainingSeconds() const { return m_remaining; }
    /// One second of the countdown (the dialog's own one-second timer calls it).
    void TimerCuentaRegresivaTimer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showRemaining();

    QTimer* m_countdown = nullptr;
    QLabel* m_seconds = nullptr;
    int m_remaining = CountdownSeconds;
};

} // namespace corvellan
