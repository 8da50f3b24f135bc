/*
 * Checks run before a send writes anything. The message text and a chosen name must fit
 * Windows-1252, and an urgent message to one absent recipient needs a Yes. Each returns true to go
 * on and shows its box only when it refuses.
 */
#include "compose/send_checks.h"

#include "compose/compose_texts.h"
#include "mainwin/presence.h"
#include "platform/codec.h"
#include "platform/ui.h"
#include "platform/workstation.h"

namespace nv {

namespace texts = compose_texts;

bool textCanBeSent(Ui &ui, const QStringList &body)
{
    // The lines are joined so that the whole body is checked in one pass.
    const QString outside = charsOutsideWindows1252(body.join(QLatin1Char('\n')));
    if (outside.isEmpty())
        return true;
    ui.warning(texts::TextCharsRefused1 + quotedChars(outside) + texts::TextCharsRefused2);
    return false;
}

bool nameCanBeSent(Ui &ui, const QString &name)
{
    if (fitsWindows1252(name))
        return true;
    ui.warning(texts::NameCharsRefused1 + name + texts::NameCharsRefused2);
    return false;
}

bool confirmAwayRecipient(Workstation &ws, const QStringList &toNames, bool urgent)
{
    // Not urgent, other than one To name, or a logged-in recipient: no question is asked.
    if (!urgent || toNames.size() != 1 || UserLoggedIn(ws, toNames.first()))
        return true;
    return ws.ui.askYesNo(MsgKind::Warning, texts::NotLoggedInQuestion);
}

} // namespace nv
