#pragma once

#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include "model/tree/TDXGCItem.h"
#include "model/tree/TypedAttributes.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/ui/AppFonts.h"
#include "services/config/TSysConfig.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace jss::test {

// A throw-away program folder with its own settings file and scripted dialogs; the decimals
// and formula brackets are put back afterwards.
class DialogsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ui::setUpFonts();
        fs::setProgramFolder(m_dir.path());
    }

    void TearDown() override
    {
        m_config.reset();
        SetQuantityDecimal(3);
        TDXGCItem::SetFormulaBrackets(FormulaBrackets {});
        fs::setProgramFolder(QString());
    }

    QString path(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

    // Settings written as "key=value" lines under their sections, in GBK, then read.
    TSysConfig &config(const QString &text = QString())
    {
        if (!text.isEmpty()) {
            EXPECT_TRUE(writeAll(path(QStringLiteral("系统设置.ini")), gbk(text)));
        }
        m_config = std::make_unique<TSysConfig>(path(QStringLiteral("系统设置.ini")));
        return *m_config;
    }

    ScriptedDialogs m_dialogs;
    QTemporaryDir m_dir;
    std::unique_ptr<TSysConfig> m_config;
};

} // namespace jss::test
