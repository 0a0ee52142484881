// The template reader on arbitrary bytes: a template that reads must write and read back the
// same, and lay out without fault over a small data set.
#include "platform/jet/DataSource.h"
#include "report/core/PrepareReport.h"
#include "report/core/ReportTemplate.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

class Rows : public jss::jet::DataSource
{
public:
    int rowCount() const override { return 30; }
    int fieldCount() const override { return 3; }
    QString fieldName(int f) const override
    {
        static const QString names[]
            = { QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("类型") };
        return names[f];
    }
    QVariant value(int r, int f) const override
    {
        if (f == 0)
            return QString(r % 7 * 9, QChar(0x571F));
        return f == 1 ? QVariant(r * 1.25) : QVariant(r % 5 + 1);
    }
    int currentRow() const override { return 0; }
    void setCurrentRow(int) override { }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const jss::Expected<jss::report::ReportTemplate> tpl = jss::report::readTemplate(bytes);
    if (!tpl)
        return 0;
    const QByteArray written = jss::report::writeTemplate(*tpl);
    const jss::Expected<jss::report::ReportTemplate> back = jss::report::readTemplate(written);
    if (!back || jss::report::writeTemplate(*back) != written)
        std::abort();
    Rows rows;
    jss::report::PrepareOptions options;
    options.dataSet = [&rows](const QString &) { return &rows; };
    int calls = 0;
    // A page of bands a millimetre high holds a few hundred of them; stop long layouts early.
    options.progress = [&calls](int, int) { return ++calls < 4; };
    (void)jss::report::prepareReport(*tpl, options);
    return 0;
}
