#pragma once

#include <QString>

class QWidget;

namespace corvellan {

/// Why a page of the task editor cannot be saved as it stands, and the field the user should fix; the
/// editor shows the message, brings the page to the front and puts the cursor there.
struct FieldRefusal
{
    QString message;
    /// Nothing when the page as a whole is at fault (no items, no databases).
    QWidget* focus = nullptr;
};

} // namespace corvellan
