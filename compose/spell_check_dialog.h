#pragma once
// The spell checker's window: walks a text field from misspelling to
// misspelling through SpellChecker, shows each word in its sentence with the
// word in red, and replaces, ignores or adds it. It is not modal: the user may
// go on editing the field, and the window finds its place again. At the end
// it closes and shows "Spell checking complete."; Cancel closes it without
// that message, keeping the changes made so far.
#include "compose/spell_checker.h"

#include <QDialog>
#include <QPointer>
#include <QTextCursor>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTextDocument;
class QTextEdit;

namespace nv {

class Ui;

class TSpellCheckDialog : public QDialog {
    Q_OBJECT
public:
    TSpellCheckDialog(QWidget *parent, QPlainTextEdit *field, std::unique_ptr<SpellChecker> checker, Ui &ui);
    TSpellCheckDialog(QWidget *parent, QTextEdit *field, std::unique_ptr<SpellChecker> checker, Ui &ui);
    ~TSpellCheckDialog() override;

    QWidget *field() const { return m_field; }
    bool isFinished() const { return m_finished; }
    // The word on show, where it is in the field's text now.
    SpellWord currentWord() const;

    // Finds the first misspelling. False when there is none: the check has
    // finished, the completion message was shown and the window deletes itself.
    bool start();

    void ReplaceBtnClick();
    void ReplaceAllBtnClick();
    void IgnoreBtnClick();
    void IgnoreAllBtnClick();
    void AddBtnClick();
    void CancelBtnClick();

    void reject() override; // Esc and the window's close button: Cancel

signals:
    // completed: the end of the text was reached (not cancelled).
    void spellCheckEnded(bool completed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    TSpellCheckDialog(QWidget *parent, QWidget *field, QTextDocument *doc, std::unique_ptr<SpellChecker> checker,
                      Ui &ui);
    void buildControls();
    QString fieldText() const;
    // False when the user changed the word in the field since it was shown.
    bool wordStillThere(const QString &text) const;
    void showNext(qsizetype from);
    void showWord(const SpellWord &word, const QString &text);
    void applyEdits(const QList<SpellEdit> &edits);
    void changeToEdited();
    void finish(bool completed);
    void placeBesideParent();

    QPointer<QWidget> m_field;
    QPointer<QTextDocument> m_doc;
    std::unique_ptr<SpellChecker> m_checker;
    Ui &m_ui;
    QString m_word;       // the misspelt word on show
    QTextCursor m_tracker; // selects it in the field; follows the user's edits
    bool m_finished = false;
    bool m_placed = false;

    QTextEdit *ContextFld = nullptr;
    QLineEdit *ChangeToFld = nullptr;
    QListWidget *SuggestionList = nullptr;
    QPushButton *IgnoreBtn = nullptr;
    QPushButton *IgnoreAllBtn = nullptr;
    QPushButton *AddBtn = nullptr;
    QPushButton *ReplaceBtn = nullptr;
    QPushButton *ReplaceAllBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
};

// Starts the spell checker on a composing window's text field. When a
// checker is already open on the field, brings it forward. Returns the open
// window, or nullptr when there was nothing to stop at (the completion
// message was shown) or no dictionary (its message was shown).
TSpellCheckDialog *runSpellCheck(QWidget *parent, QPlainTextEdit *field, SpellContext &ctx, Ui &ui);
TSpellCheckDialog *runSpellCheck(QWidget *parent, QTextEdit *field, SpellContext &ctx, Ui &ui);

} // namespace nv
