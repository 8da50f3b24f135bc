#pragma once
// The "Message Inbox" window: the messages waiting for the user (bold) and
// those kept in the read-inbox (plain), newest first. Created once and shown
// modally through Ui::showModal whenever the poll finds something; while
// shown it rebuilds its list on a timer, opens urgent new messages by
// itself and closes once nothing is left to list.
#include "platform/poll_timer.h"
#include "reading/new_msgs.h"

#include <QDialog>

#include <vector>

class QFrame;
class QListWidget;
class QPushButton;


namespace nv {

class Workstation;
class TReadMsgForm;
class MsgGrid;

class TNewMsgsForm : public QDialog {
    Q_OBJECT
public:
    // readWindow: the read window shared with the main window; without one
    // the window creates its own on first use.
    explicit TNewMsgsForm(Workstation &ws, QWidget *parent = nullptr, TReadMsgForm *readWindow = nullptr);

    TReadMsgForm *readWindow();

    // ---- handlers, public so tests drive them as the user would
    void FormShow();
    void Timer1Timer();
    void BuildMsgList();
    void OpenUrgentMsgs();
    void ReadAMsg(int row); // row of the list (0-based)
    void ReadBtnClick();
    void DeleteBtnClick();
    void btnMarkAsReadClick();
    void gridListClick();
    // The cell under the mouse (column, grid row; row 0 is the header).
    void gridListMouseMove(int col, int row);
    QString currentHint() const { return m_hint; }
    void FormResize();

    const std::vector<NewMsgRow> &NewMsgItems() const { return m_items; }
    int NewMsgCount() const { return int(m_items.size()); }
    int CurRow = 1;
    bool ListEmpty = false;
    int HintRow = -1;
    int HintCol = -1;
    PollTimer *Timer1 = nullptr;

    // The window's size as the older desktop counts it (frame included).
    QSize outerSize() const;
    void resizeOuter(int width, int height);
    static constexpr int kFrameWidth = 8;
    static constexpr int kFrameHeight = 34;
    // The smallest window (outer size) at which every control is visible and
    // the list shows a date, a 16-character name and some of the message.
    static constexpr int kMinWidth = 400;
    static constexpr int kMinHeight = 194;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildControls();
    void requestClose();
    int selectedRow() const;

    Workstation &m_ws;
    TReadMsgForm *m_read = nullptr;
    std::vector<NewMsgRow> m_items;
    bool Creating = false;
    QSize m_lastSize;
    QString m_hint;
    ReportedOnce m_reported; // queue files that cannot be deleted, said once a run

    QFrame *Panel1 = nullptr;
    MsgGrid *gridList = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *ReadBtn = nullptr;
    QPushButton *DeleteBtn = nullptr;
    QPushButton *btnMarkAsRead = nullptr;
    QListWidget *NewMsgList = nullptr;
};

} // namespace nv
