#include "model/formula/TMathParser.h"
#include "platform/text/Gbk.h"

#include <QByteArray>

#include <cmath>
#include <cstdlib>

// Any text parses to a verdict: a finite value, or a failure with 0, a known error code and
// a scan position inside the text.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    static jss::TMathParser parser;
    static int lookups = 0;
    parser.OnGetVar = [](jss::TMathParser *, const QString &name, long double &value, bool &found) {
        ++lookups;
        // Known names of every sort, including values at the edge of the range.
        if (name.startsWith(u'x')) {
            value = name.size();
            found = true;
        } else if (name.startsWith(u'H')) {
            value = 1E4930L;
            found = true;
        } else if (name.startsWith(u'z')) {
            value = 0;
            found = true;
        }
    };
    int events = 0;
    parser.OnParseError = [&events](jss::TMathParser *, int) { ++events; };

    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    parser.ParseString = jss::text::fromGbk(bytes);
    parser.Parse();

    const int code = parser.ErrorCode();
    const bool knownCode = code == 0 || code == 1 || (code >= 3 && code <= 7);
    const qsizetype position = parser.ScanPosition();
    if (!knownCode || position < 1 || position > parser.ParseString.size() + 1)
        std::abort();
    if (events != (code != 0 ? 1 : 0))
        std::abort();
    if (parser.ParseFailed() ? parser.ParseResult() != 0 : !std::isfinite(parser.ParseResult()))
        std::abort();
    if (parser.ParseFailed() != (code != 0 || parser.MathError()))
        std::abort();
    return 0;
}
