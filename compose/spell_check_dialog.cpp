/*
 * Runs a modeless spell check over a text field's document, one misspelling at a time.
 * runSpellCheck brings forward a check already open on the same field, or else opens a
 * SpellChecker and a new dialog whose start shows the first misspelling; a text with none ends at
 * once, and no dialog is returned. Each button acts on the word held by m_tracker, a cursor on the
 * field's document that moves with edits made meanwhile, and then calls showNext from a position
 * in the current text. finish is the single exit: it hides the dialog, reports completion, emits
 * spellCheckEnded and deletes the dialog later, and m_finished makes every handler return once it
 * has run.
 */
#include "compose/spell_check_dialog.h"

#include "compose/compose_texts.h"
#include "platform/ui.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace nv {

namespace {

// Shown, unselectable, when the checker offers nothing, so it is never copied into Change To.
const QString kNoSuggestions = QStringLiteral("(no suggestions)");

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

// Both public constructors pass the field and its document to one private constructor, so the
// dialog works on either kind of text field.
TSpellCheckDialog::TSpellCheckDialog(QWidget *parent, QPlainTextEdit *field, std::unique_ptr<SpellChecker> checker,
                                     Ui &ui)
    : TSpellCheckDialog(parent, field, field->document(), std::move(checker), ui)
{
}

TSpellCheckDialog::TSpellCheckDialog(QWidget *parent, QTextEdit *field, std::unique_ptr<SpellChecker> checker, Ui &ui)
    : TSpellCheckDialog(parent, field, field->document(), std::move(checker), ui)
{
}

TSpellCheckDialog::TSpellCheckDialog(QWidget *parent, QWidget *field, QTextDocument *doc,
                                     std::unique_ptr<SpellChecker> checker, Ui &ui)
    : QDialog(parent), m_field(field), m_doc(doc), m_checker(std::move(checker)), m_ui(ui)
{
    setObjectName(QStringLiteral("SpellCheckDlg"));
    setWindowTitle(QStringLiteral("Spell Checker"));
    // Modeless, so the user can edit the field meanwhile; wordStillThere detects a word changed in
    // this way.
    setModal(false);
    buildControls();

    // The field's window closing or the field going away ends the check.
    connect(field, &QObject::destroyed, this, [this] { finish(false); });
    // The filter on the parent's window lets eventFilter end the check when that window is hidden.
    if (parent)
        parent->window()->installEventFilter(this);
}

TSpellCheckDialog::~TSpellCheckDialog() = default;

void TSpellCheckDialog::buildControls()
{
    auto *contextLabel = new QLabel(QStringLiteral("Not in Dictionary:"), this);
    ContextFld = new QTextEdit(this);
    ContextFld->setObjectName(QStringLiteral("ContextFld"));
    ContextFld->setReadOnly(true);
    ContextFld->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ContextFld->setFocusPolicy(Qt::ClickFocus);
    ContextFld->setTabChangesFocus(true);
    // Room for three lines of the sentence, about 30 characters wide, at least.
    const QFontMetrics fm = ContextFld->fontMetrics();
    // Frame and document margin on both sides: with a frame of 1 and a margin of 4, 2 + 8 = 10
    // pixels are added to each dimension.
    const int frame = 2 * ContextFld->frameWidth() + int(2 * ContextFld->document()->documentMargin());
    ContextFld->setMinimumSize(fm.averageCharWidth() * 30 + frame, fm.lineSpacing() * 3 + frame);
    // Its height is whatever rows 1 to 3 give it, not its size hint.
    ContextFld->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    ContextFld->setLineWrapMode(QTextEdit::WidgetWidth);
    contextLabel->setBuddy(ContextFld);

    auto *changeLabel = new QLabel(QStringLiteral("Change &To:"), this);
    ChangeToFld = new QLineEdit(this);
    ChangeToFld->setObjectName(QStringLiteral("ChangeToFld"));
    changeLabel->setBuddy(ChangeToFld);

    auto *suggestLabel = new QLabel(QStringLiteral("&Suggestions:"), this);
    SuggestionList = new QListWidget(this);
    SuggestionList->setObjectName(QStringLiteral("SuggestionList"));
    suggestLabel->setBuddy(SuggestionList);
    // At least four suggestions in sight.
    SuggestionList->setMinimumHeight(SuggestionList->fontMetrics().lineSpacing() * 4 + 2 * SuggestionList->frameWidth());

    IgnoreBtn = makeButton(this, "IgnoreBtn", QStringLiteral("&Ignore"));
    IgnoreAllBtn = makeButton(this, "IgnoreAllBtn", QStringLiteral("I&gnore All"));
    AddBtn = makeButton(this, "AddBtn", QStringLiteral("&Add"));
    ReplaceBtn = makeButton(this, "ReplaceBtn", QStringLiteral("&Replace"));
    ReplaceAllBtn = makeButton(this, "ReplaceAllBtn", QStringLiteral("Replace A&ll"));
    CancelBtn = makeButton(this, "CancelBtn", QStringLiteral("Cancel"));
    AddBtn->setToolTip(QStringLiteral("Add the word to your dictionary"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(contextLabel, 0, 0);
    grid->addWidget(ContextFld, 1, 0, 3, 1);
    grid->addWidget(IgnoreBtn, 1, 1);
    grid->addWidget(IgnoreAllBtn, 2, 1);
    grid->addWidget(AddBtn, 3, 1, Qt::AlignTop);
    grid->addWidget(changeLabel, 4, 0);
    grid->addWidget(ChangeToFld, 5, 0);
    grid->addWidget(ReplaceBtn, 5, 1);
    grid->addWidget(suggestLabel, 6, 0);
    grid->addWidget(ReplaceAllBtn, 6, 1);
    grid->addWidget(SuggestionList, 7, 0, 2, 1);
    grid->addWidget(CancelBtn, 8, 1, Qt::AlignBottom);
    // Extra height goes to the suggestion list and extra width to the left column.
    grid->setRowStretch(7, 1);
    grid->setColumnStretch(0, 1);
    // A little air between the two groups of buttons.
    grid->setRowMinimumHeight(4, contextLabel->sizeHint().height() + grid->verticalSpacing());

    setTabOrder(ChangeToFld, SuggestionList);
    setTabOrder(SuggestionList, IgnoreBtn);
    setTabOrder(IgnoreBtn, IgnoreAllBtn);
    setTabOrder(IgnoreAllBtn, AddBtn);
    setTabOrder(AddBtn, ReplaceBtn);
    setTabOrder(ReplaceBtn, ReplaceAllBtn);
    setTabOrder(ReplaceAllBtn, CancelBtn);

    connect(ReplaceBtn, &QPushButton::clicked, this, &TSpellCheckDialog::ReplaceBtnClick);
    connect(ReplaceAllBtn, &QPushButton::clicked, this, &TSpellCheckDialog::ReplaceAllBtnClick);
    connect(IgnoreBtn, &QPushButton::clicked, this, &TSpellCheckDialog::IgnoreBtnClick);
    connect(IgnoreAllBtn, &QPushButton::clicked, this, &TSpellCheckDialog::IgnoreAllBtnClick);
    connect(AddBtn, &QPushButton::clicked, this, &TSpellCheckDialog::AddBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TSpellCheckDialog::CancelBtnClick);
    connect(SuggestionList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        // The unselectable placeholder never reaches Change To.
        if (item && (item->flags() & Qt::ItemIsSelectable))
            ChangeToFld->setText(item->text());
    });
    // A double click chooses the suggestion and replaces at once.
    connect(SuggestionList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (item && (item->flags() & Qt::ItemIsSelectable)) {
            ChangeToFld->setText(item->text());
            ReplaceBtnClick();
        }
    });
    connect(ChangeToFld, &QLineEdit::textChanged, this, &TSpellCheckDialog::changeToEdited);

    resize(460, 320);
}

// Empty once the document is gone, so checks on the text find nothing.
QString TSpellCheckDialog::fieldText() const { return m_doc ? m_doc->toPlainText() : QString(); }

SpellWord TSpellCheckDialog::currentWord() const
{
    // Position and length come from the tracker's selection, which has followed edits; the text is
    // the word as it was found. Example: a word at 10 to 15, with 3 characters typed before it,
    // gives pos 13 and length 5.
    return SpellWord{m_tracker.selectionStart(), m_tracker.selectionEnd() - m_tracker.selectionStart(), m_word};
}

bool TSpellCheckDialog::wordStillThere(const QString &text) const
{
    const SpellWord shown = currentWord();
    // Scans again from the tracked start; the word counts as still there only when the word found
    // there compares equal, with SpellWord's ==, to the one shown.
    const std::optional<SpellWord> w = nextWord(text, shown.pos);
    return w && *w == shown;
}

bool TSpellCheckDialog::start()
{
    // False means finish has already run, because no misspelling was found or there was no field.
    showNext(0);
    return !m_finished;
}

void TSpellCheckDialog::showNext(qsizetype from)
{
    if (m_finished)
        return;
    // The field or its document is gone: the check ends without the completion message.
    if (!m_doc || !m_field) {
        finish(false);
        return;
    }
    const QString text = fieldText();
    const std::optional<SpellWord> w = m_checker->nextMisspelling(text, from);
    if (!w) {
        finish(true);
        return;
    }
    showWord(*w, text);
}

void TSpellCheckDialog::showWord(const SpellWord &word, const QString &text)
{
    m_word = word.text;
    // A fresh cursor selects each word, anchor at its start and position at its end, so that later
    // edits in the document move it.
    m_tracker = QTextCursor(m_doc);
    m_tracker.setPosition(int(word.pos));
    m_tracker.setPosition(int(word.end()), QTextCursor::KeepAnchor);

    // The word in the field is selected, so the user sees where it is.
    if (auto *plain = qobject_cast<QPlainTextEdit *>(m_field.data())) {
        plain->setTextCursor(m_tracker);
        plain->ensureCursorVisible();
    } else if (auto *rich = qobject_cast<QTextEdit *>(m_field.data())) {
        rich->setTextCursor(m_tracker);
        rich->ensureCursorVisible();
    }

    const SpellLine line = sentenceAround(text, word);
    ContextFld->clear();
    QTextCursor c(ContextFld->document());
    c.insertText(line.text.left(line.wordPos), QTextCharFormat());
    QTextCharFormat red;
    red.setForeground(QColor(Qt::red));
    red.setFontWeight(QFont::Bold);
    c.insertText(line.text.mid(line.wordPos, line.wordLen), red);
    c.insertText(line.text.mid(line.wordPos + line.wordLen), QTextCharFormat());
    c.setPosition(int(line.wordPos));
    ContextFld->setTextCursor(c);
    ContextFld->ensureCursorVisible();

    const QStringList suggestions = m_checker->suggestions(word.text);
    SuggestionList->clear();
    // With nothing suggested, Change To holds the word itself, selected for typing over; Replace
    // stays disabled until the text differs.
    if (suggestions.isEmpty()) {
        auto *none = new QListWidgetItem(kNoSuggestions, SuggestionList);
        none->setFlags(Qt::NoItemFlags);
        ChangeToFld->setText(word.text);
        ChangeToFld->selectAll();
        ChangeToFld->setFocus();
    } else {
        SuggestionList->addItems(suggestions);
        SuggestionList->setCurrentRow(0);
        ChangeToFld->setText(suggestions.first());
        SuggestionList->setFocus();
    }
    // Called directly because textChanged does not fire when Change To's text is unchanged, though
    // m_word may have changed.
    changeToEdited();
}

// Replace is offered while the Change To text differs from the word; Enter
// replaces then, and ignores otherwise.
void TSpellCheckDialog::changeToEdited()
{
    const QString to = ChangeToFld->text();
    // With the word "teh", a Change To of "teh" or "" makes Ignore the default, and "the" makes
    // Replace the default.
    const bool canReplace = !to.isEmpty() && to != m_word;
    ReplaceBtn->setEnabled(canReplace);
    ReplaceAllBtn->setEnabled(canReplace);
    (canReplace ? ReplaceBtn : IgnoreBtn)->setDefault(true);
}

void TSpellCheckDialog::applyEdits(const QList<SpellEdit> &edits)
{
    // One step for the field's undo.
    QTextCursor c(m_doc);
    c.beginEditBlock();
    // Applied from last to first, so earlier positions stay valid: edits at 5 and 20 that lengthen
    // by one leave 5 untouched when 20 goes first.
    for (auto it = edits.crbegin(); it != edits.crend(); ++it) {
        c.setPosition(int(it->pos));
        c.setPosition(int(it->pos + it->len), QTextCursor::KeepAnchor);
        c.insertText(it->replacement);
    }
    c.endEditBlock();
}

void TSpellCheckDialog::ReplaceBtnClick()
{
    if (m_finished || !m_doc)
        return;
    const QString text = fieldText();
    const QString to = ChangeToFld->text();
    // With the word gone or Change To empty nothing is edited; the scan restarts where the word
    // was.
    if (!wordStillThere(text) || to.isEmpty()) {
        showNext(currentWord().pos);
        return;
    }
    // The edits are applied to the document, and the scan resumes where replaceWord says.
    const SpellReplaced r = replaceWord(text, currentWord(), to);
    applyEdits(r.edits);
    showNext(r.resumeAt);
}

void TSpellCheckDialog::ReplaceAllBtnClick()
{
    if (m_finished || !m_doc)
        return;
    const QString text = fieldText();
    const QString to = ChangeToFld->text();
    if (!wordStillThere(text) || to.isEmpty()) {
        showNext(currentWord().pos);
        return;
    }
    const SpellReplaced r = replaceAll(text, currentWord(), to);
    applyEdits(r.edits);
    showNext(r.resumeAt);
}

void TSpellCheckDialog::IgnoreBtnClick()
{
    if (m_finished)
        return;
    const SpellWord w = currentWord();
    // The scan skips past a word still in place, 10 + 3 gives 13, and restarts at the word's start
    // when it has changed.
    showNext(wordStillThere(fieldText()) ? w.end() : w.pos);
}

void TSpellCheckDialog::IgnoreAllBtnClick()
{
    if (m_finished)
        return;
    // The scan restarts at the word's start, so the checker's updated state decides whether it
    // stops there again.
    m_checker->ignoreAll(m_word);
    showNext(currentWord().pos);
}

void TSpellCheckDialog::AddBtnClick()
{
    if (m_finished)
        return;
    // As with Ignore All, the scan restarts at the word's start.
    m_checker->addWord(m_word, m_ui);
    showNext(currentWord().pos);
}

void TSpellCheckDialog::CancelBtnClick() { finish(false); }

// Esc and closing the window both go through finish.
void TSpellCheckDialog::reject() { finish(false); }

void TSpellCheckDialog::finish(bool completed)
{
    if (m_finished)
        return;
    // Set first, so the destroyed signal, the event filter or a button arriving during finish
    // returns at once.
    m_finished = true;
    hide();
    if (completed)
        m_ui.plain(compose_texts::SpellComplete);
    emit spellCheckEnded(completed);
    // Deleted later rather than now, since finish may be running inside one of this dialog's own
    // signal handlers.
    deleteLater();
}

bool TSpellCheckDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The composing window closed (not minimized): the check ends with it.
    if (event->type() == QEvent::Hide && !event->spontaneous() && watched == parentWidget()->window())
        finish(false);
    return QDialog::eventFilter(watched, event);
}

void TSpellCheckDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Placed once, at the first show made by the program; later shows keep where the user moved
    // it.
    if (!m_placed && !event->spontaneous()) {
        m_placed = true;
        placeBesideParent();
    }
}

// Beside the composing window where the screen has room, so the text and
// its selected word stay in sight; else against the screen's edge on the
// side with more room, covering as little of the text as it can.
void TSpellCheckDialog::placeBesideParent()
{
    if (!parentWidget() || !screen())
        return;
    const QRect parent = parentWidget()->window()->frameGeometry();
    const QRect avail = screen()->availableGeometry();
    const QSize size = frameGeometry().size();
    // The top follows the parent but stays on screen: a parent top of 900 with a free area from 0
    // to 1079 and a height of 320 gives 759.
    const int top = std::clamp(parent.top(), avail.top(), std::max(avail.top(), avail.bottom() - size.height()));
    // Right of the parent when it fits: with a parent right edge of 1000, a width of 460 and a
    // screen right edge of 1919, 1460 < 1919, so the dialog goes at 1001.
    if (parent.right() + size.width() < avail.right())
        move(parent.right() + 1, top);
    else if (parent.left() - size.width() > avail.left())
        move(parent.left() - size.width(), top);
    else if (avail.right() - parent.right() > parent.left() - avail.left())
        move(std::max(avail.left(), avail.right() - size.width() + 1), top);
    else
        move(avail.left(), top);
}

namespace {

// Looks only at direct children of parent for a check on the same field that has not finished; the
// field is cast to its own type when the new dialog is built.
template <class Field>
TSpellCheckDialog *runOn(QWidget *parent, Field *field, SpellContext &ctx, Ui &ui)
{
    if (parent) {
        for (TSpellCheckDialog *open : parent->findChildren<TSpellCheckDialog *>(Qt::FindDirectChildrenOnly)) {
            if (open->field() == field && !open->isFinished()) {
                open->raise();
                open->activateWindow();
                return open;
            }
        }
    }
    std::unique_ptr<SpellChecker> checker = SpellChecker::open(ctx, ui);
    // No checker could be opened, and no dialog is made.
    if (!checker)
        return nullptr;
    auto *dlg = new TSpellCheckDialog(parent, field, std::move(checker), ui);
    // A check that ends in start has already run finish and queued its own deletion, so nullptr is
    // returned.
    if (!dlg->start())
        return nullptr;
    dlg->show();
    dlg->raise();
    dlg->activateWindow();
    return dlg;
}

} // namespace

TSpellCheckDialog *runSpellCheck(QWidget *parent, QPlainTextEdit *field, SpellContext &ctx, Ui &ui)
{
    return runOn(parent, field, ctx, ui);
}

TSpellCheckDialog *runSpellCheck(QWidget *parent, QTextEdit *field, SpellContext &ctx, Ui &ui)
{
    return runOn(parent, field, ctx, ui);
}

} // namespace nv
