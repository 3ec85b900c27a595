#pragma once

#include "process/ErrorHandler.h"

#include <QObject>

class QEvent;

namespace corvellan {

/// The application object of either program, catching what escapes an event handler and handing it to
/// AppException, so that one failing handler never ends the program.
template <typename Base> class GuardedApplication : public Base
{
public:
    GuardedApplication(int& argc, char** argv) : Base(argc, argv) {}
    void setErrorHandler(ErrorHandler* handler) { m_handler = handler; }
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!m_handler)
            return Base::notify(receiver, event);
        return m_handler->guard([&] { return Base::notify(receiver, event); });
    }

private:
    ErrorHandler* m_handler = nullptr;
};

} // namespace corvellan
