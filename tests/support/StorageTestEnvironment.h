#pragma once
// Every storage test runs in its own temporary folders: the common data folder, the settings
// folder and the per-user data folder all point into a fresh QTemporaryDir, so the databases and
// ini files of one test never meet those of another (or the user's own).

#include "storage/DataModule.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace kv::test {

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A path inside the test's temporary folder.
    QString Path(const QString& relative) const;
    // Writes a text file (creating its folder).
    void WriteFile(const QString& path, const QByteArray& content) const;

    std::unique_ptr<QTemporaryDir> dir_;
};

// The embedded layout database of a fresh installation in the test's folders: the database ini
// names the layout "Anlage", the settings unit has started and the data module has made the
// databases (dm_). The shift bus is switched on while the test runs.
class LayoutDatabaseTest : public StorageTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TDM> dm_;
};

} // namespace kv::test
