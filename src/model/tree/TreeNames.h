#pragma once

#include <QString>

// Element and attribute names of the project tree. Every element shares these
// instances, so a tree of hundreds of thousands of items stores no name text of its own.
namespace jss::names {

inline const QString jsswj = QStringLiteral("jsswj");
inline const QString dxgc = QStringLiteral("dxgc");
inline const QString gcgklist = QStringLiteral("gcgklist");
inline const QString gcgk = QStringLiteral("gcgk");
inline const QString dwgclist = QStringLiteral("dwgclist");
inline const QString dwgc = QStringLiteral("dwgc");
inline const QString fblist = QStringLiteral("fblist");
inline const QString fb = QStringLiteral("fb");
inline const QString qdlist = QStringLiteral("qdlist");
inline const QString qd = QStringLiteral("qd");
inline const QString delist = QStringLiteral("delist");
inline const QString de = QStringLiteral("de");
inline const QString gslist = QStringLiteral("gslist");
inline const QString gs = QStringLiteral("gs");

} // namespace jss::names

namespace jss::attr {

inline const QString gcmc = QStringLiteral("gcmc");
inline const QString bh = QStringLiteral("bh");
inline const QString ver = QStringLiteral("Ver");
inline const QString code = QStringLiteral("code");
inline const QString createDate = QStringLiteral("CreateDate");
inline const QString lastUseDate = QStringLiteral("LastUseDate");
inline const QString mc = QStringLiteral("mc");
inline const QString nr = QStringLiteral("nr");
inline const QString bl = QStringLiteral("bl");
inline const QString dw = QStringLiteral("dw");
inline const QString sl = QStringLiteral("sl");
inline const QString gs = QStringLiteral("gs");
inline const QString bz = QStringLiteral("bz");
inline const QString bw = QStringLiteral("bw");
inline const QString err = QStringLiteral("err");
inline const QString copy = QStringLiteral("copy");
inline const QString isexpd = QStringLiteral("isexpd");
inline const QString lx = QStringLiteral("lx");
inline const QString dek = QStringLiteral("dek");
inline const QString demcbz = QStringLiteral("demcbz");
// A quota item's typed quantity (real units). Kept apart from its legacy "gs", which older
// files may carry with other content and which is written back unchanged.
inline const QString srsl = QStringLiteral("srsl");

} // namespace jss::attr

namespace jss::names {

// Makes the names above the ones a reader gives the elements and attributes it reads
// (xml::StringPool::adopt), so the model finds them by their address. Names an element or
// attribute shares keep the element's instance. Runs once; cheap to call again.
void adoptForReading();

} // namespace jss::names
