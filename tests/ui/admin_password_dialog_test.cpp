// The "Enter Admin Password" dialog and its use by the users-file conversion.
#include "admin/admin_password_dialog.h"

#include "directory/users.h"
#include "support/directory_fixture.h"
#include "support/record_builder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace nv;

namespace {

// Fills the dialog as a person would and presses OK, while it is modal.
class TypingUi : public ScriptedUi {
public:
    // Typed into the first and second password fields.
    QString first, second;
    // When set, the dialog is cancelled instead of filled.
    bool cancel = false;
    int shown = 0;
    // Overrides ScriptedUi's version without calling it, so onModal and modalResults have no
    // effect here; it records the window's name itself.
    int showModal(QObject *window) override
    {
        ++shown;
        modalShown.push_back(window->objectName());
        auto *dlg = qobject_cast<TfrmAdminPassword *>(window);
        // Any other window is recorded but returns 0 without being shown.
        if (!dlg)
            return 0;
        // A zero-delay timer fires only once exec's event loop runs, so the typing happens while
        // the dialog is modal; exec then returns the dialog's result.
        QTimer::singleShot(0, dlg, [this, dlg] {
            if (cancel) {
                dlg->btnCancel->click();
                return;
            }
            dlg->PasswordFld1->insert(first);
            dlg->PasswordFld2->insert(second);
            dlg->btnOK->click();
            // After a mismatch the dialog stays open; reject ends exec instead of leaving it
            // waiting.
            if (dlg->isVisible()) // refused: type the second one again
                dlg->reject();
        });
        return dlg->exec();
    }
};

} // namespace

TEST(AdminPasswordDialog, ControlsAndCaption)
{
    ScriptedUi ui;
    TfrmAdminPassword dlg(ui);
    EXPECT_EQ(dlg.objectName(), "frmAdminPassword");
    EXPECT_EQ(dlg.windowTitle(), "Enter Admin Password");
    ASSERT_EQ(dlg.findChild<QLineEdit *>("PasswordFld1"), dlg.PasswordFld1);
    ASSERT_EQ(dlg.findChild<QLineEdit *>("PasswordFld2"), dlg.PasswordFld2);
    ASSERT_EQ(dlg.findChild<QPushButton *>("btnOK"), dlg.btnOK);
    ASSERT_EQ(dlg.findChild<QPushButton *>("btnCancel"), dlg.btnCancel);
    for (QLineEdit *e : {dlg.PasswordFld1, dlg.PasswordFld2}) {
        SCOPED_TRACE(e->objectName().toStdString());
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
        EXPECT_EQ(e->maxLength(), 15);
    }
    EXPECT_EQ(dlg.btnOK->text(), "OK");
    EXPECT_TRUE(dlg.btnOK->isDefault());
    EXPECT_EQ(dlg.btnCancel->text(), "Cancel");
    QStringList texts;
    for (QLabel *l : dlg.findChildren<QLabel *>())
        texts << l->text();
    for (const char *t : {"Please enter a password", "for \"Admin\" user:", "Password:", "Re-enter Password:",
                          "Privilege Level:", "0 = Admin"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(t))) << t;
}

TEST(AdminPasswordDialog, MismatchKeepsTheDialogOpenWithFocusOnTheFirstField)
{
    ScriptedUi ui;
    TfrmAdminPassword dlg(ui);
    dlg.show();
    dlg.activateWindow();
    dlg.PasswordFld1->insert("Secret");
    // The passwords differ only in case, so an error box is expected.
    dlg.PasswordFld2->insert("secret"); // letter case counts
    dlg.PasswordFld2->setFocus();
    dlg.btnOK->click();
    EXPECT_TRUE(dlg.isVisible());
    // Result stays 0: the dialog was neither accepted nor rejected.
    EXPECT_EQ(dlg.result(), 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.boxes[0].text, "The passwords entered do not match.  Please try again.");
    // Focus was in the second field, so this shows OK moves it to the first.
    EXPECT_EQ(dlg.focusWidget(), dlg.PasswordFld1);

    dlg.PasswordFld2->clear();
    dlg.PasswordFld2->insert("Secret");
    dlg.btnOK->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.password(), "Secret");
}

TEST(AdminPasswordDialog, FieldsTakeAtMostFifteenCharacters)
{
    ScriptedUi ui;
    TfrmAdminPassword dlg(ui);
    dlg.PasswordFld1->insert("0123456789abcdefgh");
    // Eighteen characters are typed and only the first 15 kept, as maxLength allows.
    EXPECT_EQ(dlg.password(), "0123456789abcde");
}

class AdminPasswordHookTest : public DirectoryTest {
protected:
    TypingUi typing;
    // A second workstation whose Ui types; it shares the fixture's files, clock and random and
    // takes its server directory in SetUp, so LoadUsers reads the same users.dat.
    Workstation c{Platform{typing, files, clock, random}};
    void SetUp() override
    {
        c.ServerDir = ws.ServerDir;
        // Installed on c so that the dialog is shown through typing.
        installAdminPasswordDialog(c, nullptr);
    }
};

TEST_F(AdminPasswordHookTest, ConversionTakesThePasswordTypedInTheDialog)
{
    // Two records from userRec28; by the checks below, loading adds Admin as the first of three
    // users.
    put("users.dat", userRec28("Bob", "1", "b") + userRec28("Carl", "2", "c"));
    typing.first = typing.second = "Typed";
    ASSERT_EQ(LoadUsers(c, dir), UsersLoad::Loaded);
    EXPECT_EQ(typing.modalShown, std::vector<QString>{"frmAdminPassword"});
    ASSERT_EQ(dir.UsersArr.size(), 3u);
    // Admin gets privilege "0", the typed password and "Y".
    EXPECT_EQ(dir.UsersArr[0], (TUserRec{"3.0", "Admin", "0", "Typed", "Y"}));
}

TEST_F(AdminPasswordHookTest, CancelledTwiceGivesTheDefaultPassword)
{
    put("users.dat", userRec28("Bob", "1", "b") + userRec28("Carl", "2", "c"));
    typing.cancel = true;
    ASSERT_EQ(LoadUsers(c, dir), UsersLoad::Loaded);
    // Both dialogs are cancelled, and Admin falls back to the password "Korvu".
    EXPECT_EQ(typing.shown, 2); // a new dialog each time
    EXPECT_EQ(dir.UsersArr[0], (TUserRec{"3.0", "Admin", "0", "Korvu", "Y"}));
}
