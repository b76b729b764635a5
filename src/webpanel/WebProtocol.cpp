/*
 * Turns browser text messages into checked commands, turns the panel state into compact JSON, and
 * draws the layout picture as SVG. ParseCommand refuses a message in this order: size, JSON shape,
 * the optional code, then the fields of each command through ReadInt and ReadBool. On any refusal
 * it returns nullopt with a reason in aWhy. EncodeFullState and EncodeDelta both build lights with
 * LightArray and groups with GroupArray, so a light or group looks the same in both messages.
 * PictureSvg takes its width and height as given, so PictureSize has to compute them first.
 */
#include "webpanel/WebProtocol.h"

#include "lights/LightTypes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace kv::web {
namespace {

// Places on the picture and group numbers are far below this; anything larger is no place.
constexpr int kMaxCoordinate = 100'000;
// Group numbers are capped like coordinates; the code limit counts QString units (UTF-16), not
// bytes.
constexpr int kMaxGroup = 100'000;
constexpr int kMaxCodeLength = 64;

// An integer field: a JSON number without a fraction inside [aMin, aMax].
bool ReadInt(const QJsonObject& aObject, const char* aKey, int aMin, int aMax, int& aValue, QString& aWhy)
{
    const QJsonValue v = aObject.value(QLatin1String(aKey));
    // isDouble holds for every JSON number, so a quoted "3" is refused rather than converted.
    if (!v.isDouble()) {
        aWhy = QStringLiteral("field \"%1\" is not a number").arg(QLatin1String(aKey));
        return false;
    }
    const double d = v.toDouble();
    // The range check comes before the cast, so the conversion to int is always defined. Example:
    // phase 4.0 passes as 4, 4.5 fails on floor, and 5 fails against the maximum 4.
    if (!std::isfinite(d) || d != std::floor(d) || d < aMin || d > aMax) {
        aWhy = QStringLiteral("field \"%1\" is out of range").arg(QLatin1String(aKey));
        return false;
    }
    aValue = static_cast<int>(d);
    return true;
}

bool ReadBool(const QJsonObject& aObject, const char* aKey, bool& aValue, QString& aWhy)
{
    const QJsonValue v = aObject.value(QLatin1String(aKey));
    // Only JSON true or false passes; 0 and 1 are refused.
    if (!v.isBool()) {
        aWhy = QStringLiteral("field \"%1\" is not true or false").arg(QLatin1String(aKey));
        return false;
    }
    aValue = v.toBool();
    return true;
}

QJsonArray LightArray(const TLightPoint& aPoint)
{
    // The order matches the page's [system, x, y, state, rgb]. The colour goes through qint64 so
    // every 32-bit value is kept exactly.
    return QJsonArray{aPoint.Key.System, aPoint.Key.X, aPoint.Key.Y, LightStateCode(aPoint),
                      static_cast<qint64>(aPoint.Rgb)};
}

QJsonArray GroupArray(const std::vector<TGroupState>& aGroups)
{
    QJsonArray groups;
    // Nummer is sent under the key "n".
    for (const TGroupState& g : aGroups)
        groups.append(QJsonObject{{QStringLiteral("n"), g.Nummer},
                                  {QStringLiteral("name"), QString::fromStdString(g.Name)},
                                  {QStringLiteral("on"), g.On}});
    return groups;
}

QByteArray Compact(const QJsonObject& aObject)
{
    return QJsonDocument(aObject).toJson(QJsonDocument::Compact);
}

} // namespace

std::optional<TWebCommand> ParseCommand(const QByteArray& aText, QString& aWhy)
{
    // The check runs before parsing, so an oversized message is never parsed: 1024 bytes pass and
    // 1025 are refused.
    if (aText.size() > kMaxMessageBytes) {
        aWhy = QStringLiteral("message of %1 bytes is longer than %2").arg(aText.size()).arg(kMaxMessageBytes);
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(aText, &error);
    // A valid JSON array or scalar is refused as well as broken text.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        aWhy = QStringLiteral("message is no JSON object");
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    const QJsonValue cmd = o.value(QLatin1String("cmd"));
    if (!cmd.isString()) {
        aWhy = QStringLiteral("field \"cmd\" is not a text");
        return std::nullopt;
    }
    TWebCommand c;
    const QJsonValue code = o.value(QLatin1String("code"));
    // A missing "code" leaves Code empty. A code that is present but is not text, or is longer
    // than 64, refuses the whole message; this is checked before the command name, so it is
    // reported even for an unknown command.
    if (!code.isUndefined()) {
        if (!code.isString() || code.toString().size() > kMaxCodeLength) {
            aWhy = QStringLiteral("field \"code\" is not a pairing code");
            return std::nullopt;
        }
        c.Code = code.toString();
    }
    const QString name = cmd.toString();
    if (name == QLatin1String("start")) {
        c.Kind = TCommandKind::Start;
    } else if (name == QLatin1String("stop")) {
        c.Kind = TCommandKind::Stop;
    } else if (name == QLatin1String("phase")) {
        c.Kind = TCommandKind::Phase;
        // Only the four day phases 1 to 4 are accepted.
        if (!ReadInt(o, "phase", 1, 4, c.Phase, aWhy))
            return std::nullopt;
    } else if (name == QLatin1String("weather")) {
        c.Kind = TCommandKind::Weather;
        const QJsonValue what = o.value(QLatin1String("what"));
        const QString w = what.toString();
        if (!what.isString()) {
            aWhy = QStringLiteral("field \"what\" is not a text");
            return std::nullopt;
        }
        if (w == QLatin1String("clouds"))
            c.Weather = TWeatherCommand::Clouds;
        else if (w == QLatin1String("rain"))
            c.Weather = TWeatherCommand::Rain;
        else if (w == QLatin1String("storm"))
            c.Weather = TWeatherCommand::Storm;
        else if (w == QLatin1String("off"))
            c.Weather = TWeatherCommand::Off;
        else {
            // Only the first 20 characters of the unknown value reach aWhy, so the reason never
            // carries much of the message.
            aWhy = QStringLiteral("unknown weather \"%1\"").arg(w.left(20));
            return std::nullopt;
        }
    } else if (name == QLatin1String("group")) {
        c.Kind = TCommandKind::Group;
        if (!ReadInt(o, "group", 1, kMaxGroup, c.Group, aWhy) || !ReadBool(o, "on", c.On, aWhy))
            return std::nullopt;
    } else if (name == QLatin1String("light")) {
        c.Kind = TCommandKind::Light;
        int system = 0, x = 0, y = 0;
        // Any system from lsVIZ to lsSound inclusive is accepted, and places from 0 to
        // kMaxCoordinate; the first failing field sets aWhy.
        if (!ReadInt(o, "system", lsVIZ, lsSound, system, aWhy) || !ReadInt(o, "x", 0, kMaxCoordinate, x, aWhy) ||
            !ReadInt(o, "y", 0, kMaxCoordinate, y, aWhy))
            return std::nullopt;
        c.Key = TLightKey{static_cast<std::uint8_t>(system), x, y};
    } else {
        aWhy = QStringLiteral("unknown command \"%1\"").arg(name.left(20));
        return std::nullopt;
    }
    return c;
}

int LightStateCode(const TLightPoint& aPoint)
{
    // The codes are the ones the page reads, as the header lists them.
    switch (aPoint.Icon) {
    case LightIcon::Off: return 0;
    case LightIcon::On: return 1;
    case LightIcon::Init: return 2;
    case LightIcon::Function: return 3;
    case LightIcon::SndOff: return 4;
    case LightIcon::SndOn: return 5;
    case LightIcon::Invisible: return 6;
    }
    // An Icon value outside the listed cases is sent as 0, dark.
    return 0;
}

QByteArray EncodeFullState(const TPanelState& aState, const std::vector<TLightPoint>& aLights, int aPictureWidth,
                           int aPictureHeight)
{
    QJsonArray lights;
    for (const TLightPoint& p : aLights)
        lights.append(LightArray(p));
    return Compact(QJsonObject{{QStringLiteral("t"), QStringLiteral("state")},
                               {QStringLiteral("running"), aState.Running},
                               {QStringLiteral("time"), aState.Time},
                               {QStringLiteral("phase"), aState.Phase},
                               {QStringLiteral("weather"), aState.Weather},
                               {QStringLiteral("groups"), GroupArray(aState.Groups)},
                               {QStringLiteral("lights"), lights},
                               {QStringLiteral("w"), aPictureWidth},
                               {QStringLiteral("h"), aPictureHeight}});
}

QByteArray EncodeDelta(const TPanelState& aBefore, const TPanelState& aNow, const std::vector<TLightPoint>& aChanged)
{
    QJsonObject o;
    // Each scalar field is sent only when it differs from what the browsers were last told.
    if (aBefore.Running != aNow.Running)
        o.insert(QStringLiteral("running"), aNow.Running);
    if (aBefore.Time != aNow.Time)
        o.insert(QStringLiteral("time"), aNow.Time);
    if (aBefore.Phase != aNow.Phase)
        o.insert(QStringLiteral("phase"), aNow.Phase);
    if (aBefore.Weather != aNow.Weather)
        o.insert(QStringLiteral("weather"), aNow.Weather);
    // Groups are compared as a whole list, so one switched group resends every group.
    if (aBefore.Groups != aNow.Groups)
        o.insert(QStringLiteral("groups"), GroupArray(aNow.Groups));
    if (!aChanged.empty()) {
        QJsonArray lights;
        for (const TLightPoint& p : aChanged)
            lights.append(LightArray(p));
        o.insert(QStringLiteral("lights"), lights);
    }
    // "t" is added only after this check, so a message carrying nothing but its type is never
    // built. The caller gets an empty array and can send nothing.
    if (o.isEmpty())
        return {};
    o.insert(QStringLiteral("t"), QStringLiteral("delta"));
    return Compact(o);
}

void PictureSize(const TWebPicture& aPicture, const std::vector<TLightPoint>& aLights, int& aWidth, int& aHeight)
{
    constexpr int kMargin = 40;
    // Every picture is at least 320 by 200. Each point is clamped to 0 to 100000 and then gets a
    // 40 margin. Example: a line ending at (500, 150) gives width 540, while the height stays at
    // 200 because 190 is smaller.
    int w = 320, h = 200;
    const auto take = [&](int x, int y) {
        w = std::max(w, std::clamp(x, 0, kMaxCoordinate) + kMargin);
        h = std::max(h, std::clamp(y, 0, kMaxCoordinate) + kMargin);
    };
    for (const TLineRow& l : aPicture.Lines) {
        take(l.StartX, l.StartY);
        take(l.StopX, l.StopY);
    }
    for (const TLabelRow& l : aPicture.Labels)
        take(l.X + 8 * static_cast<int>(std::min<qsizetype>(l.Text.size(), 200)), l.Y);
    for (const TLightPoint& p : aLights)
        take(p.Key.X, p.Key.Y);
    aWidth = w;
    aHeight = h;
}

QByteArray PictureSvg(const TWebPicture& aPicture, int aWidth, int aHeight)
{
    // The viewBox equals the width and height, so one picture unit is one pixel; %1 and %2 fill
    // both places.
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                                 "viewBox=\"0 0 %1 %2\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n")
                      .arg(aWidth)
                      .arg(aHeight);
    svg += QStringLiteral("<g stroke=\"#202020\" stroke-width=\"2\" stroke-linecap=\"round\">\n");
    for (const TLineRow& l : aPicture.Lines)
        svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\"/>\n")
                   .arg(l.StartX)
                   .arg(l.StartY)
                   .arg(l.StopX)
                   .arg(l.StopY);
    svg += QStringLiteral("</g>\n<g font-family=\"sans-serif\" font-size=\"12\" fill=\"#000000\">\n");
    for (const TLabelRow& l : aPicture.Labels)
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\">%3</text>\n").arg(l.X).arg(l.Y + 12).arg(l.Text.toHtmlEscaped());
    svg += QStringLiteral("</g>\n</svg>\n");
    return svg.toUtf8();
}

} // namespace kv::web
