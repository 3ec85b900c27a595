#include "restore/InstallationCatalogue.h"

#include "catalogue/CatalogueSchema.h"
#include "process/StartupSequence.h"

#include <QDir>
#include <QFileInfo>

namespace corvellan {

InstallationCatalogue::InstallationCatalogue(const Registry& hklm, const QString& programDirectory)
    : m_workingDirectory(resolveWorkingDirectory(hklm, programDirectory)), m_keys(hklm)
{
    m_catalogue = std::make_unique<RestoreCatalogue>(m_database);
    const QString path = QDir(m_workingDirectory).filePath(CatalogueSchema::CatalogueFileName);
    if (!QFileInfo::exists(path)) {
        m_problem = QStringLiteral("No se encuentra el catálogo ") + path;
        return;
    }
    QString error;
    m_open = m_database.open(path, &error);
    if (!m_open)
        m_problem = error;
}

} // namespace corvellan
