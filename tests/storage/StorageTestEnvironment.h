#pragma once
// Every storage test runs in its own temporary folders: the common data folder, the settings
// folder and the per-user data folder all point into a fresh QTemporaryDir, so the databases and
// ini files of one test never meet those of another (or the user's own).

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

} // namespace kv::test
