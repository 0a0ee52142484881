#pragma once

#include "model/tree/TGCInfo.h"

#include <QStringList>

#include <memory>

namespace jss::bench {

// Size of a generated project. The default is 10 unit projects x 20 divisions x 100 bills
// x 2 quota items x 5 calculation lines: 200,000 lines (with 50 bills it would be 100,000).
struct ProjectShape
{
    int units = 10;
    int divisions = 20;
    int bills = 100;
    int quotas = 2;
    int lines = 5;
};

// The generated project, not yet calculated: jsswj > dxgc > unit projects > ... > lines.
// Every bill has a formula, every quota item's first line a position name (see
// GeneratedPositionName), and one line in ten names the position of an earlier line.
std::unique_ptr<TGCInfo> GenerateProject(const ProjectShape &shape = {});

// The formulas the project evaluates, in document order: each bill's formula followed by
// its lines' formulas.
QStringList GenerateProjectFormulas(const ProjectShape &shape = {});

// Position name number k (0 <= k < GeneratedPositionCount) and how many there are.
QString GeneratedPositionName(int k);
int GeneratedPositionCount(const ProjectShape &shape = {});

} // namespace jss::bench
