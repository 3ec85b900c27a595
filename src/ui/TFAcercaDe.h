#pragma once

#include <QDialog>
#include <QString>

class QLabel;

namespace corvellan {

/// The About box: program icon, version, the maker's contact address and web site.
class TFAcercaDe : public QDialog
{
    Q_OBJECT

public:
    /// `contactEmail` and `webSite` come from the machine settings; an address without a scheme
    /// is taken as a web address.
    TFAcercaDe(const QString& contactEmail, const QString& webSite, QWidget* parent = nullptr);

    /// The text of the version label: "Versión: " and the program's version.
    QString versionText() const;

    /// The program's version: the application's, or the build's own number when none was set.
    static QString programVersion();

private:
    QLabel* m_lblVersion = nullptr;
};

} // namespace corvellan
