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
    /// A question with Yes and No where No is the default answer (what Enter gives), for questions
    /// before something is deleted; true for Yes. Boxes that cannot show a default ask question().
    virtual bool questionDefaultNo(QWidget* parent, const QString& text) { return question(parent, text); }
};

/// The boxes in use: Qt's modal message boxes unless a test has installed others.
MessageBoxes& messageBoxes();
/// Installs `boxes` (not owned); nullptr brings back Qt's.
void setMessageBoxes(MessageBoxes* boxes);

} // namespace corvellan
