#pragma once

#include "catalogue/CredentialScrambler.h"
#include "catalogue/SqliteDatabase.h"
#include "restore/RestoreCatalogue.h"

#include <QString>

#include <memory>

namespace corvellan {

class Registry;

/// This installation's catalogue, found as the desktop and service programs find it (the working folder
/// of the machine settings, else the program's folder), opened for reading when it is there. A restore
/// works without it: on a machine that lost its catalogue only the copy folder is at hand.
class InstallationCatalogue
{
public:
    InstallationCatalogue(const Registry& hklm, const QString& programDirectory);

    bool isOpen() const { return m_open; }
    /// Why there is no catalogue (missing, unreadable); empty when it is open.
    const QString& problem() const { return m_problem; }
    const QString& workingDirectory() const { return m_workingDirectory; }
    const RestoreCatalogue& catalogue() const { return *m_catalogue; }
    const CredentialKeys& keys() const { return m_keys; }

private:
    QString m_workingDirectory;
    SqliteDatabase m_database;
    std::unique_ptr<RestoreCatalogue> m_catalogue;
    CredentialKeys m_keys;
    bool m_open = false;
    QString m_problem;
};

} // namespace corvellan
