// The spell checker started from the composing windows: Ctrl+F10 on the
// message text, "Spell checking complete." at the end, and a word the user
// added is never flagged again, in either window.
#include "compose/create_msg_form.h"
#include "compose/phone_msg_form.h"
#include "compose/spell_check_dialog.h"
#include "compose/spell_checker.h"
#include "support/compose_fixture.h"
#include "window_checks.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace nv;

namespace {

class ComposeSpellTest : public ComposeFixture {
protected:
    ComposeSpellTest() { QDir().mkpath(tmp.filePath("settings")); }
    SpellContext spell{st.files, tmp.filePath("settings")};
};

// The checker window open on a composing window (one that finished at once
// goes away with the next turn of the event loop).
TSpellCheckDialog *openChecker(QWidget *window)
{
    for (TSpellCheckDialog *d : window->findChildren<TSpellCheckDialog *>(QString(), Qt::FindDirectChildrenOnly))
        if (!d->isFinished())
            return d;
    return nullptr;
}

} // namespace

TEST_F(ComposeSpellTest, CtrlF10ChecksTheTextAndAnAddedWordStaysAddedInEveryWindow)
{
    TCreateMsgForm create(st.ws, st.dir, spell);
    ASSERT_TRUE(showActive(&create));
    auto *text = create.findChild<QPlainTextEdit *>("CreateField");
    text->setPlainText("The meeting is tomorow with Zorbanek.");
    QTest::keyClick(text, Qt::Key_F10, Qt::ControlModifier);
    TSpellCheckDialog *dlg = openChecker(&create);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->currentWord().text, "tomorow");
    dlg->findChild<QPushButton *>("ReplaceBtn")->click(); // "tomorrow", the first suggestion
    EXPECT_EQ(dlg->currentWord().text, "Zorbanek");
    dlg->findChild<QPushButton *>("AddBtn")->click();
    EXPECT_EQ(texts(), std::vector<QString>{"Spell checking complete."});
    EXPECT_EQ(text->toPlainText(), "The meeting is tomorrow with Zorbanek.");

    // In the telephone window, through the menu: nothing left to stop at.
    st.ui.clear();
    TPhoneMsgForm phone(st.ws, st.dir, spell);
    phone.prepare();
    ASSERT_TRUE(showActive(&phone));
    phone.findChild<QPlainTextEdit *>("CreateField")->setPlainText("Zorbanek called.");
    phone.findChild<QAction *>("SpellChecker1")->trigger();
    EXPECT_EQ(openChecker(&phone), nullptr);
    EXPECT_EQ(texts(), std::vector<QString>{"Spell checking complete."});
}

TEST_F(ComposeSpellTest, WithoutADictionaryTheUserIsToldAndTheTextStays)
{
    SpellContext none{st.files, tmp.filePath("settings"), {tmp.filePath("no-dictionaries")}};
    TCreateMsgForm create(st.ws, st.dir, none);
    ASSERT_TRUE(showActive(&create));
    auto *text = create.findChild<QPlainTextEdit *>("CreateField");
    text->setPlainText("Teh text");
    create.findChild<QAction *>("SpellChecker1")->trigger();
    EXPECT_EQ(openChecker(&create), nullptr);
    EXPECT_EQ(texts(), std::vector<QString>{
                           "The spell checker cannot find its dictionary (en_US).  Spell checking is not available."});
    EXPECT_EQ(text->toPlainText(), "Teh text");
    EXPECT_TRUE(create.isVisible());
}
