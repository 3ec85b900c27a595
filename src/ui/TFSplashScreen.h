#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace corvellan {

/// The start-up splash: a borderless white picture of 283 × 173 pixels, centred on the screen, with
/// the line MensajeCargando that names the start-up step under way.
class TFSplashScreen : public QWidget
{
    Q_OBJECT

public:
    explicit TFSplashScreen(QWidget* parent = nullptr);

    /// Shows `text` in MensajeCargando at once: start-up blocks the event loop between its steps,
    /// so the window is painted here rather than later.
    void setMessage(const QString& text);
    QString message() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_mensajeCargando = nullptr;
};

} // namespace corvellan
