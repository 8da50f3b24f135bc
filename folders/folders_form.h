#pragma once
// TFoldersForm, "Message Folders": the folders of the mailbox directory, in
// a list of its own; creates and deletes folders and hands back the folder
// chosen. The main window opens it to change the folder it shows, the read
// window as a picker when it saves a message. Made once and reused; every
// showing lists the directory afresh.
#include <QDialog>
#include <QStringList>

#include <optional>

class QAction;
class QListWidget;
class QMenuBar;
class QPushButton;

namespace nv {

class Workstation;
class StoredGeometry;

class TFoldersForm : public QDialog {
    Q_OBJECT
public:
    explicit TFoldersForm(Workstation &ws, QWidget *parent = nullptr);

    // Lists the folders (preset selected when it is listed, else the
    // first), shows the window modally and returns the chosen folder's
    // display name after OK or a double click ("Outbox", "Deleted" or an
    // ordinary folder's name), nothing after Cancel.
    std::optional<QString> pickFolder(const QString &preset = QString());

    // ---- handlers, public so tests drive them as the user would
    void FormShow(const QString &preset);
    void AddFolder();
    void DeleteFolder();
    void OKBtnClick();
    void FoldersListDblClick();

    // The folder the window hands back on OK: the entry last chosen or
    // created; the preset while none is.
    const QString &FolderName() const { return m_folderName; }
    const QStringList &PickFolderNames() const { return m_names; }

private:
    void fillList(int select);

    Workstation &m_ws;
    QStringList m_names;
    QString m_folderName;

    QMenuBar *m_menuBar = nullptr;
    QListWidget *FoldersList = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr, *AddBtn = nullptr, *DeleteBtn = nullptr;
    QAction *Ok1 = nullptr, *Cancel1 = nullptr, *Add1 = nullptr, *Delete1 = nullptr;
    StoredGeometry *m_geometry = nullptr;
};

} // namespace nv
