#pragma once

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <cstdio>

// A test that leaves another working directory behind (perhaps a deleted one)
// breaks the tests after it in the same process: such a test fails here, and
// the folder it started in is restored. Header-only, for every test program's
// entry point.
class WorkingDirectoryWatch : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { m_start = QDir::currentPath(); }
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        if (QDir::currentPath() == m_start)
            return;
        std::fprintf(stderr, "%s.%s changed the working directory to %s and left it\n", info.test_suite_name(),
                     info.name(), qPrintable(QDir::currentPath()));
        QDir::setCurrent(m_start);
        m_failed = true;
    }

public:
    bool failed() const { return m_failed; }

private:
    QString m_start;
    bool m_failed = false;
};
