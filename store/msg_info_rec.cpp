#include "store/msg_info_rec.h"

#include "store/short_string.h"

namespace nv {

QByteArray encodeMsgInfoRec(const TMsgInfoRec &rec) { return encodeRecord(kMsgInfoRecLayout, rec); }

TMsgInfoRec decodeMsgInfoRec(const char *p) { return decodeRecord(kMsgInfoRecLayout, p); }

std::optional<TMsgInfoRec> decodeMsgInfoRec(const QByteArray &bytes, qsizetype offset)
{
    if (offset < 0 || offset > bytes.size() - kMsgInfoRecSize)
        return std::nullopt;
    return decodeMsgInfoRec(bytes.constData() + offset);
}

bool isCurrentLayout(const QByteArray &fileBytes)
{
    constexpr auto tag = fieldOf(kMsgInfoRecLayout, &TMsgInfoRec::Version);
    return fileBytes.size() >= kMsgInfoRecSize
        && readShortStringBytes(fileBytes.constData(), fileBytes.size(), tag.offset, tag.width()) == kRecVersionTag;
}

bool isCurrentMsgInfoRec(const QByteArray &bytes, qsizetype offset)
{
    constexpr auto tag = fieldOf(kMsgInfoRecLayout, &TMsgInfoRec::Version);
    return offset >= 0 && offset <= bytes.size() - kMsgInfoRecSize
        && shortStringIs(bytes.constData() + offset, tag.offset, tag.width(), kRecVersionTag);
}

TMsgInfoRec fittedMsgInfoRec(const TMsgInfoRec &rec) { return fitRecord(kMsgInfoRecLayout, rec); }

} // namespace nv
