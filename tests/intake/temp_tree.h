#pragma once
// Real folder trees in a temporary folder, for the intake tests.

#include "qt_printing.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace morvane::testing {

class TempTree {
public:
    TempTree() { EXPECT_TRUE(dir_.isValid()); }

    // Absolute path of `relative` inside the tree ("" gives the tree's root).
    QString path(const QString& relative = {}) const
    {
        return relative.isEmpty() ? dir_.path() : dir_.path() + u'/' + relative;
    }

    QString folder(const QString& relative) const
    {
        EXPECT_TRUE(QDir().mkpath(path(relative))) << relative.toStdString();
        return path(relative);
    }

    QString file(const QString& relative, const QByteArray& content = "<p>x</p>") const
    {
        QFile out(path(relative));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << relative.toStdString();
        out.write(content);
        return path(relative);
    }

    QString link(const QString& relative, const QString& target) const
    {
        EXPECT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path(relative)).constData()), 0);
        return path(relative);
    }

private:
    QTemporaryDir dir_;
};

// Permissions do not stop root; tests that rely on them skip for root.
inline bool permissionsApply()
{
    return ::geteuid() != 0;
}

}  // namespace morvane::testing
