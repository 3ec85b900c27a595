/*
 * Gives the installation key texts of its own where the settings lack them or hold the built-in
 * ones, then re-scrambles stored credentials under them. ensure() opens the catalogue's write
 * transaction, checks that no existing marked value would be orphaned, stores the keys, reads them
 * back and only then moves the catalogue's values. The settings and the catalogue both pass their
 * values through moveValue, which changes only bare values it can read, so a repeated run leaves
 * moved values alone. Each step that fails stops the run before the commit.
 */
#include "catalogue/InstallationKeys.h"

#include "catalogue/ConnectionString.h"
#include "catalogue/CredentialScrambler.h"
#include "catalogue/MachineSettings.h"
#include "catalogue/SqliteDatabase.h"
#include "platform/Registry.h"

#include <utility>

namespace corvellan {

namespace {

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

/// Where credentials are stored, and the key kind of each.
struct CredentialColumn
{
    const char* table;
    const char* column;
    CredentialKey kind;
    // True when the column holds a whole connection string: only its password items are
    // credentials, so the text is split, moved item by item and joined again.
    bool connectionString;
};

// Both the search for marked values and the move walk this list, so a new credential column needs
// an entry here to be covered by either.
constexpr CredentialColumn CatalogueCredentials[] = {
    {"backups", "Pass", CredentialKey::Ftp, false},
    {"backups", "Llave", CredentialKey::Archivo, false},
    {"motordb", "PassDB", CredentialKey::BaseDatos, false},
    {"motordb", "ConnectionString", CredentialKey::BaseDatos, true},
    {"sys_config", "SMTP_Pass", CredentialKey::Correo, false},
};

/// Credentials of the machine settings themselves, scrambled by the administrator with the tool.
struct SettingsCredential
{
    const QString& name;
    CredentialKey kind;
};

const SettingsCredential MachineCredentials[] = {
    {MachineSettings::SoportePass, CredentialKey::Correo},
    {MachineSettings::MonitoreoClave, CredentialKey::BaseDatos},
};

enum class Outcome
{
    Unchanged,
    Moved,
    Unreadable,
};

/// A bare stored form re-scrambled under keyText; a marked one, an empty one or one that does not
/// unscramble stays as it is, as nothing better can be done with it.
Outcome moveValue(QString& stored, CredentialKey kind, const QString& keyText)
{
    if (stored.isEmpty())
        return Outcome::Unchanged;
    // The unscrambled text is discarded: the attempt only tells a value marked under keyText from
    // one marked under another key, which counts as unreadable.
    if (isMarkedCredential(stored))
        return unscrambleCredential(stored, kind, keyText) ? Outcome::Unchanged : Outcome::Unreadable;
    const std::optional<QString> plain = Desencriptar(stored, CredentialKeys::builtInText(kind));
    if (!plain)
        return Outcome::Unreadable;
    stored = scrambleCredential(*plain, kind, keyText);
    return Outcome::Moved;
}

struct MoveCount
{
    int moved = 0;
    int unreadable = 0;

    void add(Outcome outcome)
    {
        moved += outcome == Outcome::Moved ? 1 : 0;
        unreadable += outcome == Outcome::Unreadable ? 1 : 0;
    }
};

// Counts each password item itself, so the caller must not add the returned outcome again. With
// one item moved and another unreadable, count gains one of each and the result is Moved, because
// the string must be saved. Without a moved item the string is not rebuilt and keeps its exact
// text.
Outcome moveConnectionPasswords(QString& connectionString, const QString& keyText, MoveCount& count)
{
    QList<QPair<QString, QString>> items = splitConnectionString(connectionString);
    bool moved = false;
    for (auto& item : items) {
        if (!isPasswordItem(item))
            continue;
        const Outcome outcome = moveValue(item.second, CredentialKey::BaseDatos, keyText);
        count.add(outcome);
        moved = moved || outcome == Outcome::Moved;
    }
    if (!moved)
        return Outcome::Unchanged;
    connectionString = joinConnectionString(items);
    return Outcome::Moved;
}

const QString MissingKeysMessage = QStringLiteral(
    "The catalogue holds credentials scrambled with keys that the machine settings do not hold; put back "
    "LlaveCorreo, LlaveBaseDatos, LlaveFtp and LlaveArchivo from the machine or the settings file they come "
    "from. No new keys are drawn meanwhile.");

/// The marked form inside a column: at its start, or as the value of a connection string's item.
QString markedPattern(const CredentialColumn& place)
{
    return place.connectionString ? QStringLiteral("%=~%") : QStringLiteral("~%");
}

} // namespace

InstallationKeys::InstallationKeys(SqliteDatabase& db, Registry& hklm, Trace trace)
    : m_db(db), m_hklm(hklm), m_trace(std::move(trace))
{
}

bool InstallationKeys::ensure(QString* error)
{
    // Held across the settings writes as well: otherwise two programs starting together could both
    // find no keys and store different sets.
    WriteTransaction transaction(m_db);
    if (!transaction.isActive())
        return fail(error, transaction.error());
    // Drawing now would bury the keys those values need for good (as when a package upgrade put back
    // the shipped settings file): better leave the file to be mended, where a copy of it can still help.
    if (!CredentialKeys(m_hklm).hasOwnKeys() && holdsMarkedCredentials())
        return fail(error, MissingKeysMessage);
    if (!storeKeys(error))
        return false;
    // Read afresh from the settings, so the catalogue is scrambled with what a later start will
    // find there, not with texts that exist only in memory.
    const CredentialKeys keys(m_hklm);
    if (!keys.hasOwnKeys())
        return fail(error, QStringLiteral("The stored keys do not read back"));
    if (!moveCatalogueValues(keys, error))
        return false;
    return transaction.commit(error);
}

bool InstallationKeys::holdsMarkedCredentials()
{
    for (const CredentialColumn& place : CatalogueCredentials) {
        const std::optional<QVariant> found =
            m_db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIKE ? LIMIT 1")
                            .arg(QLatin1String(place.table), QLatin1String(place.column)),
                        {markedPattern(place)});
        // No result means the query failed, and a valid value means a row matched; both answer
        // true. Only a query that ran and found no row lets the loop go on to the next column.
        if (!found || found->isValid())
            return true;
    }
    return false;
}

bool InstallationKeys::storeKeys(QString* error)
{
    using namespace MachineSettings;
    QList<QPair<QString, QString>> changes;
    std::array<QString, 4> texts;
    for (const CredentialKey kind : AllCredentialKeys) {
        QString text = m_hklm.readText(ProgramKey, CredentialKeys::valueName(kind));
        // A stored text equal to the built-in one counts as unset. If only LlaveFtp is missing,
        // one key is drawn and the other three are kept, so values already marked under those
        // still read.
        if (text.isEmpty() || text == CredentialKeys::builtInText(kind)) {
            text = CredentialKeys::drawKeyText();
            if (text.isEmpty())
                return fail(error, QStringLiteral("The system's random source failed"));
            changes.append({CredentialKeys::valueName(kind), text});
        }
        texts[static_cast<std::size_t>(kind)] = text;
    }
    // These values join the same write as the new keys, so a settings password is not stored apart
    // from the key it needs. One that cannot be read is left out of the changes and stays as it
    // is.
    for (const SettingsCredential& credential : MachineCredentials) {
        QString stored = m_hklm.readText(ProgramKey, credential.name);
        if (moveValue(stored, credential.kind, texts[static_cast<std::size_t>(credential.kind)]) ==
            Outcome::Moved)
            changes.append({credential.name, stored});
    }
    QString restrictError;
    // Tried even when nothing has changed. A failure is then only traced, since no new key is
    // being written; with changes pending it stops the method before the write.
    const bool restricted = m_hklm.restrictToGroup(&restrictError);
    if (changes.isEmpty()) {
        if (!restricted)
            m_trace(QStringLiteral("InstallationKeys: ") + restrictError);
        return true;
    }
    // The file holds keys from now on: it is closed to others before they go in.
    if (!restricted)
        return fail(error, restrictError);
    if (!m_hklm.writeValues(ProgramKey, changes, error))
        return false;
    m_trace(
        QStringLiteral("InstallationKeys: %1 values of the machine settings written").arg(changes.size()));
    return m_hklm.restrictToGroup(error);
}

bool InstallationKeys::moveCatalogueValues(const CredentialKeys& keys, QString* error)
{
    MoveCount count;
    for (const CredentialColumn& place : CatalogueCredentials) {
        // Table and column names are the constants above, never outside values.
        const QString table = QLatin1String(place.table);
        const QString column = QLatin1String(place.column);
        QString readError;
        const QList<QVariantMap> rows =
            m_db.rows(QStringLiteral("SELECT rowid AS fila, %1 FROM %2").arg(column, table), {}, &readError);
        // An empty list could also mean an empty table, so the error text decides whether the read
        // failed.
        if (!readError.isEmpty())
            return fail(error, readError);
        for (const QVariantMap& row : rows) {
            QString stored = row.value(column).toString();
            const QString keyText = keys.text(place.kind);
            Outcome outcome = Outcome::Unchanged;
            if (place.connectionString) {
                outcome = moveConnectionPasswords(stored, keyText, count);
            } else {
                outcome = moveValue(stored, place.kind, keyText);
                count.add(outcome);
            }
            // Only moved values are written back, by rowid, inside the transaction that ensure()
            // opened; a failure here leaves the updates before it uncommitted.
            if (outcome == Outcome::Moved &&
                !m_db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(table, column),
                           {stored, row.value(QStringLiteral("fila"))}, error))
                return false;
        }
    }
    if (count.moved > 0)
        m_trace(QStringLiteral("InstallationKeys: %1 stored credentials moved to this installation's keys")
                    .arg(count.moved));
    if (count.unreadable > 0)
        m_trace(
            QStringLiteral("InstallationKeys: %1 stored credentials cannot be read with this installation's "
                           "keys and were left as they are")
                .arg(count.unreadable));
    return true;
}

} // namespace corvellan
