// The web panel's messages without a socket: commands checked field by field, the state encoded
// whole and as changes, the layout picture, the pairing code and the message rate.
#include "webpanel/WebAccess.h"
#include "webpanel/WebProtocol.h"

#include "lights/LightTypes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <set>

using namespace kv;
using namespace kv::web;

namespace {

QJsonObject Json(const QByteArray& aText)
{
    return QJsonDocument::fromJson(aText).object();
}

TLightPoint Point(int aX, LightIcon aIcon, std::uint32_t aRgb = 0)
{
    TLightPoint p;
    p.Key = TLightKey{lsVIZ, aX, 24};
    p.Icon = aIcon;
    p.Rgb = aRgb;
    return p;
}

} // namespace

// Each command kind is parsed once from a valid message, and the fields that kind carries are
// checked.
TEST(WebProtocol, EveryCommandIsReadWithItsFields)
{
    QString why;
    auto c = ParseCommand(R"({"cmd":"start"})", why);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Kind, TCommandKind::Start);
    // A "start" without a "code" field is accepted and leaves Code empty.
    EXPECT_TRUE(c->Code.isEmpty());
    c = ParseCommand(R"({"cmd":"stop","code":"ABCD2345"})", why);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Kind, TCommandKind::Stop);
    EXPECT_EQ(c->Code, QStringLiteral("ABCD2345"));
    c = ParseCommand(R"({"cmd":"phase","phase":3})", why);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Kind, TCommandKind::Phase);
    EXPECT_EQ(c->Phase, 3);
    // The four weather names are given in lower case. The refused "START" case in the next test
    // shows that command words must match exactly.
    for (const auto& [what, weather] : {std::pair{"clouds", TWeatherCommand::Clouds}, {"rain", TWeatherCommand::Rain},
                                        {"storm", TWeatherCommand::Storm}, {"off", TWeatherCommand::Off}}) {
        c = ParseCommand(QByteArray(R"({"cmd":"weather","what":")") + what + R"("})", why);
        ASSERT_TRUE(c) << what;
        EXPECT_EQ(c->Weather, weather);
    }
    c = ParseCommand(R"({"cmd":"group","group":7,"on":true})", why);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Group, 7);
    EXPECT_TRUE(c->On);
    // System number 3 in a message is read as lsDCC.
    c = ParseCommand(R"({"cmd":"light","system":3,"x":108,"y":24})", why);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Kind, TCommandKind::Light);
    EXPECT_EQ(c->Key, (TLightKey{lsDCC, 108, 24}));
}

// Every bad message must be refused, and its reason must hold the expected phrase.
TEST(WebProtocol, HostileMessagesAreRefusedWithTheirReason)
{
    struct Case {
        QByteArray Text;
        const char* Why;
    };
    // The cases run in roughly the order the reasons appear: size, then JSON shape, then "cmd",
    // then each field. The padded light message is otherwise valid, so the length limit applies
    // before any field is read. Phase 3 passes while 0, 5, 2.5 and 1e300 fail. A missing "on" or
    // one given as 1 or "yes" fails, so only true or false is accepted. A "code" of 65 characters
    // fails.
    const Case cases[] = {
        {QByteArray(kMaxMessageBytes + 1, ' '), "longer than"},
        {QByteArray(R"({"cmd":"light","system":1,"x":1,"y":1,"pad":")") + QByteArray(2000, 'x') + "\"}", "longer than"},
        {"", "no JSON object"},
        {"not json", "no JSON object"},
        {"[1,2,3]", "no JSON object"},
        {R"("start")", "no JSON object"},
        {R"({"cmd":"start")", "no JSON object"},
        {R"({})", "\"cmd\" is not a text"},
        {R"({"cmd":5})", "\"cmd\" is not a text"},
        {R"({"cmd":["start"]})", "\"cmd\" is not a text"},
        {R"({"cmd":"format-disk"})", "unknown command \"format-disk\""},
        {R"({"cmd":"START"})", "unknown command"},
        {R"({"cmd":"phase"})", "\"phase\" is not a number"},
        {R"({"cmd":"phase","phase":"2"})", "\"phase\" is not a number"},
        {R"({"cmd":"phase","phase":0})", "\"phase\" is out of range"},
        {R"({"cmd":"phase","phase":5})", "\"phase\" is out of range"},
        {R"({"cmd":"phase","phase":2.5})", "\"phase\" is out of range"},
        {R"({"cmd":"phase","phase":1e300})", "\"phase\" is out of range"},
        {R"({"cmd":"weather","what":1})", "\"what\" is not a text"},
        {R"({"cmd":"weather","what":"snow"})", "unknown weather"},
        {R"({"cmd":"group","group":3})", "\"on\" is not true or false"},
        {R"({"cmd":"group","group":3,"on":"yes"})", "\"on\" is not true or false"},
        {R"({"cmd":"group","group":3,"on":1})", "\"on\" is not true or false"},
        {R"({"cmd":"group","group":-1,"on":true})", "\"group\" is out of range"},
        {R"({"cmd":"group","group":null,"on":true})", "\"group\" is not a number"},
        {R"({"cmd":"light","system":9,"x":1,"y":1})", "\"system\" is out of range"},
        {R"({"cmd":"light","system":1,"x":-5,"y":1})", "\"x\" is out of range"},
        {R"({"cmd":"light","system":1,"x":1,"y":{}})", "\"y\" is not a number"},
        {R"({"cmd":"light","system":1,"x":1})", "\"y\" is not a number"},
        {R"({"cmd":"start","code":12345678})", "\"code\" is not a pairing code"},
        {QByteArray(R"({"cmd":"start","code":")") + QByteArray(65, 'A') + "\"}", "\"code\" is not a pairing code"},
    };
    // Only the first 80 bytes go into the trace, so a failure report stays readable for the
    // 2000-byte cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.left(80).toStdString());
        QString why;
        EXPECT_FALSE(ParseCommand(c.Text, why));
        EXPECT_TRUE(why.contains(QLatin1String(c.Why))) << why.toStdString();
        // The reason is capped at 120 characters, so a long message such as 65 A's or 2000 x's is
        // never echoed back whole.
        EXPECT_LE(why.size(), 120) << "the reason never repeats a long message";
    }
}

// A full state carries every field, while a delta holds only what differs between two states plus
// the lights passed to it.
TEST(WebProtocol, TheWholeStateCarriesEverythingAndADeltaOnlyWhatChanged)
{
    TPanelState before;
    // Each group is given as number, name and on. "Straße" checks that non-ASCII text survives
    // encoding.
    before.Groups = {{3, "Bahnhof", false}, {4, "Straße", true}};
    const std::vector<TLightPoint> lights = {Point(84, LightIcon::Off), Point(108, LightIcon::On, 0xFF8000)};
    // The picture size passed in, 640 by 480, comes back as "w" and "h".
    const QJsonObject full = Json(EncodeFullState(before, lights, 640, 480));
    EXPECT_EQ(full.value("t").toString(), QStringLiteral("state"));
    EXPECT_FALSE(full.value("running").toBool());
    // A freshly built TPanelState encodes its time as -1.
    EXPECT_EQ(full.value("time").toInt(), -1);
    EXPECT_EQ(full.value("w").toInt(), 640);
    EXPECT_EQ(full.value("h").toInt(), 480);
    ASSERT_EQ(full.value("groups").toArray().size(), 2);
    EXPECT_EQ(full.value("groups").toArray().at(1).toObject().value("name").toString(), QStringLiteral("Straße"));
    // A light row is system code, x, y, icon code and colour: lsVIZ gives 1, On gives 1 and the
    // colour passes through as 0xFF8000.
    EXPECT_EQ(full.value("lights").toArray().at(1).toArray(), (QJsonArray{1, 108, 24, 1, 0xFF8000}));

    // Equal states with no changed lights give empty bytes, which lets a caller skip sending.
    EXPECT_TRUE(EncodeDelta(before, before, {}).isEmpty()) << "nothing changed: nothing to send";
    TPanelState now = before;
    now.Running = true;
    // Twelve hours in milliseconds, 43,200,000.
    now.Time = 12 * 3'600'000;
    // Changed lights are passed in by the caller rather than found by comparing states. Init
    // encodes as state code 2.
    QJsonObject delta = Json(EncodeDelta(before, now, {Point(84, LightIcon::Init)}));
    EXPECT_EQ(delta.value("t").toString(), QStringLiteral("delta"));
    EXPECT_TRUE(delta.value("running").toBool());
    EXPECT_EQ(delta.value("time").toInt(), 12 * 3'600'000);
    // Phase and groups did not change between before and now, so their keys are left out.
    EXPECT_FALSE(delta.contains("phase"));
    EXPECT_FALSE(delta.contains("groups"));
    EXPECT_EQ(delta.value("lights").toArray(), (QJsonArray{QJsonArray{1, 84, 24, 2, 0}}));
    TPanelState later = now;
    later.Groups[0].On = true;
    delta = Json(EncodeDelta(now, later, {}));
    // QJsonObject::keys() is sorted, so this checks that only the groups and the message type are
    // present after one group switches on.
    EXPECT_EQ(delta.keys(), (QStringList{"groups", "t"}));
}

// Seven icons must give seven different codes, exactly 0 to 6.
TEST(WebProtocol, EveryIconHasItsOwnStateCode)
{
    std::set<int> codes;
    for (LightIcon icon : {LightIcon::Off, LightIcon::On, LightIcon::Init, LightIcon::Function, LightIcon::SndOff,
                           LightIcon::SndOn, LightIcon::Invisible})
        codes.insert(LightStateCode(Point(1, icon)));
    EXPECT_EQ(codes, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
}

// The layout picture must fit every light point, escape label text and stay bounded for extreme
// coordinates.
TEST(WebProtocol, ThePictureHoldsTheLinesAndTheLabelsAsTextAndFitsEveryPoint)
{
    TWebPicture picture;
    picture.Lines = {TLineRow{1, 10, 20, 500, 20}};
    // The label holds markup, an ampersand, quotes and an umlaut to test XML escaping.
    picture.Labels = {TLabelRow{2, 30, 40, QStringLiteral("<script>alert(1)</script> & \"Süd\"")}};
    int w = 0, h = 0;
    // PictureSize writes w and h through its reference arguments. A point at x 900 gives width
    // 940, 40 past the farthest x.
    PictureSize(picture, {Point(900, LightIcon::Off)}, w, h);
    EXPECT_EQ(w, 940);
    // The test asks only that the height be at least 200, even though nothing lies below y 40.
    EXPECT_GE(h, 200);
    const QString svg = QString::fromUtf8(PictureSvg(picture, w, h));
    EXPECT_TRUE(svg.startsWith(QLatin1String("<svg ")));
    EXPECT_TRUE(svg.contains(QLatin1String("viewBox=\"0 0 940 ")));
    EXPECT_TRUE(svg.contains(QLatin1String("<line x1=\"10\" y1=\"20\" x2=\"500\" y2=\"20\"/>")));
    EXPECT_FALSE(svg.contains(QLatin1String("<script>")));
    // Each special character appears as an entity, while the umlaut stays as it is.
    EXPECT_TRUE(svg.contains(QString::fromUtf8("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;Süd&quot;")));
    // Coordinates far outside any layout do not grow the picture without end.
    picture.Lines = {TLineRow{1, 0, 0, 2'000'000'000, 2'000'000'000}};
    // No points are passed here, so only the huge line sets the size, and each side stays within
    // 100,040.
    PictureSize(picture, {}, w, h);
    EXPECT_LE(w, 100'040);
    EXPECT_LE(h, 100'040);
}

TEST(WebAccess, APairingCodeIsKeptOnlyAsASaltedHashAndCheckedAgainstIt)
{
    // A code is 8 characters from an alphabet that leaves out 0, 1, I, L and O.
    const QString code = NewPairingCode();
    EXPECT_EQ(code.size(), 8);
    for (QChar ch : code)
        EXPECT_TRUE(QStringLiteral("23456789ABCDEFGHJKMNPQRSTUVWXYZ").contains(ch)) << ch.toLatin1();
    EXPECT_NE(NewPairingCode(), NewPairingCode());

    const QString stored = HashPairingCode(code);
    EXPECT_FALSE(stored.contains(code));
    // Two hashes of the same code differ because each call draws a new salt, yet both verify
    // below.
    EXPECT_NE(stored, HashPairingCode(code)) << "a new salt each time";
    EXPECT_TRUE(CheckPairingCode(stored, code));
    EXPECT_TRUE(CheckPairingCode(HashPairingCode(code), code));
    // Checking is case-sensitive, and a 7-character prefix is refused.
    EXPECT_FALSE(CheckPairingCode(stored, code.toLower()));
    EXPECT_FALSE(CheckPairingCode(stored, code.left(7)));
    EXPECT_FALSE(CheckPairingCode(stored, QString()));
    // The same salt gives the same hash (stable across program starts).
    EXPECT_EQ(HashPairingCode(QStringLiteral("ABCD2345"), "salt"), HashPairingCode(QStringLiteral("ABCD2345"), "salt"));
    // A damaged stored value fails rather than matching: empty, a lone "$", no "$" separator, a
    // truncated value or one with the part before "$" removed.
    for (const QString& broken : {QString(), QStringLiteral("$"), QStringLiteral("abcd"), QStringLiteral("zz$00"),
                                  stored.left(stored.size() - 2), QStringLiteral("$") + stored.mid(stored.indexOf('$') + 1)})
        EXPECT_FALSE(CheckPairingCode(broken, code)) << broken.toStdString();
}

// Only the results are checked here: a differing first byte, a differing last byte and a longer
// string each give false.
TEST(WebAccess, ConstantTimeEqualComparesLengthAndEveryByte)
{
    EXPECT_TRUE(ConstantTimeEqual("", ""));
    EXPECT_TRUE(ConstantTimeEqual("abc", "abc"));
    EXPECT_FALSE(ConstantTimeEqual("abc", "abd"));
    EXPECT_FALSE(ConstantTimeEqual("abc", "xbc"));
    EXPECT_FALSE(ConstantTimeEqual("abc", "abcd"));
}

// Take gets a time in milliseconds and reports whether a message may pass.
TEST(WebAccess, TheRateLimitLetsABurstPassThenTenASecond)
{
    TRateLimit rate;
    int passed = 0;
    // A hundred calls at the same instant pass only kBurst, because no time has passed to refill
    // the bucket.
    for (int i = 0; i < 100; ++i)
        passed += rate.Take(1000) ? 1 : 0;
    EXPECT_EQ(passed, TRateLimit::kBurst);
    // At ten a second, 50 ms refills half a token, which is not enough for a message.
    EXPECT_FALSE(rate.Take(1050)) << "half a token is not enough";
    EXPECT_TRUE(rate.Take(1100));
    EXPECT_FALSE(rate.Take(1100));
    passed = 0;
    // The bucket is empty at 1100. The 101 calls spread over 1000 ms then earn exactly kPerSecond
    // passes.
    for (int ms = 1100; ms <= 2100; ms += 10)
        passed += rate.Take(ms) ? 1 : 0;
    EXPECT_EQ(passed, TRateLimit::kPerSecond);
    // A time earlier than the last one adds no tokens.
    EXPECT_FALSE(rate.Take(500)) << "a clock going back gives nothing";
}
