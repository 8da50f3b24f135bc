#pragma once
// A fixed record described once: a table of its fields in file order, every
// byte accounted for (padding too), which one encoder and one decoder walk.
// Every offset of a layout is stated in its table and nowhere else.
#include "store/short_string.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <string_view>

namespace nv {

enum class FieldKind {
    ShortString, // string[size - 1]: a length byte, then the characters
    Int32,       // little-endian, aligned to 4
    Padding,     // written as zero, never read
};

template <class Rec>
struct Field {
    std::string_view name;
    int offset = 0;
    int size = 0; // bytes in the record, a string's length byte included
    FieldKind kind = FieldKind::Padding;
    QString Rec::*text = nullptr;
    qint32 Rec::*number = nullptr;
    const char *fixed = nullptr; // written in place of the member: a layout's own tag

    constexpr int width() const { return size - 1; }

    static constexpr Field str(std::string_view name, int offset, int size, QString Rec::*member,
                               const char *fixed = nullptr)
    {
        return Field{name, offset, size, FieldKind::ShortString, member, nullptr, fixed};
    }
    static constexpr Field int32(std::string_view name, int offset, int size, qint32 Rec::*member)
    {
        return Field{name, offset, size, FieldKind::Int32, nullptr, member, nullptr};
    }
    static constexpr Field padding(int offset, int size)
    {
        return Field{"padding", offset, size, FieldKind::Padding, nullptr, nullptr, nullptr};
    }
};

template <class Rec, std::size_t N>
struct RecordLayout {
    int size = 0;
    std::array<Field<Rec>, N> fields{};
};

template <class Rec, std::size_t N>
constexpr RecordLayout<Rec, N> makeLayout(int size, const Field<Rec> (&fields)[N])
{
    RecordLayout<Rec, N> l;
    l.size = size;
    for (std::size_t i = 0; i < N; ++i)
        l.fields[i] = fields[i];
    return l;
}

// -1 when the fields follow each other without gap or overlap, each of a
// size its kind can have, and end exactly at the record size; otherwise the
// index of the first field that does not (N: the fields end elsewhere).
template <class Rec, std::size_t N>
constexpr int firstMisplacedField(const RecordLayout<Rec, N> &l)
{
    int at = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const Field<Rec> &f = l.fields[i];
        bool ok = f.offset == at && f.size > 0;
        switch (f.kind) {
        case FieldKind::ShortString:
            ok = ok && f.text && !f.number && f.size >= 2 && f.size <= 256;
            break;
        case FieldKind::Int32:
            ok = ok && f.number && !f.text && !f.fixed && f.size == 4 && f.offset % 4 == 0;
            break;
        case FieldKind::Padding:
            ok = ok && !f.text && !f.number && !f.fixed;
            break;
        }
        if (!ok)
            return int(i);
        at += f.size;
    }
    return at == l.size ? -1 : int(N);
}

void fieldNotInLayout(); // not constexpr: looking up a field a layout lacks does not compile

template <class Rec, std::size_t N>
consteval Field<Rec> fieldOf(const RecordLayout<Rec, N> &l, QString Rec::*member)
{
    for (const Field<Rec> &f : l.fields)
        if (f.text == member)
            return f;
    fieldNotInLayout();
    return {};
}

template <class Rec, std::size_t N>
consteval Field<Rec> fieldOf(const RecordLayout<Rec, N> &l, qint32 Rec::*member)
{
    for (const Field<Rec> &f : l.fields)
        if (f.number == member)
            return f;
    fieldNotInLayout();
    return {};
}

// Exactly l.size bytes: every value cut to its field, spare string bytes
// and padding zero.
template <class Rec, std::size_t N>
QByteArray encodeRecord(const RecordLayout<Rec, N> &l, const Rec &rec)
{
    QByteArray b(l.size, '\0');
    for (const Field<Rec> &f : l.fields) {
        switch (f.kind) {
        case FieldKind::ShortString:
            writeShortString(b, f.offset, f.width(), f.fixed ? QString::fromLatin1(f.fixed) : rec.*f.text);
            break;
        case FieldKind::Int32:
            writeInt32LE(b, f.offset, rec.*f.number);
            break;
        case FieldKind::Padding:
            break;
        }
    }
    return b;
}

// p must hold l.size bytes. Length bytes above a field's width count as the
// width; spare bytes and padding are ignored. Each text other than the
// layout's own tag is read by text(field index, field, p), which gives what
// readShortString gives (decodeRecord below: readShortString itself).
template <class Rec, std::size_t N, class Text>
Rec decodeRecordWith(const RecordLayout<Rec, N> &l, const char *p, Text &&text)
{
    Rec r;
    for (std::size_t i = 0; i < N; ++i) {
        const Field<Rec> &f = l.fields[i];
        switch (f.kind) {
        case FieldKind::ShortString:
            // The layout's own tag, as a record nearly always holds it, keeps
            // the member's default (one string shared by every record).
            if (f.fixed && shortStringIs(p, f.offset, f.width(), f.fixed) && r.*f.text == QLatin1String(f.fixed))
                break;
            r.*f.text = text(i, f, p);
            break;
        case FieldKind::Int32:
            r.*f.number = readInt32LE(p, l.size, f.offset);
            break;
        case FieldKind::Padding:
            break;
        }
    }
    return r;
}

template <class Rec, std::size_t N>
Rec decodeRecord(const RecordLayout<Rec, N> &l, const char *p)
{
    return decodeRecordWith(l, p, [&l](std::size_t, const Field<Rec> &f, const char *rec) {
        return readShortString(rec, l.size, f.offset, f.width());
    });
}

// The record as a write and a read give it back.
template <class Rec, std::size_t N>
Rec fitRecord(const RecordLayout<Rec, N> &l, const Rec &rec)
{
    Rec r = rec;
    for (const Field<Rec> &f : l.fields) {
        if (f.kind == FieldKind::ShortString)
            r.*f.text = f.fixed ? QString::fromLatin1(f.fixed) : fitShortString(r.*f.text, f.width());
    }
    return r;
}

// No string field of the record at p has a length byte above its width.
template <class Rec, std::size_t N>
bool lengthBytesFit(const RecordLayout<Rec, N> &l, const char *p)
{
    for (const Field<Rec> &f : l.fields) {
        if (f.kind == FieldKind::ShortString && static_cast<unsigned char>(p[f.offset]) > f.width())
            return false;
    }
    return true;
}

} // namespace nv
