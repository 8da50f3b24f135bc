#pragma once
// The telephone window: a call taken for somebody else (caller, number,
// subject, an action from the shared list, free text), sent to one user or
// group. Made once by the main window and reused; the main window empties
// the caller's fields and the ticks before every showing.
#include "compose/phone_msg.h"
#include "compose/qt_compose_frame.h"
#include "platform/help_contexts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace nv {

struct UsersAndGroups;

class TPhoneMsgForm : public ComposeFrame {
    Q_OBJECT
public:
    TPhoneMsgForm(Workstation &ws, UsersAndGroups &dir, SpellContext &spell, QWidget *parent = nullptr);

    // What the opener does before every showing: CallerFld, PhoneFld and
    // ReFld emptied, both ticks cleared.
    void prepare();
    bool wasSent() const { return m_sent; }

    // ---- handlers, public so tests drive them as the user would
    void FormShow();
    void FormActivate();
    void Send();
    void nameChosen(int index);

    static constexpr int kHelpContext = help::PhoneMsg;

protected:
    void sendAction() override { Send(); }
    void applyLayout(int W, int H) override;
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void buildControls();

    UsersAndGroups &m_dir;
    bool m_sent = false;

    QLabel *Label2 = nullptr, *Label1 = nullptr, *Label6 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label3 = nullptr;
    QComboBox *ToNameList = nullptr;
    QLineEdit *CallerFld = nullptr, *PhoneFld = nullptr, *ReFld = nullptr;
    QComboBox *ActionItemBox = nullptr;
    QPlainTextEdit *CreateField = nullptr;
    QCheckBox *UrgentChkBox = nullptr, *ReceiptChkBox = nullptr;
    QToolButton *SendBtn = nullptr, *CancelBtn = nullptr;
};

} // namespace nv
