#pragma once

#include <QString>

#include <vector>

namespace jss {

namespace jet {
class Database;
}

// One node of the bill library tree: its caption and its key text.
struct QDLibraryRow
{
    QString caption;
    QString key;
};

struct QDLibraryBranch
{
    QDLibraryRow row;
    std::vector<QDLibraryBranch> children;
};

// The two editions, "08清单" and "13清单", each with its specialities, chapters and sections.
// Database errors raise jss::Error.
std::vector<QDLibraryBranch> readQDLibraryTree(jet::Database &library);
// Sections shown under a node without children (a speciality without chapters takes the
// sections whose chapter code is its own code), of that node's edition only.
std::vector<QDLibraryRow> readSectorRows(jet::Database &library, const QString &edition, const QString &key);
// Bill items of one section or chapter code in an edition.
std::vector<QDLibraryRow> readQDRows(jet::Database &library, const QString &edition, const QString &key);
// The edition value ("2008") of a root caption ("08清单").
QString QDLBOfRootCaption(const QString &rootCaption);

} // namespace jss
