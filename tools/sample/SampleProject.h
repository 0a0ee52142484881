/*
 * Builds a sample project in the given document: it clears the document, writes the header, and
 * appends one project node. It then fills two unit projects with divisions, bills, quota items and
 * lines, and calculates the whole tree. The returned pointer is into the document's tree.
 */
#pragma once

// A small project with Chinese names, as an estimator would have it: for tests and for the
// screenshots of the windows. Development-time only; the program never builds one.

#include "model/file/TQNNativeXML.h"
#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace jss::sample {

// A unit project's name paired with its division names.
struct UnitShape
{
    QString name;
    QStringList divisions;
};

// Two unit projects with divisions, each division two bills with a quota item of three lines.
inline TDXGCItem *BuildSampleProject(TQNNativeXML &doc, const QString &name = QStringLiteral("综合办公楼"),
    const QString &number = QStringLiteral("0001"), const QString &storedPassword = QString())
{
    // Clearing first means a document that is built again holds only the new project.
    doc.clear();
    doc.setEncoding(QStringLiteral("gb2312"));
    doc.setLayout(xml::XmlLayout::Readable);
    xml::XmlNode *root = doc.root();
    root->setName(QStringLiteral("jsswj"));
    TGCInfoView header(root);
    header.SetGCMC(name);
    header.SetGCBH(number);
    header.SetVer(GCFileVer);
    header.SetPassWord(storedPassword);
    // The creation and last-use dates are fixed, so the output does not depend on the clock.
    header.SetCreateDate(QDateTime(QDate(2024, 5, 6), QTime(9, 30)));
    header.SetLastUseDate(QDateTime(QDate(2024, 5, 6), QTime(9, 30)));
    std::unique_ptr<TQNXmlNode> node = CreateNodeByName(QStringLiteral("dxgc"), &doc);
    // The pointer is taken before ownership moves into the root.
    auto *project = static_cast<TDXGCItem *>(node.get());
    root->appendChild(std::move(node));

    const UnitShape units[] = {
        { QStringLiteral("土建工程"),
            { QStringLiteral("土石方工程"), QStringLiteral("砌筑工程"),
                QStringLiteral("混凝土及钢筋混凝土工程") } },
        { QStringLiteral("装饰装修工程"), { QStringLiteral("楼地面工程"), QStringLiteral("墙柱面工程") } },
    };
    // The rows are bill code, name and unit, used in a cycle.
    const char *bills[][3] = { { "010101001001", "平整场地", "m2" }, { "010401001001", "砖基础", "m3" },
        { "010501001001", "垫层", "m3" }, { "011101001001", "水泥砂浆楼地面", "m2" } };
    // b counts bills across all divisions: 5 divisions × 2 gives b = 0..9, rows bills[b % 4], and
    // quotas 1-1 to 1-10.
    int b = 0;
    for (const UnitShape &u : units) {
        TDWGCItem *unit = project->DWGCList()->Add();
        unit->SetMC(u.name);
        for (const QString &d : u.divisions) {
            TFBItem *division = unit->GetFBList()->Add();
            division->SetMC(d);
            for (int q = 0; q < 2; ++q, ++b) {
                const auto *bill = bills[b % 4];
                TQDItem *qd = division->GetQDList()->Add();
                qd->SetBH(QString::fromLatin1(bill[0]));
                qd->SetMC(QString::fromUtf8(bill[1]));
                qd->SetDW(QString::fromLatin1(bill[2]));
                TDEItem *de = qd->GetDEList()->Add();
                de->SetBH(QStringLiteral("1-%1").arg(b + 1));
                de->SetMC(QString::fromUtf8(bill[1]) + QStringLiteral("（定额）"));
                de->SetDW(QString::fromLatin1(bill[2]));
                for (int g = 0; g < 3; ++g) {
                    TGSItem *gs = de->GetGSList()->Add();
                    // For b = 0, g = 0 this gives "12×3.6", and for b = 9, g = 2 it gives
                    // "14×12.6".
                    gs->SetMC(QStringLiteral("%1×%2").arg(12 + g).arg(3.6 + b, 0, 'f', 1));
                    gs->SetBZ(QStringLiteral("%1轴～%2轴").arg(g + 1).arg(g + 2));
                }
            }
        }
    }
    // The calculation runs once, after the whole tree is filled.
    project->CalculateAll();
    return project;
}

} // namespace jss::sample
