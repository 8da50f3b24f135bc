#pragma once
// TNewGroupForm, "Add/Edit Group": a group's name and its members, moved
// between the available users and the members with ">", ">>", "<" and
// "<<" (or a double click). Made once by the groups window and kept.
#include "admin/edit_groups.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace nv {

class Ui;

class TNewGroupForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewGroupForm(Ui &ui, QWidget *parent = nullptr);

    // Fills the dialog; nameTaken tells whether a name is another group's.
    void setGroup(const QString &name, const GroupDialogLists &lists, std::function<bool(const QString &)> nameTaken);
    QString groupName() const;
    const GroupDialogLists &lists() const { return m_lists; }

    // ---- handlers, public so tests drive them as the user would
    void IncludeBtnClick();
    void IncAllBtnClick();
    void ExcludeBtnClick();
    void ExAllBtnClick();
    void OKBtnClick();

    QLineEdit *NewGroupFld = nullptr;
    QListWidget *AvailableUsersList = nullptr;
    QListWidget *MembersList = nullptr;
    QPushButton *IncludeBtn = nullptr, *IncAllBtn = nullptr, *ExcludeBtn = nullptr, *ExAllBtn = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void showLists();
    void SetItem(QListWidget *list, int index);
    void SetButtons();
    static QList<int> selectedRows(const QListWidget *list);

    Ui &m_ui;
    GroupDialogLists m_lists;
    std::function<bool(const QString &)> m_nameTaken;
};

} // namespace nv
