#pragma once

#include <QStringList>

namespace corvellan::test {

/// The trace lines of a full catalogue upgrade, from the template to the current schema, in order.
inline const QStringList FullUpgradeLines = {
    "Se agrego tabla 1.1 Modif. v.1.2.7.88",
    "Se agrego registro 1.2 Modif. v.1.2.7.88",
    "Se Leyó 1.3 Modif. v.1.2.7.88",
    "Se Guardó 1.4 Modif. v.1.2.7.88",
    "Se Leyó 1.5 Modif. v.1.2.7.88",
    "Se agrego tabla 2 Modif. v.1.2.7.88",
    "Se agrego campo 1.1 Modif. v.1.2.7.89",
    "Se modificaron registros 1.2 Modif. v.1.2.7.89",
    "Se modificaron registros 1.3 Modif. v.1.2.7.89",
    "Se modificaron registros 1.4 Modif. v.1.2.7.89",
    "Se modificaron registros 1.5 Modif. v.1.2.7.89",
    "Se modificaron registros 1.6 Modif. v.1.2.7.89",
    "Se agrego campo 1.1 Modif. v.1.2.7.93",
    "Se agrego campo 1.2 Modif. v.1.2.7.93",
    "Se actualizaron registros 2.1 Modif. v.1.2.7.93",
    "Se agrego campo 1.1 Modif. v.1.2.7.94",
    "Se actualizaron registros 1.2 Modif. v.1.2.7.94",
    "Se agrego campo 1.1 Modif. v.1.2.7.95",
    "Se actualizaron registros 1.2 Modif. v.1.2.7.95",
    "Se agrego campo 1.1 Modif. v.1.2.7.98",
    "Se actualizaron registros 1.2 Modif. v.1.2.7.98",
    "Se agrego tabla 1 Modif. v.1.2.7.100",
    "Se agrego campo 1.1 Modif. v.1.2.7.104",
    "Se actualizaron registros 1.2 Modif. v.1.2.7.104",
    "Se agregaron los campos Tamano y Tamano_listado a incrementales",
    "Se guardaron en UTC las fechas de incrementales",
    "Se eliminaron los registros de tareas inexistentes",
    "Se agregaron los campos de verificación de copias",
};

} // namespace corvellan::test
