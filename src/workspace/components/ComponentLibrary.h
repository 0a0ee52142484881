#pragma once

#include "platform/base/Expected.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace jss {

namespace jet {
class Database;
}

// A parameter (gjcs) and a formula (gjgs) of a component.
struct GJParameter
{
    qint64 id = 0;
    QString csmc; // the name as written in the formulas
    QString explain;
    double value = 0;
};

struct GJFormula
{
    qint64 id = 0;
    QString gsmc; // becomes the code of a calculation line
    QString gs; // the formula in parameter names
    QString generated; // generated_gs: the values substituted, × and ÷ for * and /
    double result = 0;
};

// Reads and writes one component library (tables gj, gjcs, gjgs) through the connection it
// is given. Values enter statements only as quoted text or numbers. Engine errors raise, as
// every statement of the database layer does.
class ComponentLibrary
{
public:
    explicit ComponentLibrary(jet::Database &database);

    jet::Database &database() const { return m_db; }

    // The stored picture blob of a component (empty when it has none or there is no such row).
    QByteArray pictureBlob(qint64 gjid) const;
    // Parameters and formulas of a component by their display order.
    QList<GJParameter> parameters(qint64 gjid) const;
    QList<GJFormula> formulas(qint64 gjid) const;
    // Parameters with the longest names first, as substitution wants them.
    QList<GJParameter> parametersLongestFirst(qint64 gjid) const;

    // Stores an edited text by its column id, compared without regard to case: "Explain" and
    // "csmc" of a parameter, "gsmc" and "gs" of a formula. False (nothing stored) for any
    // other column.
    bool storeParameterText(qint64 id, const QString &columnId, const QString &text);
    bool storeFormulaText(qint64 id, const QString &columnId, const QString &text);
    void storeParameterValue(qint64 id, double value);
    void storeGenerated(qint64 formulaId, const QString &text, double result);
    void deleteParameter(qint64 id);
    void deleteFormula(qint64 id);

    // Reads the metafile's bytes as a picture, compresses them and stores them for the
    // component; a file that is no metafile is refused and nothing changes.
    Status importPicture(qint64 gjid, const QByteArray &metafileBytes);
    // Compresses every stored picture that is not compressed yet; the number compressed.
    // Running it again changes nothing.
    int compressAllPictures();

private:
    jet::Database &m_db;
};

} // namespace jss
