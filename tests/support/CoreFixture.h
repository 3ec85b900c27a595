#pragma once

#include "catalogue/MachineSettings.h"
#include "engine/CorvellanCore.h"
#include "process/MainThreadUi.h"
#include "process/ProcessState.h"
#include "support/FakePlatform.h"
#include "support/RecordingUi.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

namespace corvellan::test {

/// The core of the desktop program on a temporary working directory, with the template catalogue, fake
/// platform layers and a UI port (a recording one unless a window test brings the desktop's); tasks store
/// into a destination folder of the same tree.
template <typename Ui> class CoreFixtureWith : public ::testing::Test
{
protected:
    void SetUp() override
    {
        work = path("trabajo");
        destination = path("destino");
        sources = path("origen");
        QDir().mkpath(work);
        QDir().mkpath(destination);
        QDir().mkpath(sources);
        // Starts an hour in the past, which lets a test move the clock forward without passing the
        // real time.
        fake.clock.setNow(QDateTime::currentDateTime().addSecs(-3600));
        // The registry values and the catalogue must exist before core.start, which is given the
        // same working folder.
        fake.hklm.writeValue(MachineSettings::ProgramKey, MachineSettings::DirectorioTrabajo, work);
        fake.hklm.writeValue(MachineSettings::ProgramKey, MachineSettings::ValorDebug, "3");
        writeTemplateCatalogue(QDir(work).filePath("Corvellan_base.dll"));
        state.runMode = RunMode::ApplNormal;
        state.programVersion = "1.3.0.0";
        // Installed systems keep the program apart from the working folder.
        state.programPath = path("programa/Corvellan");
        // A different outcome ends SetUp with a fatal failure, and GoogleTest then skips the test
        // body.
        ASSERT_EQ(core.start({}, work), StartupSequence::Outcome::Normal);
    }

    QString path(const QString& name) const { return QDir(root.path()).filePath(name); }

    QString source(const QString& name, const QByteArray& bytes)
    {
        const QString file = QDir(sources).filePath(name);
        QDir().mkpath(QFileInfo(file).path());
        writeFile(file, bytes);
        return file;
    }

    /// A files-and-folders task storing into the destination folder, with its folder item.
    void addTask(const QString& id, const QMap<QString, QVariant>& overrides = {})
    {
        // Defaults for a complete row. Overrides replace a value or add a column: the weekly
        // sample task brings five new ones, so 18 columns become 23.
        QMap<QString, QVariant> columns = {
            {"Id_backup", id},         {"Activado", "0"},
            {"Nombre", "Contable"},    {"Programacion", "Diaria"},
            {"Filename", "copia.zip"}, {"Destino", "1"},
            {"Ruta", destination},     {"Encriptar", "0"},
            {"Incremental", "0"},      {"Num_inc", "-1"},
            {"Nro_full", "2"},         {"Ciclo_full", "3"},
            {"Nro_backup", "1"},       {"Split", "0"},
            {"Split_tamano", "0"},     {"Tipo_backup", "FF"},
            {"Monitorear_hs", 24},     {"ReiniciarAppl", 0},
        };
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            columns.insert(it.key(), it.value());
        // One placeholder per column. QMap returns keys and values in the same key order, so each
        // bound value meets its column.
        QStringList marks(columns.size(), "?");
        ASSERT_TRUE(core.catalogue().exec("INSERT INTO backups (" + columns.keys().join(", ") + ") VALUES (" +
                                              marks.join(", ") + ")",
                                          columns.values()));
        // The item id is the task id as a number, so ids must be numeric, fit an int and be
        // unique. A database task gets this folder item too.
        ASSERT_TRUE(core.catalogue().exec(
            "INSERT INTO filesandfolders (Id_fileandfolder, Id_backup, ArchivoOCarpeta, Path, "
            "OpcionesDeCarpeta, "
            "FiltroDeCarpeta, IncluirSubcarpetas) VALUES (?, ?, 'Carpeta', ?, 'AllFiles', '*.*', '1')",
            {id.toInt(), id, sources}));
    }

    // The column name becomes part of the SQL text, as names cannot be bound; the id is bound. No
    // result gives an invalid QVariant.
    QVariant taskValue(const QString& id, const QString& column)
    {
        return core.catalogue()
            .scalar("SELECT " + column + " FROM backups WHERE Id_backup = ?", {id})
            .value_or(QVariant());
    }

    int historyRows() { return core.catalogue().scalar("SELECT COUNT(*) FROM historial")->toInt(); }

    // For "Contable" and 1 this gives destino/TESTHOST/Contable/1; it builds the path without
    // checking that it exists.
    QString copyFolder(const QString& nombre, int number) const
    {
        return QDir(destination).filePath(QStringLiteral("TESTHOST/%1/%2").arg(nombre).arg(number));
    }

    bool logHas(const QString& fragment)
    {
        for (const QString& line : core.runLog())
            if (line.contains(fragment))
                return true;
        return false;
    }

    QTemporaryDir root;
    QString work;
    QString destination;
    QString sources;
    FakePlatform fake;
    ProcessState state;
    Ui ui;
    // Windows are touched only on the test's thread, as in the desktop program; a recording port takes
    // the run's calls on the run's thread.
    MainThreadUi mainThreadUi{ui};
    CorvellanCore core{state, fake.platform(), portOf(ui)};

private:
    UiPort& portOf(Ui& port)
    {
        if constexpr (requires { Ui::TouchesWindows; })
            return mainThreadUi;
        else
            return port;
    }
};

using CoreFixture = CoreFixtureWith<RecordingUi>;

} // namespace corvellan::test
