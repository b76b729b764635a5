#pragma once
// The web panel's messages, without any socket: the commands a browser sends (JSON objects,
// checked field by field before anything is done) and the state the panel sends back (a whole
// state when a browser connects, then only what changed), and the layout picture as SVG.
//
// Commands, one JSON object per WebSocket text message, at most kMaxMessageBytes:
//   {"cmd":"start"}  {"cmd":"stop"}
//   {"cmd":"phase","phase":1..4}                 jump to a day phase
//   {"cmd":"weather","what":"clouds"|"rain"|"storm"|"off"}
//   {"cmd":"group","group":n,"on":true|false}    switch a switching group
//   {"cmd":"light","system":s,"x":x,"y":y}       switch the point at that place by hand
// Each may carry "code" (the pairing code); the panel checks it when the network may connect.
//
// State: {"t":"state",...} with every field, then {"t":"delta",...} with the changed fields only.
// A light is [system, x, y, state, rgb]: state 0 dark, 1 lit, 2 switching on or off, 3 function,
// 4 sound off, 5 sound on, 6 invisible; rgb 0xRRGGBB of a Devo point, else 0.

#include "lights/LightCanvas.h"
#include "runcontrol/LightSnapshot.h"
#include "storage/LayoutEdits.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace kv::web {

// A longer message is dropped unread.
inline constexpr qsizetype kMaxMessageBytes = 1024;

enum class TCommandKind { Start, Stop, Phase, Weather, Group, Light };
enum class TWeatherCommand { Clouds, Rain, Storm, Off };

struct TWebCommand {
    TCommandKind Kind = TCommandKind::Start;
    int Phase = 0;
    TWeatherCommand Weather = TWeatherCommand::Off;
    int Group = 0;
    bool On = false;
    TLightKey Key;
    QString Code; // empty when the message carried none
};

// The command in aText, or nullopt with the reason in aWhy (never the message's content beyond
// its command name, which is cut short).
std::optional<TWebCommand> ParseCommand(const QByteArray& aText, QString& aWhy);

// One switching group as the page shows it.
struct TGroupState {
    int Nummer = 0;
    std::string Name;
    bool On = false;
    friend bool operator==(const TGroupState&, const TGroupState&) = default;
};

// What the page shows besides the lights.
struct TPanelState {
    bool Running = false;
    int Time = -1;  // model time in ms of the day; -1 when not running
    int Phase = 0;  // TTagesphase
    int Weather = 0; // the status code of the weather field
    std::vector<TGroupState> Groups;
    friend bool operator==(const TPanelState&, const TPanelState&) = default;
};

// The page's state code of a point.
int LightStateCode(const TLightPoint& aPoint);

// The whole state, sent when a browser connects (and after a reload of the lights).
QByteArray EncodeFullState(const TPanelState& aState, const std::vector<TLightPoint>& aLights, int aPictureWidth,
                           int aPictureHeight);
// What changed from aBefore to aNow, and the lights in aChanged; empty when nothing did.
QByteArray EncodeDelta(const TPanelState& aBefore, const TPanelState& aNow, const std::vector<TLightPoint>& aChanged);

// The layout picture: its lines and labels.
struct TWebPicture {
    QList<TLineRow> Lines;
    QList<TLabelRow> Labels;
};

// The size of the picture: everything drawn, and every point, with a margin.
void PictureSize(const TWebPicture& aPicture, const std::vector<TLightPoint>& aLights, int& aWidth, int& aHeight);
// The picture as an SVG document of that size (labels escaped as text).
QByteArray PictureSvg(const TWebPicture& aPicture, int aWidth, int aHeight);

} // namespace kv::web
