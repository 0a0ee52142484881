#include "model/formula/NormalizeFormula.h"
#include "platform/text/Gbk.h"

#include <cstdint>
#include <cstdlib>

// The first two bytes, when present, pick bracket characters from a small set (ASCII, letters,
// Chinese, full-width); the rest is the formula as GB18030 bytes, the form it has in a project file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const char16_t choices[] = u"{}[]()<>aB|#【】〔〕｛｝［］";
    constexpr std::size_t choiceCount = sizeof choices / sizeof choices[0] - 1;
    jss::FormulaBrackets brackets;
    if (size >= 2 && data[0] == 0xFF) {
        brackets.calcOpen = QChar(choices[data[1] % choiceCount]);
        brackets.calcClose = QChar(choices[(data[1] / 3) % choiceCount]);
        brackets.noteOpen = QChar(choices[(data[1] / 5) % choiceCount]);
        brackets.noteClose = QChar(choices[(data[1] / 7) % choiceCount]);
        data += 2;
        size -= 2;
    }
    const QString formula = jss::text::fromGbk(QByteArrayView(data, qsizetype(size)));
    const QString normal = jss::NormalizeFormula(formula, brackets);

    // Only ASCII reaches the evaluator, apart from a stray closing note bracket kept to be flagged;
    // blanks and line breaks never do.
    for (QChar c : normal) {
        if (c == u' ' || c == u'\r' || c == u'\n')
            std::abort();
        if (c.unicode() >= 0x80 && c != brackets.noteClose)
            std::abort();
    }
    return 0;
}
