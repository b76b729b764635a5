#pragma once
// Where light points draw themselves: the layout view implements this on the main thread.
// Each point chooses its icon and its 13 x 13 square; the view does the drawing.

#include <cstdint>

namespace kv {

enum class LightIcon { Off, On, Init, Function, SndOff, SndOn, Invisible };

struct LightRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    friend bool operator==(const LightRect&, const LightRect&) = default;
};

class ILightCanvas {
public:
    virtual ~ILightCanvas() = default;
    // Copies the icon into the rectangle, white being transparent.
    virtual void DrawIcon(LightIcon aIcon, const LightRect& aRect) = 0;
    // Fills the ellipse in the box with a colour given as 0x00BBGGRR.
    virtual void FillEllipse(std::uint32_t aColor, const LightRect& aBox) = 0;
};

// A point as the layout view knows it: its output system and its place on the picture. Repaint
// requests carry this key, never a pointer, so a request that outlives its light (a reload, a
// delete) repaints an empty place instead of touching freed memory.
struct TLightKey {
    std::uint8_t System = 0; // TLichtSystem
    int X = 0;
    int Y = 0;
    friend bool operator==(const TLightKey&, const TLightKey&) = default;
};

// Calculators run outside the main thread; they ask for a repaint through this queue instead of
// painting. The run control implements it; Add is called from the output threads' passes and
// must neither block for long nor allocate.
class TLicht;
class IRepaintQueue {
public:
    virtual ~IRepaintQueue() = default;
    virtual void Add(const TLightKey& aKey) = 0;
};

// Set and cleared on the main thread by the layout view; nullptr when nothing is shown.
void SetLightCanvas(ILightCanvas* aCanvas);
ILightCanvas* GetLightCanvas();
void SetRepaintQueue(IRepaintQueue* aQueue);
// Called by calculators when a point leaves its switch-on or switch-off phase.
void RequestRepaint(const TLicht* aLicht);
TLightKey KeyOf(const TLicht& aLicht);

} // namespace kv
