#include "ui/PickerSelection.h"

#include <algorithm>

namespace corvellan {

bool PickerSelection::contains(const QString& ruta, const QString& tipo) const
{
    return m_keys.contains({ruta, tipo});
}

void PickerSelection::setTicked(const PickerEntry& entry, bool ticked)
{
    const std::pair<QString, QString> key{entry.ruta, entry.tipo};
    if (ticked) {
        if (entry.ruta.isEmpty() || m_keys.contains(key))
            return;
        m_keys.insert(key);
        m_rows.append(entry);
        return;
    }
    if (!m_keys.remove(key))
        return;
    m_rows.erase(std::find_if(m_rows.begin(), m_rows.end(), [&](const PickerEntry& row) {
        return row.ruta == entry.ruta && row.tipo == entry.tipo;
    }));
}

void PickerSelection::clear()
{
    m_rows.clear();
    m_keys.clear();
}

} // namespace corvellan
