#pragma once

#include <QString>

class QWidget;

namespace corvellan {

/// Every message box of the desktop program goes through here, so tests can answer them without a
/// modal loop: they install their own boxes with setMessageBoxes.
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    virtual void information(QWidget* parent, const QString& text) = 0;
    virtual void error(QWidget* parent, const QString& text) = 0;
    virtual void warning(QWidget* parent, const QString& text) = 0;
    /// A question with Yes and No; true for Yes.
    virtual bool question(QWidget* parent, const QString& text) = 0;
};

/// The boxes in use: Qt's modal message boxes unless a test has installed others.
MessageBoxes& messageBoxes();
/// Installs `boxes` (not owned); nullptr brings back Qt's.
void setMessageBoxes(MessageBoxes* boxes);

} // namespace corvellan
