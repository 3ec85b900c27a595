#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace corvellan {

namespace {

QString caption()
{
    return QApplication::applicationDisplayName().isEmpty() ? QStringLiteral("Corvellan")
                                                            : QApplication::applicationDisplayName();
}

class QtMessageBoxes : public MessageBoxes
{
public:
    void information(QWidget* parent, const QString& text) override
    {
        QMessageBox::information(parent, caption(), text);
    }
    void error(QWidget* parent, const QString& text) override
    {
        QMessageBox::critical(parent, caption(), text);
    }
    void warning(QWidget* parent, const QString& text) override
    {
        QMessageBox::warning(parent, caption(), text);
    }
    bool question(QWidget* parent, const QString& text) override
    {
        return QMessageBox::question(parent, caption(), text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    }
    bool questionDefaultNo(QWidget* parent, const QString& text) override
    {
        return QMessageBox::question(parent, caption(), text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }
};

QtMessageBoxes g_qtBoxes;
MessageBoxes* g_boxes = nullptr;

} // namespace

MessageBoxes& messageBoxes()
{
    return g_boxes ? *g_boxes : g_qtBoxes;
}

void setMessageBoxes(MessageBoxes* boxes)
{
    g_boxes = boxes;
}

} // namespace corvellan
