/*
 * Tests the non-modal spell checker that runSpellCheck opens over a composing window's text field,
 * using a temporary settings directory, a SpellContext and a scripted message-box recorder. Each
 * test fills the field, starts a check, and drives the dialog through its buttons, keys and
 * change-to field. It then checks the field's text, the word the dialog highlights, the single
 * completion or warning box, and whether the dialog was deleted. The context shared between runs
 * carries Ignore All and added words into later windows. A new context on the same settings
 * directory shows that added words are kept in that directory.
 */
#include "compose/spell_check_dialog.h"

#include "support/faulty_files.h"
#include "support/scripted_ui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace nv;

namespace {

// A composing window stand-in: a window with one message field.
struct ComposeWindow {
    // Names the window and field the way the dialog tests refer to them, and shows the window at
    // once so the checker can be parented to a visible window.
    ComposeWindow()
    {
        window.setObjectName("CreateMsgForm");
        auto *layout = new QVBoxLayout(&window);
        field = new QPlainTextEdit(&window);
        field->setObjectName("CreateField");
        layout->addWidget(field);
        window.resize(452, 350);
        // One test hides this window later to show that closing the composing window ends a
        // running check.
        window.show();
    }
    QWidget window;
    QPlainTextEdit *field = nullptr;
};

// Shared setup: one temporary directory holding the settings, a file layer, a recorder for message
// boxes, and one context reused by every run in a test unless another is passed.
class SpellCheckDialogTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    FaultyFiles files;
    ScriptedUi ui;
    // Members are built in the order they are declared, so `tmp` exists before this path is taken
    // and `settings` exists before `ctx` uses it.
    QString settings = tmp.filePath("settings");
    SpellContext ctx{files, settings};

    // The settings directory must exist before any run uses it.
    void SetUp() override { QDir().mkpath(settings); }

    // Runs the checker on w's field with `text`.
    TSpellCheckDialog *run(ComposeWindow &w, const QString &text, SpellContext *c = nullptr)
    {
        w.field->setPlainText(text);
        return runSpellCheck(&w.window, w.field, c ? *c : ctx, ui);
    }
    template <class T> static T *find(QWidget *dlg, const char *name)
    {
        auto *widget = dlg->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static QPushButton *button(QWidget *dlg, const char *name) { return find<QPushButton>(dlg, name); }
    // Collects every red fragment in all blocks of the context field, which is how the dialog
    // marks the word it stopped at.
    static QString shownWord(QWidget *dlg)
    {
        // The word shown in red in the context field.
        auto *context = find<QTextEdit>(dlg, "ContextFld");
        QString red;
        for (QTextBlock b = context->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().foreground().color() == QColor(Qt::red))
                    red += it.fragment().text();
        return red;
    }
    // Sends a single key press straight to the widget, without a release and without the widget
    // needing focus, so Enter and Escape can be tested on a given control.
    static void key(QWidget *target, int k)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
    // Runs pending deleteLater calls now, so a QPointer to a closed dialog becomes null and can be
    // checked.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static std::vector<QString> complete() { return {"Spell checking complete."}; }
};

} // namespace

// Covers names, captions, a read-only context field, unique mnemonics with label buddies, and the
// Tab order.
TEST_F(SpellCheckDialogTest, ControlsCarryTheirNamesAndTheKeyboardReachesThemInOrder)
{
    ComposeWindow w;
    TSpellCheckDialog *dlg = run(w, "Hello teh world.");
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->objectName(), "SpellCheckDlg");
    EXPECT_EQ(dlg->windowTitle(), "Spell Checker");
    // The dialog is non-modal and parented to the composing window, so the window stays usable
    // while it is open.
    EXPECT_FALSE(dlg->isModal());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->parentWidget(), &w.window);

    const std::pair<const char *, const char *> buttons[] = {
        {"IgnoreBtn", "&Ignore"},    {"IgnoreAllBtn", "I&gnore All"},     {"AddBtn", "&Add"},
        {"ReplaceBtn", "&Replace"}, {"ReplaceAllBtn", "Replace A&ll"}, {"CancelBtn", "Cancel"},
    };
    for (const auto &[name, caption] : buttons)
        EXPECT_EQ(button(dlg, name)->text(), caption) << name;
    EXPECT_TRUE(find<QTextEdit>(dlg, "ContextFld")->isReadOnly());

    // Every mnemonic is used once.
    QStringList captions;
    for (QPushButton *b : dlg->findChildren<QPushButton *>())
        captions << b->text();
    for (QLabel *l : dlg->findChildren<QLabel *>())
        captions << l->text();
    QSet<QChar> mnemonics;
    // Only the first ampersand of each caption counts, and letters are compared in lower case, so
    // a repeated letter fails with its caption.
    for (const QString &c : captions) {
        const qsizetype amp = c.indexOf('&');
        if (amp < 0)
            continue;
        const QChar m = c.at(amp + 1).toLower();
        EXPECT_FALSE(mnemonics.contains(m)) << c.toStdString();
        mnemonics.insert(m);
    }
    // The buttons give five mnemonics (i, g, a, r, l; Cancel has none), so the labels must give
    // the other two.
    EXPECT_EQ(mnemonics.size(), 7);
    // A label with a mnemonic needs a buddy, or its shortcut key would have no widget to move
    // focus to.
    for (QLabel *l : dlg->findChildren<QLabel *>()) {
        if (l->text().contains('&')) {
            EXPECT_NE(l->buddy(), nullptr) << l->text().toStdString();
        }
    }

    // Tab goes down the fields, then down the buttons.
    const char *order[] = {"ChangeToFld", "SuggestionList", "IgnoreBtn",     "IgnoreAllBtn",
                           "AddBtn",      "ReplaceBtn",     "ReplaceAllBtn", "CancelBtn"};
    // Follows the focus chain and skips widgets that take no Tab focus or are disabled. After
    // Cancel the chain must wrap back to the change-to field.
    QWidget *at = find<QLineEdit>(dlg, "ChangeToFld");
    for (const char *name : order) {
        EXPECT_EQ(at->objectName(), name);
        do
            at = at->nextInFocusChain();
        while (!(at->focusPolicy() & Qt::TabFocus) || !at->isEnabled());
    }
    EXPECT_EQ(at->objectName(), "ChangeToFld");
    // Closes the dialog so it does not outlive the compose window at the end of the test.
    dlg->CancelBtnClick();
}

TEST_F(SpellCheckDialogTest, TwoErrorsOneReplacedOneIgnoredEndWithOneCompletionBox)
{
    ComposeWindow w;
    // A QPointer becomes null when the dialog is deleted, which shows at the end that the dialog
    // removed itself.
    QPointer<TSpellCheckDialog> dlg = run(w, "I saw teh cat.\nIt was a dgo, not a cat.");
    ASSERT_TRUE(dlg);
    bool completed = false;
    // The signal's argument tells whether the check ran to the end (true) or was cancelled.
    QObject::connect(dlg, &TSpellCheckDialog::spellCheckEnded, [&](bool c) { completed = c; });

    EXPECT_EQ(shownWord(dlg), "teh");
    // The context field holds only the line that contains the word.
    EXPECT_EQ(find<QTextEdit>(dlg, "ContextFld")->toPlainText(), "I saw teh cat.");
    // The word is also selected in the composing field.
    EXPECT_EQ(w.field->textCursor().selectedText(), "teh");
    auto *list = find<QListWidget>(dlg, "SuggestionList");
    ASSERT_GT(list->count(), 0);
    EXPECT_EQ(list->item(0)->text(), "the");
    EXPECT_EQ(find<QLineEdit>(dlg, "ChangeToFld")->text(), "the");
    // With a suggestion, Replace is the default button.
    EXPECT_TRUE(button(dlg, "ReplaceBtn")->isDefault());
    button(dlg, "ReplaceBtn")->click();

    EXPECT_EQ(w.field->toPlainText(), "I saw the cat.\nIt was a dgo, not a cat.");
    EXPECT_EQ(shownWord(dlg), "dgo");
    EXPECT_EQ(find<QTextEdit>(dlg, "ContextFld")->toPlainText(), "It was a dgo, not a cat.");
    // No box appears while errors remain.
    EXPECT_TRUE(ui.boxes.empty());
    button(dlg, "IgnoreBtn")->click();

    EXPECT_EQ(w.field->toPlainText(), "I saw the cat.\nIt was a dgo, not a cat.");
    ASSERT_EQ(ui.boxes.size(), 1u);
    // After the last error there is exactly one plain box with an OK button, and the dialog
    // deletes itself.
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Plain);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(ui.texts(), complete());
    EXPECT_TRUE(completed);
    flushDeletes();
    EXPECT_FALSE(dlg);
}

TEST_F(SpellCheckDialogTest, ChoosingAnotherSuggestionOrTypingOneReplacesWithIt)
{
    ComposeWindow w;
    TSpellCheckDialog *dlg = run(w, "A dgo and a tehm.");
    ASSERT_NE(dlg, nullptr);
    auto *list = find<QListWidget>(dlg, "SuggestionList");
    // Picking another suggestion copies it into the change-to field, and Replace uses that field.
    const QList<QListWidgetItem *> god = list->findItems("god", Qt::MatchExactly);
    ASSERT_EQ(god.size(), 1);
    list->setCurrentItem(god[0]);
    EXPECT_EQ(find<QLineEdit>(dlg, "ChangeToFld")->text(), "god");
    button(dlg, "ReplaceBtn")->click();
    EXPECT_EQ(shownWord(dlg), "tehm");
    // Text typed into the change-to field replaces the word in the same way.
    find<QLineEdit>(dlg, "ChangeToFld")->setText("theme");
    button(dlg, "ReplaceBtn")->click();
    EXPECT_EQ(w.field->toPlainText(), "A god and a theme.");
    EXPECT_EQ(ui.texts(), complete());
}

TEST_F(SpellCheckDialogTest, EnterReplacesWhenThereIsASuggestionAndIgnoresWhenNot)
{
    ComposeWindow w;
    TSpellCheckDialog *dlg = run(w, "teh zzxqvbj end");
    ASSERT_NE(dlg, nullptr);
    dlg->activateWindow();
    // Return on the suggestion list replaces with the default suggestion.
    key(find<QListWidget>(dlg, "SuggestionList"), Qt::Key_Return);
    EXPECT_EQ(w.field->toPlainText(), "the zzxqvbj end");

    // No suggestion: the field offers the word itself to edit, Replace is off.
    EXPECT_EQ(shownWord(dlg), "zzxqvbj");
    auto *list = find<QListWidget>(dlg, "SuggestionList");
    ASSERT_EQ(list->count(), 1);
    // With no suggestion the list holds one entry that cannot be selected. Replace and Replace All
    // are off and Ignore becomes the default, so Enter ignores the word.
    EXPECT_EQ(list->item(0)->flags(), Qt::NoItemFlags);
    auto *changeTo = find<QLineEdit>(dlg, "ChangeToFld");
    EXPECT_EQ(changeTo->text(), "zzxqvbj");
    EXPECT_FALSE(button(dlg, "ReplaceBtn")->isEnabled());
    EXPECT_FALSE(button(dlg, "ReplaceAllBtn")->isEnabled());
    EXPECT_TRUE(button(dlg, "IgnoreBtn")->isDefault());
    key(changeTo, Qt::Key_Enter);
    EXPECT_EQ(w.field->toPlainText(), "the zzxqvbj end");
    EXPECT_EQ(ui.texts(), complete());
}

TEST_F(SpellCheckDialogTest, EnterReplacesWithWhatWasTypedWhenThereWasNoSuggestion)
{
    ComposeWindow w;
    TSpellCheckDialog *dlg = run(w, "a zzxqvbj b");
    ASSERT_NE(dlg, nullptr);
    auto *changeTo = find<QLineEdit>(dlg, "ChangeToFld");
    changeTo->setText("word");
    // Typing into the change-to field makes Replace the default again, so Return replaces with the
    // typed text.
    EXPECT_TRUE(button(dlg, "ReplaceBtn")->isDefault());
    key(changeTo, Qt::Key_Return);
    EXPECT_EQ(w.field->toPlainText(), "a word b");
}

TEST_F(SpellCheckDialogTest, EscapeCancelsWithoutAMessageAndKeepsTheChangesMade)
{
    ComposeWindow w;
    QPointer<TSpellCheckDialog> dlg = run(w, "teh one and teh other dgo");
    ASSERT_TRUE(dlg);
    // `completed` starts true, so ending up false proves the signal carried false.
    bool ended = false, completed = true;
    QObject::connect(dlg, &TSpellCheckDialog::spellCheckEnded, [&](bool c) {
        ended = true;
        completed = c;
    });
    // Replace changes only the first "teh", and the dialog then stops at the second.
    button(dlg, "ReplaceBtn")->click();
    EXPECT_EQ(shownWord(dlg), "teh");
    key(find<QListWidget>(dlg, "SuggestionList"), Qt::Key_Escape);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(ui.boxes.empty());
    // Escape ends the check without a box and keeps the change already made.
    EXPECT_EQ(w.field->toPlainText(), "the one and teh other dgo");
    flushDeletes();
    EXPECT_FALSE(dlg);
}

TEST_F(SpellCheckDialogTest, ReplaceAllChangesTheLaterOnesInOneUndoStep)
{
    ComposeWindow w;
    // After the first "teh" is ignored, Replace All changes the later lower-case ones but not
    // "Teh", and the dialog then stops at "Teh".
    TSpellCheckDialog *dlg = run(w, "teh a teh b Teh c teh");
    ASSERT_NE(dlg, nullptr);
    button(dlg, "IgnoreBtn")->click(); // the first one stays
    button(dlg, "ReplaceAllBtn")->click();
    EXPECT_EQ(w.field->toPlainText(), "teh a the b Teh c the");
    EXPECT_EQ(shownWord(dlg), "Teh");
    dlg->CancelBtnClick();
    // A single undo restores the original text, so all Replace All changes form one undo step.
    w.field->undo();
    EXPECT_EQ(w.field->toPlainText(), "teh a teh b Teh c teh");
}

TEST_F(SpellCheckDialogTest, AddedWordPassesInASecondWindowAndTheNextRun)
{
    ComposeWindow first;
    // "Norvane" is the only word the check stops at, so adding it ends the check with the
    // completion box.
    TSpellCheckDialog *dlg = run(first, "Greetings from Norvane.");
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(shownWord(dlg), "Norvane");
    button(dlg, "AddBtn")->click();
    EXPECT_EQ(ui.texts(), complete());
    EXPECT_EQ(first.field->toPlainText(), "Greetings from Norvane.");

    ui.clear();
    ComposeWindow second;
    // A second window using the same context no longer stops at the word and opens no dialog.
    EXPECT_EQ(run(second, "Norvane says hello."), nullptr);
    EXPECT_EQ(ui.texts(), complete());

    ui.clear();
    // A new context on the same settings directory still accepts the added word, so it was saved
    // there, while "teh" still stops the check.
    SpellContext nextRun{files, settings};
    ComposeWindow third;
    TSpellCheckDialog *next = run(third, "Norvane again, and teh.", &nextRun);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(shownWord(next), "teh");
    // Cancel shows no box.
    next->CancelBtnClick();
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(SpellCheckDialogTest, IgnoreAllHoldsInLaterWindowsOfTheRun)
{
    ComposeWindow first;
    TSpellCheckDialog *dlg = run(first, "Quorvex here, Quorvex there.");
    ASSERT_NE(dlg, nullptr);
    // One Ignore All covers both uses of the word, so the check completes after a single click.
    // The same context then lets the word pass in another window.
    button(dlg, "IgnoreAllBtn")->click();
    EXPECT_EQ(ui.texts(), complete());
    ui.clear();
    ComposeWindow second;
    EXPECT_EQ(run(second, "Quorvex."), nullptr);
    EXPECT_EQ(ui.texts(), complete());
}

TEST_F(SpellCheckDialogTest, EditsInTheFieldWhileTheWindowIsOpenAreRespected)
{
    ComposeWindow w;
    TSpellCheckDialog *dlg = run(w, "one teh two dgo");
    ASSERT_NE(dlg, nullptr);
    // Text typed before the word: Replace still finds the word.
    QTextCursor c(w.field->document());
    c.insertText("Well, ");
    button(dlg, "ReplaceBtn")->click();
    EXPECT_EQ(w.field->toPlainText(), "Well, one the two dgo");
    EXPECT_EQ(shownWord(dlg), "dgo");

    // The user corrects the word in the field: Replace leaves it alone and moves on.
    c.setPosition(w.field->toPlainText().indexOf("dgo"));
    c.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    c.insertText("dog");
    button(dlg, "ReplaceBtn")->click();
    EXPECT_EQ(w.field->toPlainText(), "Well, one the two dog");
    EXPECT_EQ(ui.texts(), complete());
}

TEST_F(SpellCheckDialogTest, StartingAgainBringsTheOpenWindowForward)
{
    ComposeWindow w;
    TSpellCheckDialog *dlg = run(w, "teh");
    ASSERT_NE(dlg, nullptr);
    // A second start on the same field returns the dialog that is already open, and no second
    // dialog is created.
    EXPECT_EQ(runSpellCheck(&w.window, w.field, ctx, ui), dlg);
    EXPECT_EQ(w.window.findChildren<TSpellCheckDialog *>().size(), 1);
    dlg->CancelBtnClick();
}

TEST_F(SpellCheckDialogTest, ClosingTheComposingWindowEndsTheCheckQuietly)
{
    ComposeWindow w;
    QPointer<TSpellCheckDialog> dlg = run(w, "teh");
    ASSERT_TRUE(dlg);
    // Hiding the composing window finishes the dialog, hides it and shows no box. The dialog is
    // then deleted.
    w.window.hide();
    EXPECT_TRUE(dlg->isFinished());
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(ui.boxes.empty());
    flushDeletes();
    EXPECT_FALSE(dlg);

    // The window shown again starts afresh.
    w.window.show();
    // The new dialog starts again from the first word, not where the closed one stopped.
    TSpellCheckDialog *again = runSpellCheck(&w.window, w.field, ctx, ui);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(shownWord(again), "teh");
    again->CancelBtnClick();
}

TEST_F(SpellCheckDialogTest, NothingToStopAtOrNoDictionaryGivesOneBoxAndNoWindow)
{
    ComposeWindow w;
    // None of these words stops the check: all-capital words, a word with a digit, and "mmxxiv".
    // Empty text also ends with only the completion box.
    EXPECT_EQ(run(w, "All is well, NASA and XIV and A4 and mmxxiv."), nullptr);
    EXPECT_EQ(ui.texts(), complete());
    ui.clear();
    EXPECT_EQ(run(w, ""), nullptr);
    EXPECT_EQ(ui.texts(), complete());

    ui.clear();
    QDir().mkpath(tmp.filePath("empty"));
    // Given only an empty directory as its third argument, the context finds no dictionary. The
    // check shows one warning box, leaves the text unchanged, and leaves no dialog behind once
    // deletes are flushed.
    SpellContext none{files, settings, {tmp.filePath("empty")}};
    EXPECT_EQ(run(w, "teh text", &none), nullptr);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
    EXPECT_EQ(ui.boxes[0].text, "The spell checker cannot find its dictionary (en_US).  Spell checking is not available.");
    EXPECT_EQ(w.field->toPlainText(), "teh text");
    flushDeletes();
    EXPECT_TRUE(w.window.findChildren<TSpellCheckDialog *>().isEmpty());
}

TEST_F(SpellCheckDialogTest, ARichTextFieldIsCheckedToo)
{
    QWidget window;
    auto *field = new QTextEdit(&window);
    // A rich-text field is checked through its plain text: the bold word is selected and replaced,
    // and the completion box follows.
    field->setHtml("<p>Hello <b>teh</b> world</p>");
    window.show();
    TSpellCheckDialog *dlg = runSpellCheck(&window, field, ctx, ui);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(field->textCursor().selectedText(), "teh");
    button(dlg, "ReplaceBtn")->click();
    EXPECT_EQ(field->toPlainText(), "Hello the world");
    EXPECT_EQ(ui.texts(), complete());
}
