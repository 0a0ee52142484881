/*
 * Test helpers that build a project tree in memory. ProjectFixture owns a TGCInfo root holding one
 * TDXGCItem. Each free function adds one child through its parent's list Add(), sets its text
 * attributes, and returns it for further nesting. Empty optional arguments are skipped, so the
 * item keeps what Add() gave it.
 */
#pragma once

#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGCGKItem.h"
#include "model/tree/TGCInfo.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"

#include <memory>

namespace jss::test {

// A project built in memory: jsswj > dxgc, grown with the helpers below.
struct ProjectFixture
{
    // root owns the whole tree; dx and every pointer the helpers return stay valid only while root
    // lives.
    std::unique_ptr<TGCInfo> root = std::make_unique<TGCInfo>();
    TDXGCItem *dx = nullptr;

    ProjectFixture()
    {
        auto item = std::make_unique<TDXGCItem>();
        // The pointer is taken before the move, since item is empty once moved into root.
        dx = item.get();
        root->appendChild(std::move(item));
    }
};

inline TDWGCItem *addUnit(TDXGCItem *dx, const QString &mc = QStringLiteral("单位工程"))
{
    TDWGCItem *dw = dx->DWGCList()->Add();
    dw->SetMC(mc);
    return dw;
}

inline TFBItem *addDivision(TDWGCItem *dw, const QString &mc = QStringLiteral("分部1"))
{
    TFBItem *fb = dw->GetFBList()->Add();
    fb->SetMC(mc);
    return fb;
}

inline TQDItem *addBill(
    TFBItem *fb, const QString &gs, const QString &bw = {}, const QString &dw = {}, const QString &bh = {})
{
    TQDItem *qd = fb->GetQDList()->Add();
    if (!bh.isEmpty())
        qd->SetBH(bh);
    // The formula is set even when empty, unlike the optional attributes around it.
    qd->SetGS(gs);
    if (!dw.isEmpty())
        qd->SetDW(dw);
    if (!bw.isEmpty())
        qd->SetBW(bw);
    return qd;
}

inline TDEItem *addQuota(
    TQDItem *qd, const QString &bh = QStringLiteral("1-1"), const QString &dw = {}, const QString &bw = {})
{
    TDEItem *de = qd->GetDEList()->Add();
    de->SetBH(bh);
    if (!dw.isEmpty())
        de->SetDW(dw);
    if (!bw.isEmpty())
        de->SetBW(bw);
    return de;
}

inline TGSItem *addLine(TDEItem *de, const QString &mc, const QString &bw = {})
{
    TGSItem *gs = de->GetGSList()->Add();
    gs->SetMC(mc);
    if (!bw.isEmpty())
        gs->SetBW(bw);
    return gs;
}

} // namespace jss::test
