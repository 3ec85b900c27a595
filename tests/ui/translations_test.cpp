#include "engine/TaskEditorRules.h"
#include "scheduler/ScheduleStatus.h"
#include "ui/FileColumnsModel.h"
#include "ui/GridCells.h"
#include "ui/EngineTexts.h"
#include "ui/StoredValueTexts.h"
#include "ui/TFVerLog.h"
#include "ui/Translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace corvellan;

namespace {

QString saveButtonText()
{
    TFVerLog viewer;
    return viewer.findChild<QPushButton*>(QStringLiteral("BtnGuardar"))->text();
}

class TranslationsTest : public ::testing::Test
{
protected:
    void TearDown() override { Translations::install(QStringLiteral("es")); }
};

TEST_F(TranslationsTest, EnglishWindowsAndComposedEngineMessages)
{
    ASSERT_TRUE(
        Translations::install(QStringLiteral("en"), QStringLiteral(CORVELLAN_TEST_BIN_DIR "/translations")));
    EXPECT_NE(saveButtonText(), "Guardar");

    // A message made of fragments and data: the fragments change, the task name and path stay.
    const QString composed =
        QStringLiteral("Error[301]\nNo se ha podido copiar el archivo /srv/a.zip a la siguiente "
                       "ruta: /mnt/copias");
    const QString english = EngineTexts::translated(composed);
    EXPECT_FALSE(english.contains("No se ha podido")) << english.toStdString();
    EXPECT_TRUE(english.startsWith("Error[301]\n")) << english.toStdString();
    EXPECT_TRUE(english.contains("/srv/a.zip")) << english.toStdString();
    EXPECT_TRUE(english.endsWith("/mnt/copias")) << english.toStdString();
    EXPECT_EQ(EngineTexts::translated("Contable"), "Contable") << "data alone is never touched";
    // The FTP client's own reason, as the connection test and the restore's download show it; curl's
    // words are data.
    EXPECT_EQ(
        EngineTexts::translated("El certificado del servidor FTP no es válido: SSL certificate problem"),
        "The FTP server's certificate is not valid: SSL certificate problem");

    Translations::install(QStringLiteral("es"));
    EXPECT_EQ(saveButtonText(), "Guardar");
    EXPECT_EQ(EngineTexts::translated(composed), composed);
}

TEST_F(TranslationsTest, ScheduleDetailIsTheStoredSentenceInSpanishAndTranslatedInEnglish)
{
    struct Case
    {
        QStringList fields;
        const char* english;
    };
    const QList<Case> cases = {
        {{"Horaria", "", "", "07", ""}, "At minute 07 of every hour"},
        {{"Diaria", "Todos los días", "12", "00", "a.m."}, "Every day at 12:00 AM"},
        {{"Diaria", "Solo días de semana", "08", "30", "a.m."}, "Weekdays at 08:30 AM"},
        {{"Diaria", "Solo fines de semana", "11", "05", "p.m."}, "Weekends at 11:05 PM"},
        {{"Semanal", "Sábado", "06", "00", "p.m."}, "Every Saturday at 06:00 PM"},
        {{"Mensual", "1º", "01", "15", "a.m."}, "On the 1st of every month at 01:15 AM"},
    };
    auto shown = [](const QStringList& f, const QString& stored) {
        return StoredValueTexts::scheduleDetail(f[0], f[1], f[2], f[3], f[4], stored);
    };
    for (const Case& c : cases) {
        const QStringList& f = c.fields;
        const QString stored = TaskEditorRules::programacionDetalle(f[0], f[1], f[2], f[3], f[4]);
        EXPECT_EQ(shown(f, stored), stored) << "Spanish shows what is stored";
    }
    ASSERT_TRUE(
        Translations::install(QStringLiteral("en"), QStringLiteral(CORVELLAN_TEST_BIN_DIR "/translations")));
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.fields, "stored"), c.english) << c.fields.join('|').toStdString();
    EXPECT_EQ(shown({"Diaria", "Todos los días", "12", "00", "a.m."}, ""), "") << "saved unscheduled";
    EXPECT_EQ(shown({"Quincenal", "", "", "", ""}, "Cada quince días"), "Cada quince días")
        << "a kind the editor does not offer keeps its stored text";
    EXPECT_EQ(StoredValueTexts::shown("28º"), "28th");
    EXPECT_EQ(StoredValueTexts::shown("Contable"), "Contable");
    EXPECT_EQ(StoredValueTexts::folderInfo("Carpeta", "AllFiles", "*.*", "Todos los Archivos (*.*)"),
              "All Files (*.*)");
    EXPECT_EQ(StoredValueTexts::folderInfo("Archivo", "", "", "Incluir (x).txt"), "Incluir (x).txt")
        << "a file's name is never translated";
}

TEST_F(TranslationsTest, DatesNumbersAndSizesFollowTheChosenLanguageNotTheSystem)
{
    AlarmEntry entry;
    entry.alarmTime = QDateTime(QDate(2026, 12, 15), QTime(22, 30));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkdir("sub");
    QFile file(folder.filePath("datos.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(20000, 'x'));
    ASSERT_TRUE(
        file.setFileTime(QDateTime(QDate(2026, 12, 15), QTime(10, 30)), QFileDevice::FileModificationTime));
    file.close();

    struct Case
    {
        const char* language;
        const char* nextBackup;
        QString thousands;
        const char* size;
        const char* folderType;
        const char* modified;
    };
    const QList<Case> cases = {
        {"es", "Próximo Backup: martes, 15 de diciembre de 2026 a las 10:30 pm", "1.000.000", "19,53 KiB",
         "Carpeta", "15/12/26 10:30"},
        {"en", "Next backup: Tuesday, December 15, 2026 at 10:30 pm", "1,000,000", "19.53 KiB", "Folder",
         "12/15/26 10:30 AM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Translations::install(c.language, QStringLiteral(CORVELLAN_TEST_BIN_DIR "/translations"));
        EXPECT_EQ(ScheduleStatus::textoProximoBackup({entry}, true), c.nextBackup);
        EXPECT_EQ(GridCells::withThousands("1000000"), c.thousands);
        EXPECT_EQ(GridCells::withThousands("-1000"), QStringLiteral("-1") + c.thousands.at(1) + "000");
        EXPECT_EQ(GridCells::withThousands("999"), "999");

        QFileSystemModel files;
        FileColumnsModel shown;
        shown.setSourceModel(&files);
        QSignalSpy loaded(&files, &QFileSystemModel::directoryLoaded);
        const QModelIndex root = files.setRootPath(folder.path());
        ASSERT_TRUE(loaded.wait(5000));
        const QModelIndex data = shown.mapFromSource(files.index(folder.filePath("datos.bin")));
        const QModelIndex sub = shown.mapFromSource(files.index(folder.filePath("sub")));
        ASSERT_TRUE(root.isValid() && data.isValid() && sub.isValid());
        EXPECT_EQ(data.siblingAtColumn(1).data().toString(), c.size);
        EXPECT_EQ(sub.siblingAtColumn(2).data().toString(), c.folderType);
        EXPECT_EQ(data.siblingAtColumn(3).data().toString().replace(QChar(0x202f), ' '), c.modified);
    }
}

TEST_F(TranslationsTest, EnglishTextsCarryNoneOfTheSpanishTextsSlips)
{
    // The Spanish texts keep their stray quotes, line breaks and short ellipses; the English ones
    // read as an English user expects.
    QFile file(QStringLiteral(CORVELLAN_TEST_SOURCE_DIR "/translations/corvellan_en.ts"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString catalogue = QString::fromUtf8(file.readAll());
    const QRegularExpression translation(QStringLiteral("<translation>(.*?)</translation>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression shortEllipsis(QStringLiteral("(?<![.])[.]{2}(?![.])"));
    QStringList slips;
    for (const QRegularExpressionMatch& match : translation.globalMatch(catalogue)) {
        QString text = match.captured(1);
        const bool unbalanced = text.count(QStringLiteral("&quot;")) % 2 != 0;
        const bool controlCharacter = text.contains(QStringLiteral("<byte"));
        // Quoted names such as "." and ".." are what they are.
        text.remove(QRegularExpression(QStringLiteral("&quot;[^&]*&quot;")));
        if (unbalanced || controlCharacter || text.contains(shortEllipsis))
            slips << match.captured(1);
    }
    EXPECT_TRUE(slips.isEmpty()) << slips.join('\n').toStdString();
}

} // namespace
