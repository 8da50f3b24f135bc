// The spell checker's text handling: a user dictionary file read from the
// bytes, and the same bytes as a message text cut into words, each shown in
// its sentence and replaced everywhere. Words stay inside the text, and
// replacing keeps every character around them.
#include "compose/spell_checker.h"

#include <cstdint>
#include <cstdlib>

#define NV_FUZZ_CHECK(cond)                                                                                            \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            std::abort();                                                                                              \
    } while (0)

using namespace nv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &w : parseUserDictionary(bytes))
        NV_FUZZ_CHECK(!w.isEmpty() && w == w.trimmed() && !w.contains(QLatin1Char('\n')));

    const QString text = QString::fromUtf8(bytes);
    const QList<SpellWord> words = tokenize(text);
    qsizetype last = 0;
    for (const SpellWord &w : words) {
        NV_FUZZ_CHECK(w.pos >= last && w.len > 0 && w.end() <= text.size());
        NV_FUZZ_CHECK(text.mid(w.pos, w.len) == w.text);
        NV_FUZZ_CHECK(nextWord(text, w.pos + w.len / 2) == w);
        last = w.end();
        ignoreRule(w.text);

        const SpellLine line = sentenceAround(text, w);
        NV_FUZZ_CHECK(line.text.mid(line.wordPos, line.wordLen) == w.text);

        const SpellReplaced r = replaceAll(text, w, QStringLiteral("<>"));
        NV_FUZZ_CHECK(!r.edits.isEmpty() && r.edits.first().pos == w.pos);
        NV_FUZZ_CHECK(r.text.size() == text.size() + r.edits.size() * (2 - w.len));
        NV_FUZZ_CHECK(r.text.left(w.pos) == text.left(w.pos));
        NV_FUZZ_CHECK(r.resumeAt == w.pos + 2);
    }
    return 0;
}
