#include "engine/TaskAcceptance.h"

#include <gtest/gtest.h>

using namespace corvellan;

namespace {

/// An FTP task that passes every check, with a blank password and an encryption key typed two ways.
TaskAcceptance::Draft ftpDraftWithBlankPasswordAndKeysThatDiffer()
{
    TaskAcceptance::Draft draft;
    draft.task.nombre = "Contable";
    draft.task.filename = "copia";
    draft.task.destino = Task::Destination::Ftp;
    draft.task.servidorFtp = "ftp.ejemplo.com";
    draft.task.usuario = "usuario";
    draft.task.encriptar = true;
    draft.items = {TaskEditorRules::folderItem("/srv/datos", "AllFiles", QString(), true)};
    draft.llave = "una";
    draft.llaveAgain = "otra";
    return draft;
}

// The questions come where the editor asks them, between the destination's checks and the key's, for
// the window and corvellanctl alike.
TEST(TaskAcceptanceTest, QuestionsAreAskedBetweenTheDestinationAndTheKeyChecks)
{
    const TaskAcceptance::Draft draft = ftpDraftWithBlankPasswordAndKeysThatDiffer();
    QStringList asked;
    const std::optional<TaskAcceptance::Refusal> declined =
        TaskAcceptance::firstRefusal(draft, [&](const QString& question) {
            asked << question;
            return false;
        });
    ASSERT_TRUE(declined);
    EXPECT_EQ(asked, QStringList{"La contraseña FTP está en blanco. ¿ Desea Continuar ?"});
    EXPECT_TRUE(declined->message.isEmpty()) << "the question said it all";
    EXPECT_EQ(declined->page, TaskAcceptance::Page::Destino);
    EXPECT_EQ(declined->field, TaskAcceptance::Field::PassFtp1);

    const std::optional<TaskAcceptance::Refusal> keys =
        TaskAcceptance::firstRefusal(draft, [](const QString&) { return true; });
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->message, "Las llaves de encriptación No coinciden");
    EXPECT_EQ(keys->field, TaskAcceptance::Field::Llave1);

    TaskAcceptance::Draft badPort = draft;
    badPort.ftpPort = 70000;
    const std::optional<TaskAcceptance::Refusal> port =
        TaskAcceptance::firstRefusal(badPort, [](const QString&) -> bool {
            ADD_FAILURE() << "no question before the port is right";
            return true;
        });
    ASSERT_TRUE(port);
    EXPECT_EQ(port->field, TaskAcceptance::Field::PuertoFtp);
}

} // namespace
