// make_sounds <folder> <file>...
//
// Synthesises Korvell's own sound files: rain, rumble, thunder, firework crackle and bangs, and
// the light effects' photo flash, siren, welding arc, fire and level-crossing bell. Each file is a
// 16-bit PCM WAV file at 22050 Hz inside one zlib stream. Everything comes from a fixed seed and a
// small generator of our own, and zlib runs at a fixed level, so every run writes the same bytes.
// Loops (rain, crackle, siren, welding, fire, bell) join their end to their start without a click.

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = std::numbers::pi;
constexpr std::uint64_t kSeed = 0x4B6F7276656C6C31ull;

using Mono = std::vector<double>;

std::size_t Samples(double aSeconds) { return static_cast<std::size_t>(std::lround(aSeconds * kRate)); }

// splitmix64: small, fast and the same everywhere.
class Rng {
public:
    explicit Rng(std::uint64_t aSeed) : state_(aSeed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; } // [0, 1)
    double Range(double aLow, double aHigh) { return aLow + (aHigh - aLow) * Uniform(); }
    double Noise() { return Range(-1.0, 1.0); }
    bool Chance(double aProbability) { return Uniform() < aProbability; }

private:
    std::uint64_t state_;
};

// ---- Filters ------------------------------------------------------------------------------------

class LowPass {
public:
    explicit LowPass(double aCutoff) : a_(1.0 - std::exp(-2.0 * kPi * aCutoff / kRate)) {}
    double operator()(double x) { return y_ += a_ * (x - y_); }

private:
    double a_;
    double y_ = 0;
};

class HighPass {
public:
    explicit HighPass(double aCutoff) : low_(aCutoff) {}
    double operator()(double x) { return x - low_(x); }

private:
    LowPass low_;
};

// Second-order low-pass (the usual biquad), steeper than LowPass for deep rumbles.
class Biquad {
public:
    Biquad(double aCutoff, double aQ)
    {
        const double w = 2.0 * kPi * aCutoff / kRate;
        const double alpha = std::sin(w) / (2.0 * aQ);
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        b0_ = (1.0 - c) / 2.0 / a0;
        b1_ = (1.0 - c) / a0;
        b2_ = b0_;
        a1_ = -2.0 * c / a0;
        a2_ = (1.0 - alpha) / a0;
    }
    double operator()(double x)
    {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_, b1_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A random value that glides smoothly (cosine) to a new target every aStep seconds.
class Wander {
public:
    Wander(Rng& aRng, double aLow, double aHigh, double aStep)
        : rng_(aRng), low_(aLow), high_(aHigh), step_(Samples(aStep)), from_(aRng.Range(aLow, aHigh)),
          to_(aRng.Range(aLow, aHigh))
    {
    }
    double operator()()
    {
        if (pos_ == step_) {
            pos_ = 0;
            from_ = to_;
            to_ = rng_.Range(low_, high_);
        }
        const double w = 0.5 - 0.5 * std::cos(kPi * static_cast<double>(pos_++) / static_cast<double>(step_));
        return from_ + (to_ - from_) * w;
    }

private:
    Rng& rng_;
    double low_, high_;
    std::size_t step_;
    double from_, to_;
    std::size_t pos_ = 0;
};

// ---- Building blocks ----------------------------------------------------------------------------

// A burst of filtered noise that starts at once and dies away exponentially.
void AddBurst(Mono& aOut, std::size_t aStart, double aDecay, double aAmplitude, double aHighPass, double aLowPass,
              Rng& aRng)
{
    HighPass hp(aHighPass);
    LowPass lp(aLowPass);
    const std::size_t length = Samples(aDecay * 7.0);
    for (std::size_t i = 0; i < length && aStart + i < aOut.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        aOut[aStart + i] += aAmplitude * std::exp(-t / aDecay) * lp(hp(aRng.Noise()));
    }
}

// A decaying sine (a drop, a pop, a struck partial), with an optional pitch glide.
void AddPing(Mono& aOut, std::size_t aStart, double aFreq, double aDecay, double aAmplitude, double aGlide = 0)
{
    const std::size_t length = Samples(aDecay * 7.0);
    double phase = 0;
    for (std::size_t i = 0; i < length && aStart + i < aOut.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        aOut[aStart + i] += aAmplitude * std::exp(-t / aDecay) * std::sin(2.0 * kPi * phase);
        phase += aFreq * (1.0 + aGlide * t) / kRate;
    }
}

// A sound of aLength samples whose end runs into its start: aMake draws aLength + aFade samples,
// and the first aFade samples are crossfaded (equal power) with the extra ones.
Mono Loop(std::size_t aLength, std::size_t aFade, const std::function<Mono(std::size_t)>& aMake)
{
    const Mono raw = aMake(aLength + aFade);
    Mono out(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(aLength));
    for (std::size_t i = 0; i < aFade; ++i) {
        const double w = 0.5 * kPi * static_cast<double>(i) / static_cast<double>(aFade);
        out[i] = raw[i] * std::sin(w) + raw[aLength + i] * std::cos(w);
    }
    return out;
}

void Normalize(Mono& aSound, double aPeak)
{
    double peak = 0;
    for (double s : aSound)
        peak = std::max(peak, std::fabs(s));
    if (peak > 0)
        for (double& s : aSound)
            s *= aPeak / peak;
}

void FadeEdges(Mono& aSound, double aIn, double aOut)
{
    const std::size_t in = std::min(Samples(aIn), aSound.size());
    const std::size_t out = std::min(Samples(aOut), aSound.size());
    for (std::size_t i = 0; i < in; ++i)
        aSound[i] *= static_cast<double>(i) / static_cast<double>(in);
    for (std::size_t i = 0; i < out; ++i)
        aSound[aSound.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(out);
}

void RemoveDc(Mono& aSound)
{
    HighPass hp(20);
    for (double& s : aSound)
        s = hp(s);
}

struct Sound {
    Mono Left;
    Mono Right; // empty: mono
};

// ---- The sounds ---------------------------------------------------------------------------------

Sound Rain(Rng& rng)
{
    Mono m = Loop(Samples(4.0), Samples(0.3), [&rng](std::size_t n) {
        Mono out(n, 0.0);
        HighPass hissHp(500);
        LowPass hissLp(5000);
        LowPass patterLp(1200);
        Wander swell(rng, 0.8, 1.15, 0.7);
        for (std::size_t i = 0; i < n; ++i) {
            const double s = swell();
            out[i] += 0.22 * s * hissLp(hissHp(rng.Noise())) + 0.10 * s * patterLp(rng.Noise());
            if (rng.Chance(140.0 / kRate)) {
                const double u = rng.Uniform();
                AddPing(out, i, rng.Range(2000, 5500), rng.Range(0.002, 0.006), 0.02 + 0.18 * u * u * u, 0.3);
            }
            if (rng.Chance(12.0 / kRate)) {
                AddPing(out, i, rng.Range(500, 1400), rng.Range(0.008, 0.02), rng.Range(0.08, 0.22), 0.5);
                AddBurst(out, i, 0.002, rng.Range(0.05, 0.15), 1500, 8000, rng);
            }
        }
        return out;
    });
    RemoveDc(m);
    Normalize(m, 0.6);
    return {m, {}};
}

Sound Rumble(Rng& rng)
{
    Mono m(Samples(6.0), 0.0);
    Biquad deep(90, 0.8);
    Biquad mid(260, 0.7);
    HighPass hp(25);
    Wander level(rng, 0.3, 1.0, 0.35);
    Wander midLevel(rng, 0.0, 0.5, 0.5);
    double brown = 0;
    for (double& s : m) {
        brown = 0.998 * brown + 0.03 * rng.Noise();
        s = hp(level() * deep(brown * 4.0) + midLevel() * mid(rng.Noise()) * 0.25);
    }
    const std::size_t rise = Samples(1.2);
    for (std::size_t i = 0; i < rise; ++i) {
        const double w = static_cast<double>(i) / static_cast<double>(rise);
        m[i] *= w * w * (3.0 - 2.0 * w);
    }
    FadeEdges(m, 0.0, 2.5);
    Normalize(m, 0.85);
    return {m, {}};
}

// One thunder clap: a crack of a few sharp bursts, then a low roll that swells and dies away.
struct ThunderShape {
    double Seconds;
    int Cracks;
    double CrackLevel;
    double RollCutoff;
    double RollDecay;
    int Bumps;
    double Peak;
};

Sound Thunder(Rng& rng, const ThunderShape& shape)
{
    Mono m(Samples(shape.Seconds), 0.0);
    std::size_t at = Samples(0.02);
    for (int k = 0; k < shape.Cracks; ++k) {
        AddBurst(m, at, rng.Range(0.03, 0.12), shape.CrackLevel * rng.Range(0.5, 1.0), 300, 6000, rng);
        at += Samples(rng.Range(0.01, 0.09));
    }
    struct Bump {
        double Centre, Width, Height;
    };
    std::vector<Bump> bumps;
    for (int j = 0; j < shape.Bumps; ++j)
        bumps.push_back({rng.Range(0.1, shape.Seconds * 0.7), rng.Range(0.15, 0.6), rng.Range(0.3, 1.0)});
    Biquad roll(shape.RollCutoff, 0.9);
    Biquad sub(60, 0.8);
    double brown = 0;
    for (std::size_t i = 0; i < m.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env = 0.35;
        for (const Bump& b : bumps) {
            const double d = (t - b.Centre) / b.Width;
            env += b.Height * std::exp(-d * d);
        }
        env *= std::exp(-t / shape.RollDecay) * std::min(1.0, t / 0.05);
        brown = 0.997 * brown + 0.04 * rng.Noise();
        m[i] += env * (0.7 * roll(rng.Noise()) + 0.9 * sub(brown * 3.0));
    }
    RemoveDc(m);
    FadeEdges(m, 0.0, 0.3);
    Normalize(m, shape.Peak);
    return {m, {}};
}

// Crackle for one side: a main stream of sharp crackles, and a quieter one that both sides share.
Mono CrackleStream(Rng& rng, std::size_t n, double aRateLow, double aRateHigh)
{
    Mono out(n, 0.0);
    Wander rate(rng, aRateLow, aRateHigh, 0.25);
    for (std::size_t i = 0; i < n; ++i) {
        if (rng.Chance(rate() / kRate)) {
            const double u = rng.Uniform();
            AddBurst(out, i, rng.Range(0.0005, 0.002), 0.1 + 0.8 * u * u, 1500, 9000, rng);
        }
        if (rng.Chance(6.0 / kRate)) {
            AddPing(out, i, rng.Range(400, 1200), rng.Range(0.005, 0.015), rng.Range(0.2, 0.5), -0.4);
            AddBurst(out, i, 0.003, rng.Range(0.2, 0.4), 300, 5000, rng);
        }
    }
    return out;
}

Sound Crackle(Rng& rng, bool aLeft)
{
    const std::size_t length = Samples(3.0);
    const std::size_t fade = Samples(0.2);
    const Mono closeBy = Loop(length, fade, [&rng](std::size_t n) { return CrackleStream(rng, n, 20, 110); });
    const Mono distant = Loop(length, fade, [&rng](std::size_t n) { return CrackleStream(rng, n, 5, 30); });
    Mono l(length), r(length);
    for (std::size_t i = 0; i < length; ++i) {
        const double mainSide = closeBy[i] + 0.35 * distant[i];
        const double otherSide = 0.3 * closeBy[i] + 0.35 * distant[i];
        l[i] = aLeft ? mainSide : otherSide;
        r[i] = aLeft ? otherSide : mainSide;
    }
    RemoveDc(l);
    RemoveDc(r);
    double peak = 0;
    for (std::size_t i = 0; i < length; ++i)
        peak = std::max({peak, std::fabs(l[i]), std::fabs(r[i])});
    for (std::size_t i = 0; i < length; ++i) {
        l[i] *= 0.7 / peak;
        r[i] *= 0.7 / peak;
    }
    return {l, r};
}

// A rocket's bang after its rise: a whoosh (aWhistle false) or a whistle that climbs.
Sound Bang(Rng& rng, bool aWhistle)
{
    const double rise = aWhistle ? 0.8 : 0.5;
    Mono m(Samples(rise + 1.7), 0.0);
    const std::size_t bang = Samples(rise);
    double phase = 0;
    for (std::size_t i = 0; i < bang; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double w = t / rise;
        if (aWhistle) {
            const double f = 1800.0 + 1400.0 * w + 40.0 * std::sin(2.0 * kPi * 7.0 * t);
            phase += f / kRate;
            m[i] = 0.25 * std::min(1.0, t / 0.05) * (std::sin(2.0 * kPi * phase) + 0.15 * std::sin(4.0 * kPi * phase));
        } else {
            m[i] = 0.8 * w * w * rng.Noise();
        }
    }
    if (!aWhistle) {
        // the whoosh brightens as it climbs: a low-pass whose corner rises from 400 to 3000 Hz
        double y = 0;
        for (std::size_t i = 0; i < bang; ++i) {
            const double w = static_cast<double>(i) / static_cast<double>(bang);
            y += (1.0 - std::exp(-2.0 * kPi * (400.0 + 2600.0 * w) / kRate)) * (m[i] - y);
            m[i] = y;
        }
    }
    AddPing(m, bang, 70, 0.15, 0.9, -2.5); // the thump, falling from 70 Hz
    AddBurst(m, bang, 0.12, 0.9, 40, 2500, rng);
    AddBurst(m, bang, 0.6, 0.35, 30, 600, rng);
    AddBurst(m, bang + Samples(0.28), 0.4, 0.22, 30, 500, rng); // echo
    for (int k = 0; k < 30; ++k) {
        const double t = 0.3 + 0.8 * std::sqrt(rng.Uniform());
        AddBurst(m, bang + Samples(t), rng.Range(0.0005, 0.002), rng.Range(0.05, 0.3) * (1.2 - t / 1.2), 1500, 8000,
                 rng);
    }
    RemoveDc(m);
    FadeEdges(m, 0.0, 0.2);
    Normalize(m, 0.9);
    return {m, {}};
}

Sound PhotoFlash(Rng& rng)
{
    Mono m(Samples(0.8), 0.0);
    AddBurst(m, 0, 0.0015, 0.8, 2000, 10000, rng);               // shutter
    AddBurst(m, Samples(0.005), 0.004, 0.5, 200, 3000, rng);     // the flash tube fires
    AddBurst(m, Samples(0.035), 0.0015, 0.5, 2000, 10000, rng);  // shutter closes
    const std::size_t start = Samples(0.08);
    double phase = 0;
    for (std::size_t i = start; i < m.size(); ++i) {
        const double t = static_cast<double>(i - start) / kRate;
        const double f = 2500.0 + 5000.0 * (1.0 - std::exp(-t / 0.25)); // the charger winds up
        phase += f / kRate;
        const double env = std::min(1.0, t / 0.05);
        m[i] += 0.12 * env * (std::sin(2.0 * kPi * phase) + 0.25 * std::sin(4.0 * kPi * phase));
    }
    FadeEdges(m, 0.0, 0.2);
    Normalize(m, 0.8);
    return {m, {}};
}

// Two-tone horn of an emergency vehicle: a' and d'', 0.7 s each, gliding over 15 ms at each
// change. The loop starts and ends in the middle of an a' (half a tone at each end, 2.8 s in
// all) and closes at the sample where the phase has come round again, so its end meets its start.
Sound Siren(Rng&)
{
    const double tones[2] = {440.0, 587.33};
    const double tone = 0.7;
    const double glide = 0.015;
    auto sample = [](double aPhase) {
        double v = 0;
        for (int n = 1; n <= 10; ++n)
            v += std::sin(2.0 * kPi * n * aPhase) / std::pow(n, 1.2);
        return v;
    };
    Mono m;
    double phase = 0;
    double lastStep = 0;
    for (std::size_t i = 0;; ++i) {
        const double t = static_cast<double>(i) / kRate;
        if (t >= 4.0 * tone && std::floor(phase) > std::floor(phase - lastStep)) {
            // The phase came round between the last sample and this one; end where it is nearer.
            const double after = phase - std::floor(phase);
            const double before = std::ceil(phase - lastStep) - (phase - lastStep);
            if (before < after)
                m.pop_back();
            break;
        }
        const double pos = (t + tone / 2.0) / tone;
        const auto seg = static_cast<std::size_t>(pos);
        const double inSeg = (pos - static_cast<double>(seg)) * tone;
        double f = tones[seg % 2];
        if (seg > 0 && inSeg < glide)
            f = tones[(seg + 1) % 2] + (f - tones[(seg + 1) % 2]) * inSeg / glide;
        m.push_back(sample(phase));
        lastStep = f / kRate;
        phase += lastStep;
    }
    // Softened by a low-pass that has already heard the whole loop once, so it is settled at the
    // join.
    LowPass soften(3500);
    for (double s : m)
        soften(s);
    for (double& s : m)
        s = soften(s);
    Normalize(m, 0.6);
    return {m, {}};
}

// Welding arc: a 100 Hz buzz and a sizzle whose strength flickers. 3 s hold exactly 300 periods
// of the buzz; the flicker and the noise are looped by crossfading.
Sound Welding(Rng& rng)
{
    const std::size_t length = Samples(3.0);
    const std::size_t fade = Samples(0.2);
    const Mono arc = Loop(length, fade, [&rng](std::size_t n) {
        Mono out(n);
        Wander w(rng, 0.35, 1.0, 0.02);
        for (double& s : out)
            s = w();
        return out;
    });
    const Mono sizzle = Loop(length, fade, [&rng](std::size_t n) {
        Mono out(n, 0.0);
        HighPass hp(1500);
        LowPass lp(9000);
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = lp(hp(rng.Noise()));
            if (rng.Chance(8.0 / kRate))
                AddBurst(out, i, rng.Range(0.002, 0.006), rng.Range(0.8, 2.0), 600, 7000, rng);
        }
        return out;
    });
    double phases[13];
    for (double& p : phases)
        p = rng.Uniform();
    Mono m(length);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double buzz = 0;
        for (int n = 1; n <= 12; ++n)
            buzz += std::sin(2.0 * kPi * (100.0 * n * t + phases[n])) / std::pow(n, 0.8);
        m[i] = 0.25 * arc[i] * buzz + 0.45 * (0.3 + arc[i]) * sizzle[i];
    }
    Normalize(m, 0.6);
    return {m, {}};
}

Sound Fire(Rng& rng)
{
    Mono m = Loop(Samples(4.0), Samples(0.3), [&rng](std::size_t n) {
        Mono out(n, 0.0);
        Biquad roar(250, 0.7);
        HighPass hissHp(2000);
        Wander flicker(rng, 0.55, 1.0, 0.15);
        double brown = 0;
        for (std::size_t i = 0; i < n; ++i) {
            brown = 0.995 * brown + 0.05 * rng.Noise();
            out[i] += 0.35 * flicker() * roar(brown * 3.0) + 0.04 * hissHp(rng.Noise());
            if (rng.Chance(12.0 / kRate)) {
                const double u = rng.Uniform();
                const double level = 0.15 + 0.65 * u * u * u;
                AddBurst(out, i, rng.Range(0.001, 0.006), level, 800, 8000, rng);
                if (rng.Chance(0.3))
                    AddBurst(out, i + Samples(rng.Range(0.005, 0.02)), 0.002, level * 0.6, 800, 8000, rng);
            }
            if (rng.Chance(2.0 / kRate)) {
                AddPing(out, i, rng.Range(200, 600), rng.Range(0.01, 0.03), rng.Range(0.2, 0.4), -0.5);
                AddBurst(out, i, 0.003, 0.3, 300, 5000, rng);
            }
        }
        return out;
    });
    RemoveDc(m);
    Normalize(m, 0.65);
    return {m, {}};
}

// Level-crossing bell: ten strokes in 4 s. Drawn over two rounds and the second kept, so the
// ringing of the last strokes runs on into the first ones when it loops.
Sound Bell(Rng& rng)
{
    struct Partial {
        double Ratio, Level, Decay;
    };
    const Partial partials[] = {{1.0, 1.0, 1.1},  {1.51, 0.5, 0.6},  {2.01, 0.35, 0.5},
                                {2.74, 0.4, 0.35}, {3.76, 0.2, 0.25}, {5.40, 0.12, 0.15}};
    const double base = 1180.0;
    const std::size_t length = Samples(4.0);
    const int strokes = 10;
    double jitter[strokes];
    double level[strokes];
    for (int k = 0; k < strokes; ++k) {
        jitter[k] = rng.Range(-0.004, 0.004);
        level[k] = rng.Range(0.95, 1.05);
    }
    Mono twice(2 * length, 0.0);
    for (int round = 0; round < 2; ++round)
        for (int k = 0; k < strokes; ++k) {
            const std::size_t at = round * length + Samples(0.02 + 0.4 * k + jitter[k]);
            for (const Partial& p : partials)
                AddPing(twice, at, base * p.Ratio, p.Decay, level[k] * p.Level);
            Rng clack(kSeed + static_cast<std::uint64_t>(k)); // the same clack in both rounds
            AddBurst(twice, at, 0.003, 0.3, 1000, 8000, clack);
        }
    Mono m(twice.begin() + static_cast<std::ptrdiff_t>(length), twice.end());
    Normalize(m, 0.7);
    return {m, {}};
}

// ---- Files --------------------------------------------------------------------------------------

void Put16(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

std::int16_t Quantize(double s)
{
    return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0));
}

std::vector<std::uint8_t> Wav(const Sound& aSound)
{
    const std::uint16_t channels = aSound.Right.empty() ? 1 : 2;
    const std::size_t frames = aSound.Left.size();
    const auto dataBytes = static_cast<std::uint32_t>(frames * channels * 2);
    std::vector<std::uint8_t> b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    Put32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, channels);
    Put32(b, kRate);
    Put32(b, kRate * channels * 2u);
    Put16(b, channels * 2u);
    Put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, dataBytes);
    for (std::size_t i = 0; i < frames; ++i) {
        Put16(b, static_cast<std::uint16_t>(Quantize(aSound.Left[i])));
        if (channels == 2)
            Put16(b, static_cast<std::uint16_t>(Quantize(aSound.Right[i])));
    }
    return b;
}

bool WriteCompressed(const std::filesystem::path& aFile, const std::vector<std::uint8_t>& aWav)
{
    uLongf size = compressBound(static_cast<uLong>(aWav.size()));
    std::vector<std::uint8_t> packed(size);
    if (compress2(packed.data(), &size, aWav.data(), static_cast<uLong>(aWav.size()), 9) != Z_OK)
        return false;
    const std::filesystem::path temp = aFile.string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(size));
        if (!out)
            return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, aFile, ec); // a build never sees half a file
    return !ec;
}

using Recipe = std::function<Sound(Rng&)>;

ThunderShape Clap(int aIndex)
{
    const bool strong = aIndex == 3 || aIndex == 5 || aIndex == 7; // the storm's loud claps
    return {3.0 + 0.2 * (aIndex % 4), strong ? 6 : 3 + aIndex % 3, strong ? 1.0 : 0.6, 180.0 + 20.0 * (aIndex % 5),
            strong ? 1.4 : 1.0, 3 + aIndex % 3, strong ? 0.95 : 0.8};
}

std::map<std::string, Recipe> Recipes()
{
    std::map<std::string, Recipe> r;
    r["kvr2.bpl"] = Rain;
    r["kvd23.bpl"] = Rumble;
    for (int k = 0; k < 8; ++k)
        r["kvd1" + std::to_string(k) + ".bpl"] = [k](Rng& rng) { return Thunder(rng, Clap(k)); };
    r["kvg1.bpl"] = [](Rng& rng) { return Thunder(rng, {4.0, 5, 0.9, 160, 1.5, 4, 0.9}); };
    r["kvg2.bpl"] = [](Rng& rng) { return Thunder(rng, {3.5, 6, 1.0, 220, 1.1, 3, 0.95}); };
    r["kvg3.bpl"] = [](Rng& rng) { return Thunder(rng, {3.5, 8, 1.0, 260, 1.0, 3, 0.95}); };
    r["kvfl.bpl"] = [](Rng& rng) { return Crackle(rng, true); };
    r["kvfr.bpl"] = [](Rng& rng) { return Crackle(rng, false); };
    r["kvf1.bpl"] = [](Rng& rng) { return Bang(rng, false); };
    r["kvf3.bpl"] = [](Rng& rng) { return Bang(rng, true); };
    r["kvkk.bpl"] = PhotoFlash;
    r["kvt7.bpl"] = Siren;
    r["kvsw.bpl"] = Welding;
    r["kvkf.bpl"] = Fire;
    r["kvt45.bpl"] = Bell;
    return r;
}

// Each file its own stream of chance, from the fixed seed and its name.
std::uint64_t SeedOf(const std::string& aName)
{
    std::uint64_t h = kSeed;
    for (unsigned char c : aName)
        h = (h ^ c) * 0x100000001B3ull;
    return h;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> <file>...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::map<std::string, Recipe> recipes = Recipes();
    for (int i = 2; i < argc; ++i) {
        const std::string name = argv[i];
        const auto recipe = recipes.find(name);
        if (recipe == recipes.end()) {
            std::fprintf(stderr, "make_sounds: no recipe for %s\n", name.c_str());
            return 1;
        }
        Rng rng(SeedOf(name));
        if (!WriteCompressed(folder / name, Wav(recipe->second(rng)))) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", (folder / name).string().c_str());
            return 1;
        }
    }
    return 0;
}
