#pragma once
// What the create and the telephone windows share: the menu (File, Edit,
// Message, Tools, Help) acting on the message text, the window's size kept
// in its own section of the settings file and the layout rule run on every
// resize, F1 for the window's help page, Enter for Send and Esc for Cancel.
#include <QDialog>
#include <QSize>

#include <functional>

class QAction;
class QMenuBar;
class QPlainTextEdit;
class QToolButton;

namespace nv {

class Workstation;
struct SpellContext;

class ComposeFrame : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        const char *objectName;
        QString caption;
        QString iniSection; // where the size is kept
        int defaultWidth, defaultHeight;
        int helpContext;
        QString toolsMenu, spellItem; // the Tools menu's captions
    };

    // Help > About: the program's About box, as the main window shows it.
    void setAboutHandler(std::function<void()> about) { m_about = std::move(about); }

    // The text the Edit menu, Clear Text and the spell checker act on.
    QPlainTextEdit *textField() const { return m_text; }
    void ClearText();
    void SpellCheck();

    // The window's size as the older desktop counts it (frame included).
    QSize outerSize() const;
    void resizeOuter(int width, int height);
    static constexpr int kFrameWidth = 8;
    static constexpr int kFrameHeight = 31;

    QAction *Exit1 = nullptr;
    QAction *Cut1 = nullptr, *Copy1 = nullptr, *Paste1 = nullptr, *Delete1 = nullptr, *SelectAll1 = nullptr;
    QAction *Send1 = nullptr, *ClearText1 = nullptr, *SpellChecker1 = nullptr;
    QAction *Help2 = nullptr, *About1 = nullptr;

protected:
    ComposeFrame(Workstation &ws, SpellContext &spell, const Setup &setup, QWidget *parent);

    // The window's client area below the menu, where its controls go.
    QWidget *client() const { return m_client; }
    // Called by the window once its controls are made: the text field,
    // the size from the settings file, the smallest size at which every
    // control shows (its client area below the menu), and a first layout.
    void finishCreation(QPlainTextEdit *text, QSize minimumClient);

    // The send action (the Send button, Message > Send, Enter).
    virtual void sendAction() = 0;
    // The layout rule for the outer size W x H.
    virtual void applyLayout(int W, int H) = 0;

    bool isCreating() const { return m_creating; }

    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

    Workstation &m_ws;

private:
    void buildMenus(const Setup &setup);
    void layoutFrame();

    SpellContext &m_spell;
    QString m_iniSection;
    bool m_creating = true;
    QSize m_lastSize;
    std::function<void()> m_about;
    QMenuBar *m_menuBar = nullptr;
    QWidget *m_client = nullptr;
    QPlainTextEdit *m_text = nullptr;
};

// The Send and Cancel picture buttons of the composing windows.
QToolButton *composeButton(QWidget *parent, const char *name, bool send);

} // namespace nv
