#include "ui/TFAcercaDe.h"

#include "ui/DialogButtons.h"
#include "ui/Icons.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace corvellan {

TFAcercaDe::TFAcercaDe(const QString& contactEmail, const QString& webSite, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Acerca de..."));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Icono"));
    icon->setPixmap(Icons::program().pixmap(QSize(56, 56)));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* name = new QLabel(QStringLiteral("Corvellan"), this);
    QFont nameFont = name->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.6);
    nameFont.setBold(true);
    name->setFont(nameFont);

    m_lblVersion = new QLabel(tr("Versión: ") + programVersion(), this);
    m_lblVersion->setObjectName(QStringLiteral("LblVersion"));

    auto* email = new QLabel(contactEmail, this);
    email->setObjectName(QStringLiteral("LblEmail"));
    email->setTextFormat(Qt::PlainText);
    email->setTextInteractionFlags(Qt::TextSelectableByMouse);

    const QUrl url = QUrl::fromUserInput(webSite);
    auto* link = new QLabel(this);
    link->setObjectName(QStringLiteral("LblWeb"));
    link->setTextFormat(Qt::RichText);
    link->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                      .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), webSite.toHtmlEscaped()));
    link->setOpenExternalLinks(true);
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);

    const DialogButtons buttons = DialogButtons::aceptarOnly(this);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(20, 18, 16, 14);
    layout->setHorizontalSpacing(20);
    layout->setVerticalSpacing(6);
    layout->addWidget(icon, 0, 0, 4, 1);
    layout->addWidget(name, 0, 1);
    layout->addWidget(m_lblVersion, 1, 1);
    layout->addWidget(email, 2, 1);
    layout->addWidget(link, 3, 1);
    layout->setRowMinimumHeight(4, 10);
    layout->addLayout(buttons.row(), 5, 0, 1, 2);
    layout->setColumnMinimumWidth(1, 240);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The desktop program sets the application version at start-up; the build's own number stands in
// when nobody did (tests, tools).
QString TFAcercaDe::programVersion()
{
    const QString set = QCoreApplication::applicationVersion();
    return set.isEmpty() ? QStringLiteral(CORVELLAN_VERSION) : set;
}

QString TFAcercaDe::versionText() const
{
    return m_lblVersion->text();
}

} // namespace corvellan
