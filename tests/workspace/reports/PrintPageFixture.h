#pragma once

#include "ReportFixture.h"
#include "workspace/reports/ReportPrintPage.h"
#include "workspace/reports/ReportRunner.h"

#include <QComboBox>

namespace jss::test {

// The report fixture with a print page over its project, not yet shown.
class PrintPageFixture : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        page = std::make_unique<ReportPrintPage>();
        page->resize(900, 700);
        page->runner()->setProject(dx);
    }
    void TearDown() override
    {
        page.reset();
        ReportFixture::TearDown();
    }

    int reportId(const QString &name) const
    {
        const int i = page->cmbReport->findText(name);
        return i < 0 ? 0 : page->cmbReport->itemData(i).toInt();
    }
    QStringList shown() const { return ui::DialogService::instance().shownTexts(); }

    std::unique_ptr<ReportPrintPage> page;
};

} // namespace jss::test
