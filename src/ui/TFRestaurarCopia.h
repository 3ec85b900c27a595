#pragma once

#include "restore/HistoryCopy.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSortFilterProxyModel;
class QTreeView;

namespace corvellan {

class CredentialKeys;
class RestoreCatalogue;
class RestoreEntryModel;
class RestoreSet;
struct RestoreOptions;

/// The restore program's window: one copy's contents as a tree with check boxes, what the history says of
/// the copy, and the commands to restore the checked entries, to test the whole copy, and to restore the
/// state as of an incremental copy.
class TFRestaurarCopia : public QWidget
{
    Q_OBJECT

public:
    /// `catalogue` and `keys` are nothing on a machine without a catalogue: copies then open from their
    /// files alone and the key is asked for.
    TFRestaurarCopia(const RestoreCatalogue* catalogue, const CredentialKeys* keys,
                     QWidget* parent = nullptr);
    ~TFRestaurarCopia() override;

    /// Opens the archive at `path`, placing it in the history when the history holds it. An error box
    /// tells why when it cannot be opened.
    bool openArchive(const QString& path);
    /// Opens a copy of the history.
    bool openCopy(const HistoryCopy& copy);
    /// Offers the history's copies and a file chooser; false when the user chose nothing.
    bool chooseCopy();

    const RestoreSet* restoreSet() const { return m_set.get(); }
    RestoreEntryModel* entryModel() const { return m_model.get(); }
    QSortFilterProxyModel* filterModel() const { return m_filter; }
    QTreeView* entryTree() const { return m_tree; }
    /// The text of the last test or restore, as its box showed it.
    QString lastResult() const { return m_lastResult; }

private Q_SLOTS:
    void BtnRestaurarClick();
    void BtnProbarClick();
    void BtnElegirCarpetaClick();
    void CheckPuntoEnElTiempoClick(bool checked);
    void EditBuscarChange(const QString& text);

private:
    QWidget* buildCopyInfo();
    QWidget* buildRestoreOptions();
    QLayout* buildButtons();
    QLabel* infoValue(const char* objectName);

    bool openSet(const QString& archivePath, const std::optional<HistoryCopy>& copy);
    bool loadSet(const QStringList& archivePaths);
    QStringList chainArchives(QStringList* missing) const;
    void showCopyInfo();
    void expandToFirstChoice();

    bool ensureKey();
    std::optional<QString> catalogueKey() const;
    bool chooseTarget(RestoreOptions* options);
    void showResult(const QString& text, bool good);

    const RestoreCatalogue* m_catalogue;
    const CredentialKeys* m_keys;
    std::unique_ptr<RestoreSet> m_set;
    std::unique_ptr<RestoreEntryModel> m_model;
    QString m_archivePath;
    std::optional<HistoryCopy> m_copy;
    std::optional<std::string> m_password;
    QString m_lastResult;

    QLabel* m_tarea;
    QLabel* m_copia;
    QLabel* m_tipo;
    QLabel* m_fecha;
    QLabel* m_volumenes;
    QLabel* m_encriptada;
    QLabel* m_archivo;
    QLineEdit* m_buscar;
    QTreeView* m_tree;
    QSortFilterProxyModel* m_filter;
    QRadioButton* m_original;
    QRadioButton* m_otraCarpeta;
    QLineEdit* m_carpeta;
    QPushButton* m_elegirCarpeta;
    QComboBox* m_sobrescribir;
    QCheckBox* m_puntoEnElTiempo;
    QPushButton* m_restaurar;
    QPushButton* m_probar;
    QPushButton* m_abrir;
    QLabel* m_resultado;
};

} // namespace corvellan
