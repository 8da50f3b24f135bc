#pragma once
// The create window: recipients chosen one by one from a drop-down list of
// users and groups, the text, the urgent and receipt ticks, and the send.
// Made once by the main window and reused; the main window prepares it
// before every showing and reads back how it was left (outcome()).
#include "compose/create_msg.h"
#include "compose/qt_compose_frame.h"
#include "platform/help_contexts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace nv {

struct UsersAndGroups;

class TCreateMsgForm : public ComposeFrame {
    Q_OBJECT
public:
    TCreateMsgForm(Workstation &ws, UsersAndGroups &dir, SpellContext &spell, QWidget *parent = nullptr);

    // How the window was left.
    enum class Outcome { Cancelled, Sent, SendToMany };
    Outcome outcome() const { return m_outcome; }
    // The main window's SendToManyFlag: the multiple-recipient window is to open next.
    bool SendToManyFlag() const { return m_outcome == Outcome::SendToMany; }

    // What the opener does before every showing: the reset (no recipients,
    // the name list refilled without a selection), an empty text, both
    // ticks cleared.
    void prepare();

    const CreateMsgRecipients &recipients() const { return m_recipients; }

    // ---- handlers, public so tests drive them as the user would
    void SendToChosen();
    void SendManyBtnClick();
    void FormActivate();

    static constexpr int kHelpContext = help::CreateMsg;

protected:
    void sendAction() override { SendToChosen(); }
    void applyLayout(int W, int H) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void buildControls();
    void nameListLeft();
    void showRecipients();

    UsersAndGroups &m_dir;
    CreateMsgRecipients m_recipients;
    Outcome m_outcome = Outcome::Cancelled;

    QLabel *Label2 = nullptr, *Label3 = nullptr;
    QComboBox *ToNameList = nullptr;
    QPushButton *SendManyBtn = nullptr;
    QPlainTextEdit *CreateField = nullptr;
    QCheckBox *UrgentChkBox = nullptr, *ReceiptChkBox = nullptr;
    QToolButton *SendBtn = nullptr, *CancelBtn = nullptr;
    QLineEdit *ToList = nullptr, *CcList = nullptr, *BccList = nullptr; // hidden holders
};

} // namespace nv
