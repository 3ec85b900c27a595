#pragma once

#include "catalogue/Task.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace corvellan {

class CorvellanCore;

/// The task editor's "Destino" page: a local or network folder, or an FTP site with its account and a
/// button that tries to log on.
class TaskDestinationPage : public QWidget
{
    Q_OBJECT

public:
    using ChooseFolder = std::function<QString()>;

    /// `chooseFolder` is the editor's replaceable folder chooser, read each time "Examinar..." is pressed.
    TaskDestinationPage(CorvellanCore& core, const ChooseFolder& chooseFolder, QWidget* parent = nullptr);

    /// A stored task shows its destination with the FTP password readable; a new one starts on FTP.
    void load(const Task& task, bool isNew);
    /// Writes the page's fields into `task`; the FTP password is saved apart, scrambled.
    void store(Task& task) const;

    /// The two FTP password fields as typed; the first is saved, scrambled.
    QString ftpPassword() const;
    QString ftpPasswordAgain() const;
    /// The port field, which "Probar" uses for a server written without one.
    int ftpPort() const;

    /// "Probar": logs on to the FTP site and says whether that worked.
    void BtnProbarFtpClick();

private:
    void buildLocalGroup();
    void buildFtpGroup();
    void buildVerification();
    void loadStoredDestination(const Task& task);
    void showDestinationGroup();
    void examinarClick();
    /// Waits with the windows kept alive, on the program's clock.
    void waitShowing(int milliseconds);

    CorvellanCore& m_core;
    const ChooseFolder& m_chooseFolder;

    QRadioButton* m_destinoLocal = nullptr;
    QRadioButton* m_destinoFtp = nullptr;
    QRadioButton* m_destinoEmail = nullptr;
    QGroupBox* m_localGroup = nullptr;
    QLineEdit* m_carpeta = nullptr;
    QGroupBox* m_ftpGroup = nullptr;
    QLineEdit* m_servidorFtp = nullptr;
    QLineEdit* m_usuario = nullptr;
    QLineEdit* m_pass1 = nullptr;
    QLineEdit* m_pass2 = nullptr;
    QLineEdit* m_rutaFtp = nullptr;
    QLineEdit* m_puerto = nullptr;
    QComboBox* m_protocoloFtp = nullptr;
    QLabel* m_ftpOk = nullptr;
    QLabel* m_ftpFailed = nullptr;
    QGroupBox* m_emailGroup = nullptr;
    /// Whether copies are read back: as the installation says, always, never.
    QComboBox* m_verificar = nullptr;
};

} // namespace corvellan
