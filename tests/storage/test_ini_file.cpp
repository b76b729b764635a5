/*
 * Tests TIniFile by parsing text, reading typed values with defaults, writing and saving, and
 * turning the content back into text. Sections and keys match without regard to case, and a value
 * is everything after the first "=", trimmed. A repeated section continues the first one, and for
 * a repeated key the first one wins. ToText keeps comments, blank lines and order, writes "\n"
 * line ends and drops a byte-order mark. WriteString refuses any section or key that could not be
 * read back from the file.
 */
#include "storage/IniFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

namespace kv {
namespace {

TEST(IniFile, SectionsAndKeysIgnoreCaseAndValuesSplitAtTheFirstEquals)
{
    // An empty file name gives an object that only holds what Parse gives it.
    TIniFile ini{QString()};
    ini.Parse(QStringLiteral("; comment\n[Database]\nServer = 10.0.0.5 \nParameter=a=1;b=2\n"
                             "Password=\"x;y\"\\n\n[database]\nPort=3051\nserver=ignored\n"));
    EXPECT_EQ(ini.ReadString("DATABASE", "server", "-"), "10.0.0.5");
    EXPECT_EQ(ini.ReadString("Database", "Parameter", "-"), "a=1;b=2");
    // The expected string holds a literal backslash and "n", not a line break.
    EXPECT_EQ(ini.ReadString("Database", "Password", "-"), "\"x;y\"\\n"); // no quoting or escapes
    EXPECT_EQ(ini.ReadInteger("Database", "Port", 0), 3051);              // a repeated section continues
    EXPECT_EQ(ini.ReadString("Database", "Missing", "dflt"), "dflt");
    // The repeated section is listed once, under its first spelling.
    EXPECT_EQ(ini.Sections(), QStringList{"Database"});
}

TEST(IniFile, NumbersAndBooleansFallBackToTheDefault)
{
    TIniFile ini{QString()};
    ini.Parse(QStringLiteral("[A]\nn=42\nhex=$1F\nbad=4x\nb1=1\nb0=0\nbyes=yes\n"));
    EXPECT_EQ(ini.ReadInteger("A", "n", -1), 42);
    // A "$" prefix reads as hexadecimal, so "$1F" gives 31.
    EXPECT_EQ(ini.ReadInteger("A", "hex", -1), 31);
    EXPECT_EQ(ini.ReadInteger("A", "bad", -1), -1);
    EXPECT_TRUE(ini.ReadBool("A", "b1", false));
    EXPECT_FALSE(ini.ReadBool("A", "b0", true));
    // "yes" is neither 1 nor 0, so both reads return their default.
    EXPECT_TRUE(ini.ReadBool("A", "byes", true));
    EXPECT_FALSE(ini.ReadBool("A", "byes", false));
}

TEST(IniFile, SaveKeepsCommentsAndOrderAndAppliesThePermissions)
{
    QTemporaryDir dir;
    // The "sub" directory does not exist yet; Save is expected to succeed anyway.
    const QString name = dir.path() + "/sub/db.ini";
    {
        TIniFile ini(name);
        ini.Parse(QStringLiteral("[App]\n; the PC\nPCName=Anlage\n\n[Ini]\nEnabled=1\n"));
        // "app" finds the existing App section, so the key is added after PCName and before the
        // blank line. The new section "New" goes at the end, and the line break in its value is
        // written as a space.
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

// Every (section, key) -> value a reader sees, in file order.
QStringList Seen(const TIniFile& ini)
{
    QStringList seen;
    for (const QString& section : ini.Sections())
        for (const auto& [key, value] : ini.Entries(section))
            seen.append(section + "/" + key + "=" + value);
    // Lines before any section and lines under "[]" are read through the section "", which
    // Sections() does not return; these three keys cover every case.
    for (const char* key : {"Password", "x", "k"}) // keys of the lines before any section and of "[]"
        if (ini.ValueExists("", key))
            seen.append(QStringLiteral("/%1=%2").arg(key, ini.ReadString("", key, "")));
    return seen;
}

TEST(IniFile, ReadingAndWritingBackNeverMovesMergesOrDropsAnEntry)
{
    struct Case {
        const char* Name;
        const char* Text;
        const char* Written; // what is written back; nullptr: the text itself
    } cases[] = {
        {"empty header", "[Database]\nPassword=a\n[]\nPassword=b\n", nullptr},
        {"section twice", "[A]\nx=1\n[B]\ny=2\n[a]\nx=3\nz=4\n", nullptr},
        {"key twice", "[A]\nx=1\nX = 2\n", nullptr},
        {"spacing and comments", "; top\n  [A] ; note\n  Key =  v a l  \n# c\n\n", nullptr},
        {"CR LF", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n", "[A]\nx=1\n[B]\ny=2\n"},
        {"CR only", "[A]\rx=1\r[B]\ry=2\r", "[A]\nx=1\n[B]\ny=2\n"},
        {"CR inside a value", "[A]\nx=a\rb\n", nullptr},
        {"byte-order mark", "\xef\xbb\xbf[A]\nx=1\n", "[A]\nx=1\n"},
        {"no line end at the end", "[A]\nx=1", "[A]\nx=1\n"},
    };
    // Each case is parsed, written, parsed again and written again. Both parses must show the same
    // entries, and the second text must match the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TIniFile first{QString()};
        first.Parse(QString::fromUtf8(c.Text));
        const QString written = first.ToText();
        EXPECT_EQ(written.toStdString(), c.Written ? c.Written : c.Text);
        TIniFile second{QString()};
        second.Parse(written);
        EXPECT_EQ(Seen(second), Seen(first));
        EXPECT_EQ(second.ToText(), written); // and the second time the same
    }

    TIniFile ini{QString()};
    ini.Parse("[Database]\nPassword=a\n[]\nPassword=b\n");
    EXPECT_EQ(ini.ReadString("Database", "Password", ""), "a");
    EXPECT_EQ(ini.ReadString("", "Password", ""), "b");
    // Parse replaces the previous content; with CR-only line ends, "y" is still found under B.
    ini.Parse("[A]\rx=1\r[B]\ry=2\r");
    EXPECT_EQ(ini.ReadString("B", "y", ""), "2");
    ini.Parse("[A]\nx=1\n[B]\n[a]\nx=3\nz=4\n");
    EXPECT_EQ(ini.ReadString("A", "x", ""), "1");
    EXPECT_EQ(ini.ReadString("A", "z", ""), "4"); // a repeated section continues the first
    // The key is deleted from both [A] and [a]; a lookup must not fall through to "x=3".
    ini.DeleteKey("a", "X");
    EXPECT_FALSE(ini.ValueExists("A", "x")); // gone from both, not uncovered in the second
    // Sections emptied by the delete stay in the text.
    EXPECT_EQ(ini.ToText(), "[A]\n[B]\n[a]\nz=4\n");
}

TEST(IniFile, WritingKeepsWhatCanBeReadBackAndRefusesWhatCannot)
{
    QTemporaryDir dir;
    const QString name = dir.path() + "/Tamsel.ini";
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file uses CR line ends. Round 2 reopens the file that round 1 saved, and changes
        // Faktor from 1 to 2.
        file.write("[Hardware2]\rZelnetIP=10.0.0.2\r[Edit]\rGrid=1\r");
    }
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        TIniFile ini(name);
        EXPECT_TRUE(ini.WriteString("Edit", "Faktor", QString::number(round)));
        EXPECT_TRUE(ini.WriteString("Raumlicht", "Text", "a\rb"));
        // Each pair is refused: a key with "=", a key starting with "[" or ";", a key with a line
        // break, a blank key, and a section containing "]" or a line break.
        for (const auto& [section, key] : QList<QPair<QString, QString>>{
                 {"A", "x=y"}, {"A", "[B]"}, {"A", ";x"}, {"A", "a\nb"}, {"A", " "}, {"A]", "x"}, {"A\nB", "x"}}) {
            SCOPED_TRACE(testing::Message()
                         << "section \"" << section.toStdString() << "\" key \"" << key.toStdString() << "\"");
            EXPECT_FALSE(ini.WriteString(section, key, "1"));
        }
        ASSERT_TRUE(ini.Save());
        const TIniFile again(name);
        EXPECT_EQ(again.ReadString("Hardware2", "ZelnetIP", ""), "10.0.0.2");
        EXPECT_EQ(again.ReadString("Edit", "Grid", ""), "1");
        EXPECT_EQ(again.ReadInteger("Edit", "Faktor", 0), round);
        EXPECT_EQ(again.ReadString("Raumlicht", "Text", ""), "a\rb");
        // Existing sections keep their order, and the new section comes last.
        EXPECT_EQ(again.Sections(), QStringList({"Hardware2", "Edit", "Raumlicht"}));
    }
}

} // namespace
} // namespace kv
