#include "reading/msg_report.h"

#include "platform/files.h"
#include "platform/ui.h"
#include "reading/read_msg.h"
#include "reading/reading_texts.h"
#include "store/msg_info_rec.h"

#include <cerrno>

namespace nv {

MsgReport BuildMsgReport(Files &files, Ui &ui, const ReadMsgContent &shown)
{
    MsgReport r;
    r.toName = shown.ToList;
    r.fromName = shown.SentFrom;
    r.recdDate = shown.SentOn;
    if (shown.MsgTextPath.isEmpty())
        return r;
    // The text file lies on the share: read it once, without following a
    // link or waiting on a special file, as far as the window shows it.
    // Gone since it was shown is quiet.
    FileError err;
    const auto bytes = files.readHead(shown.MsgTextPath, kMaxMsgTextBytes, nullptr, &err);
    if (bytes)
        r.body = read_msg::splitTextLines(*bytes);
    else if (err.code != ENOENT)
        ui.error(reading_texts::PrintOpenText1 + shown.MsgTextPath + reading_texts::PathEnd);
    return r;
}

} // namespace nv
