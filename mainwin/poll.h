#pragma once
// The queue poll: looks for messages waiting for the signed-in user, renews
// the presence stamp, and tells the window what to do about them.
#include "mainwin/presence.h"

#include <QString>
#include <QStringList>

namespace nv {

class Workstation;

struct PollResult {
    bool networkLost = false; // the queue directory is gone: the program ends
    bool found = false;       // at least one queue file for the user
    bool show = false;        // open the Message Inbox
    bool flash = false;       // minimized and no pop-up wanted: flash instead
};

// What the last listing of the queue found for the user. The poller keeps
// it from one poll to the next, so that a poll with nothing new reads the
// queue directory's time (one stat) instead of listing a queue that holds
// thousands of other users' files: on a file server every listing costs the
// server, and every workstation polls.
//
// A directory's time changes when a name is created or removed in it, but
// only by the file system's time granularity: a change in the same tick as
// the listing leaves it as it was. So the time is trusted only when it lies
// more than that granularity before the last listing; and the queue is
// listed anyway at least every kListEveryMs. The listing's time is taken
// from the workstation's clock, which presence already expects to agree
// with the server's; a server clock behind by more than the granularity
// delays a message by one listing period at most.
struct QueueWatch {
    // A time in whole seconds may come from a disk that keeps 2 s (FAT);
    // one with a fraction comes from a finer one, whose times move on with
    // the system's clock tick (10 ms at most).
    static constexpr qint64 kCoarseGranularityMs = 2000;
    static constexpr qint64 kFineGranularityMs = 20;
    static qint64 granularityMs(qint64 dirModifiedNs)
    {
        return dirModifiedNs % 1000000000 == 0 ? kCoarseGranularityMs : kFineGranularityMs;
    }
    static constexpr qint64 kListEveryMs = 60000;

    bool listed = false;
    QString queue, user;        // what was listed, and for whom
    qint64 dirModifiedNs = 0;   // the queue directory's time seen just before
    qint64 listedAtMs = 0;      // the workstation's clock then
    QStringList names;          // the user's info files found
    bool urgent = false;        // one of them was urgent
    PresenceStamp stamp;        // the last presence stamp, kept across listings
};

// The poll of the timer (forced false) and of the "&Inbox" command (forced
// true). It never deletes or moves queue files. With a watch, the queue is
// listed only when its time says it may have changed (always when forced);
// otherwise the answer is the last listing's.
PollResult CheckForMsgs(Workstation &ws, bool forced, QueueWatch &watch);
// The same, listing the queue every time.
PollResult CheckForMsgs(Workstation &ws, bool forced);

} // namespace nv
