#include "ui/EngineTexts.h"
#include "ui/TFVerLog.h"
#include "ui/Translations.h"

#include <QCoreApplication>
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

    Translations::install(QStringLiteral("es"));
    EXPECT_EQ(saveButtonText(), "Guardar");
    EXPECT_EQ(EngineTexts::translated(composed), composed);
}

} // namespace
