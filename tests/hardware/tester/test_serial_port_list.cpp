// The serial port list of the options dialogs, and whether a port can be opened exclusively.

#include "hardware/tester/SerialPortList.h"

#include "support/PseudoTerminal.h"
#include "support/QtApp.h"

#include <QSerialPort>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// An English translation of the one text the list has.
class EnglishTexts : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation, int) const override
    {
        // Only this one context, text and disambiguation are translated.
        if (QByteArray(context) == "SerialPortList" && QByteArray(sourceText) == "<Kein>" &&
            QByteArray(disambiguation) == "KeinCom")
            return QStringLiteral("<none>");
        // In Qt an empty result means no translation here, so the source text is used.
        return {};
    }
    // Without a loaded file, QTranslator reports itself empty; this override makes the translator
    // count as holding translations.
    bool isEmpty() const override { return false; }
};

} // namespace

TEST(SerialPortList, NoPortFirstThenThePortsInNaturalOrder)
{
    test::QtApp();
    struct Case {
        std::vector<std::string> ports;
        QStringList expected;
    };
    // The no-port entry always comes first. Empty names are left out, and an empty list still
    // gives that one entry.
    const std::vector<Case> cases = {
        {{"/dev/ttyS10", "/dev/ttyS2", "/dev/ttyUSB0", "/dev/ttyS3", "/dev/ttyACM1"},
         {"<Kein>", "/dev/ttyACM1", "/dev/ttyS2", "/dev/ttyS3", "/dev/ttyS10", "/dev/ttyUSB0"}},
        {{"/dev/ttyUSB1", "", "/dev/ttyUSB0"}, {"<Kein>", "/dev/ttyUSB0", "/dev/ttyUSB1"}},
        {{}, {"<Kein>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.join(' ').toStdString());
        EXPECT_EQ(InterDevEntries(c.ports), c.expected);
    }

    // The first entry follows the language.
    EnglishTexts english;
    ASSERT_TRUE(QCoreApplication::installTranslator(&english));
    // With the translator installed, the first entry follows it.
    EXPECT_EQ(InterDevEntries({"/dev/ttyS0"}), (QStringList{"<none>", "/dev/ttyS0"}));
    QCoreApplication::removeTranslator(&english);
    // Once the translator is removed, the text is back to its source form.
    EXPECT_EQ(KeinComText(), "<Kein>");
}

TEST(SerialPortList, CanOpenComOnlyWhenThePortIsFree)
{
    test::QtApp();
    test::PseudoTerminal pty;
    ASSERT_FALSE(pty.Slave().empty());
    const QString port = QString::fromStdString(pty.Slave());
    // The check closes the port again, so asking twice gives the same answer.
    EXPECT_TRUE(CanOpenCom(port));
    EXPECT_TRUE(CanOpenCom(port)); // it was closed again
    {
        // An open QSerialPort in this scope holds the port, so the check fails until the scope
        // ends.
        QSerialPort user;
        user.setPortName(port);
        ASSERT_TRUE(user.open(QIODevice::ReadWrite));
        EXPECT_FALSE(CanOpenCom(port));
    }
    EXPECT_TRUE(CanOpenCom(port));
    EXPECT_FALSE(CanOpenCom("/dev/korvell-no-such-port"));
    // An empty name can never be opened.
    EXPECT_FALSE(CanOpenCom(QString()));
}
