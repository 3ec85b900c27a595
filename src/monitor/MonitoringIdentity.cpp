#include "monitor/MonitoringIdentity.h"

#include "catalogue/MachineSettings.h"
#include "platform/Registry.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUuid>

namespace corvellan::MonitoringIdentity {

QString installationId(Registry& hklm)
{
    using namespace MachineSettings;
    const QString kept = hklm.readText(ProgramKey, MonitoreoInstalacion).trimmed();
    if (!kept.isEmpty())
        return kept;
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!hklm.writeValue(ProgramKey, MonitoreoInstalacion, made))
        return {};
    return made;
}

namespace {

QByteArray firstMachineId(const QStringList& files)
{
    for (const QString& name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray machineId = file.readAll().trimmed();
        if (!machineId.isEmpty())
            return machineId;
    }
    return {};
}

} // namespace

QString computerId(const QStringList& machineIdFiles)
{
    const QByteArray machineId = firstMachineId(machineIdFiles);
    if (machineId.isEmpty())
        return {};
    // Keyed with the program's own text, so the value means nothing to other programs that hash the same
    // file.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView("Corvellan monitoring computer"));
    hash.addData(machineId);
    return QString::fromLatin1(hash.result().toHex().left(32));
}

} // namespace corvellan::MonitoringIdentity
