#pragma once
// The multiple-recipient window: users and groups moved from the Users List
// into To, Cc and Bcc lists, the text, the ticks, and the send. It also
// serves every reply. Made once and reused; each opener sets the presets,
// the text (and the main window the ticks) before it shows the window.
#include "compose/create_msg_multi.h"
#include "platform/help_contexts.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace nv {

class Workstation;
struct UsersAndGroups;

class TfrmCreateMsgMulti : public QDialog {
    Q_OBJECT
public:
    TfrmCreateMsgMulti(Workstation &ws, UsersAndGroups &dir, QWidget *parent = nullptr);

    // ---- inputs, set by the opener before it shows the window
    void setPresets(const MultiPresets &presets) { m_presets = presets; }
    const MultiPresets &presets() const { return m_presets; }
    void setMessage(const QStringList &lines);
    void clearChecks();

    // ---- handlers, public so tests drive them as the user would
    void FormShow();
    void FillLists(bool activeOnly);
    void SendToLists();
    void moveEntries(QListWidget *source, QListWidget *destination);

    static constexpr int kHelpContext = help::MultiMsg;
    static constexpr int kClientWidth = 647;
    static constexpr int kClientHeight = 469;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildControls();
    static QStringList items(const QListWidget *list);
    static void showNames(QListWidget *list, const QStringList &names);

    Workstation &m_ws;
    UsersAndGroups &m_dir;
    MultiPresets m_presets;

    QFrame *Panel1 = nullptr;
    QLabel *SrcLabel = nullptr, *DstLabel = nullptr, *Label1 = nullptr;
    QListWidget *UsersList = nullptr, *SendToList = nullptr, *SendCcList = nullptr, *SendBccList = nullptr;
    QPushButton *ToBtn = nullptr, *CcBtn = nullptr, *BccBtn = nullptr;
    QPushButton *ToRemoveBtn = nullptr, *CcRemoveBtn = nullptr, *BccRemoveBtn = nullptr;
    QCheckBox *ActiveOnlyChk = nullptr;
    QPushButton *RefreshBtn = nullptr;
    QPlainTextEdit *memoMessage = nullptr;
    QCheckBox *UrgentChkBox = nullptr, *ReceiptChkBox = nullptr;
    QToolButton *btnSend = nullptr, *btnCancel = nullptr;
};

} // namespace nv
