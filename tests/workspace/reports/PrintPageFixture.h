#pragma once

#include "ReportFixture.h"
#include "workspace/reports/ReportPrintPage.h"
#include "workspace/reports/ReportRunner.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QtTest/QTest>

#include <gtest/gtest.h>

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
    // The combo as a user works it: open the list, pick the row with the keyboard.
    void choose(const QString &report)
    {
        page->cmbReport->setFocus();
        QTest::keyClick(page->cmbReport, Qt::Key_Home);
        const int row = page->cmbReport->findText(report);
        ASSERT_GE(row, 0);
        QTest::keyClick(page->cmbReport, Qt::Key_F4);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(page->cmbReport->view(), Qt::Key_Down);
        QTest::keyClick(page->cmbReport->view(), Qt::Key_Return);
    }

    std::unique_ptr<ReportPrintPage> page;
};

} // namespace jss::test
