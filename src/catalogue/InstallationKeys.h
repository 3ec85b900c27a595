#pragma once

#include <QString>

#include <functional>

namespace corvellan {

class CredentialKeys;
class Registry;
class SqliteDatabase;

/// Gives the installation scrambling keys of its own, and moves every stored credential that is still
/// under a built-in key (which anybody with the program can undo) onto them.
///
/// The keys reach the machine settings, whole and durable, before any value is scrambled with them;
/// the catalogue's values then move in one transaction, which also serialises two programs starting
/// at once. An interruption anywhere therefore loses nothing: a value not yet moved is bare and reads
/// with the built-in key, a moved one is marked and reads with the stored key, and the next start
/// moves what is left.
class InstallationKeys
{
public:
    using Trace = std::function<void(const QString&)>;

    InstallationKeys(SqliteDatabase& db, Registry& hklm, Trace trace);

    /// Runs at every start and does nothing once all is done. False, with the reason, when the keys
    /// cannot be stored (settings the process may not write) or the catalogue cannot be changed; every
    /// value then reads as before.
    bool ensure(QString* error = nullptr);

private:
    /// Also true when the catalogue cannot tell: no keys are drawn on a doubt.
    bool holdsMarkedCredentials();
    bool storeKeys(QString* error);
    bool moveCatalogueValues(const CredentialKeys& keys, QString* error);

    SqliteDatabase& m_db;
    Registry& m_hklm;
    Trace m_trace;
};

} // namespace corvellan
