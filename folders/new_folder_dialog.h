#pragma once
// TNewFolderForm, "New Folder": asks for the name of a new folder. Made for
// each AddFolder of the folders window. What is typed becomes upper case;
// a name that cannot be a folder is refused here, where it is typed.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace nv {

class Workstation;

class TNewFolderForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewFolderForm(Workstation &ws, QWidget *parent = nullptr);

    // The name as the folders window takes it (NewFolderName).
    QString folderName() const;

    void OKBtnClick();

    QLineEdit *NewFolderFld = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    Workstation &m_ws;
};

} // namespace nv
