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

// Calculators run outside the main thread; they ask for a repaint through this queue instead of
// painting. The layout view's paint thread implements it.
class TLicht;
class IRepaintQueue {
public:
    virtual ~IRepaintQueue() = default;
    virtual void Add(TLicht* aLicht) = 0;
    // A light being destroyed withdraws its pending repaints.
    virtual void Remove(TLicht* aLicht) = 0;
};

// Set and cleared on the main thread by the layout view; nullptr when nothing is shown.
void SetLightCanvas(ILightCanvas* aCanvas);
ILightCanvas* GetLightCanvas();
void SetRepaintQueue(IRepaintQueue* aQueue);
// Called by calculators when a point leaves its switch-on or switch-off phase.
void RequestRepaint(TLicht* aLicht);
void WithdrawRepaint(TLicht* aLicht);

} // namespace kv
