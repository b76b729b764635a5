#include "storage/IniFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>
#include <QTemporaryDir>

namespace kv {
namespace {

TEST(IniFile, SectionsAndKeysIgnoreCaseAndValuesSplitAtTheFirstEquals)
{
    TIniFile ini{QString()};
    ini.Parse(QStringLiteral("; comment\n[Database]\nServer = 10.0.0.5 \nParameter=a=1;b=2\n"
                             "Password=\"x;y\"\\n\n[database]\nPort=3051\nserver=ignored\n"));
    EXPECT_EQ(ini.ReadString("DATABASE", "server", "-"), "10.0.0.5");
    EXPECT_EQ(ini.ReadString("Database", "Parameter", "-"), "a=1;b=2");
    EXPECT_EQ(ini.ReadString("Database", "Password", "-"), "\"x;y\"\\n"); // no quoting or escapes
    EXPECT_EQ(ini.ReadInteger("Database", "Port", 0), 3051);                // a repeated section continues
    EXPECT_EQ(ini.ReadString("Database", "Missing", "dflt"), "dflt");
    EXPECT_EQ(ini.Sections(), QStringList{"Database"});
}

TEST(IniFile, NumbersAndBooleansFallBackToTheDefault)
{
    TIniFile ini{QString()};
    ini.Parse(QStringLiteral("[A]\nn=42\nhex=$1F\nbad=4x\nb1=1\nb0=0\nbyes=yes\n"));
    EXPECT_EQ(ini.ReadInteger("A", "n", -1), 42);
    EXPECT_EQ(ini.ReadInteger("A", "hex", -1), 31);
    EXPECT_EQ(ini.ReadInteger("A", "bad", -1), -1);
    EXPECT_TRUE(ini.ReadBool("A", "b1", false));
    EXPECT_FALSE(ini.ReadBool("A", "b0", true));
    EXPECT_TRUE(ini.ReadBool("A", "byes", true));
    EXPECT_FALSE(ini.ReadBool("A", "byes", false));
}

TEST(IniFile, SaveKeepsCommentsAndOrderAndAppliesThePermissions)
{
    QTemporaryDir dir;
    const QString name = dir.path() + "/sub/db.ini";
    {
        TIniFile ini(name);
        ini.Parse(QStringLiteral("[App]\n; the PC\nPCName=Anlage\n\n[Ini]\nEnabled=1\n"));
        ini.WriteString("app", "AppName", "KV");
        ini.WriteString("New", "Key", "line\nbreak");
        ASSERT_TRUE(ini.Save(nullptr, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    EXPECT_EQ(std::filesystem::status(name.toStdString()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    TIniFile again(name);
    EXPECT_EQ(again.ToText(),
              "[App]\n; the PC\nPCName=Anlage\nAppName=KV\n\n[Ini]\nEnabled=1\n[New]\nKey=line break\n");
    again.DeleteKey("APP", "pcname");
    EXPECT_FALSE(again.ValueExists("App", "PCName"));
}

} // namespace
} // namespace kv
