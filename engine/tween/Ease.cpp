/*
 * Turns a tween's progress t into an eased value and converts eases to and from their names.
 * EaseValue settles both ends itself and passes on only 0 < t < 1 to Evaluate, which picks the
 * curve. The two float parameters change meaning with the ease: the first is the overshoot of the
 * back curves, the amplitude of the elastic ones or the number of flashes, and the period matters
 * only to elastic and flash.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Evaluated in double: the curves are compared against reference values to
// 1e-5 and float exp2/sin lose that near the ends of expo and elastic.
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;

// Four parabolas, with k = d * d so that the first reaches 1 at t = 1 / d. Each later one is
// centred and lifted to start and end at 1: the second is lowest at 1.5 / d with 0.75, and 0.5 / d
// to either side it gives 0.25 + 0.75 = 1.
double OutBounce(double t) {
  constexpr double k = 7.5625, d = 2.75;
  if (t < 1 / d) return k * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return k * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return k * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return k * t * t + 0.984375;
}
double InBounce(double t) { return 1 - OutBounce(1 - t); }

// Amplitude below 1 (and the back default, which no caller means as an
// amplitude) is the plain curve: s = p / 4.
double ElasticAmplitude(float a) { return (a == kDefaultOvershoot || a < 1) ? 1.0 : a; }

// The shift s makes the wave -1 at t = 0, which is why OutElastic starts at 0 and InElastic ends
// at 1. It needs a >= 1, as asin(1 / a) is undefined below that; ElasticAmplitude sees to it.
double ElasticWave(double a, double p, double t) {
  double s = a == 1 ? p / 4 : p / kTwoPi * std::asin(1 / a);
  return a * std::sin((t - s) * kTwoPi / p);
}

double InElastic(double t, double a, double p) {
  double t1 = t - 1;
  return -std::exp2(10 * t1) * ElasticWave(a, p, t1);
}
double OutElastic(double t, double a, double p) {
  return std::exp2(-10 * t) * ElasticWave(a, p, t) + 1;
}
double InOutElastic(double t, double a, double p) {
  // Both halves meet at t1 = 0, where the wave is -1: the left gives 0.5 and the right -0.5 + 1 =
  // 0.5.
  double t1 = 2 * t - 1;
  if (t1 < 0) return -0.5 * std::exp2(10 * t1) * ElasticWave(a, p, t1);
  return 0.5 * std::exp2(-10 * t1) * ElasticWave(a, p, t1) + 1;
}

// t^n by multiplication: std::pow costs more than the rest of a tween's frame.
double Power(double t, int n) {
  double r = t;
  for (int i = 1; i < n; ++i) r *= t;
  return r;
}

double InOutPower(double t, int n) {
  if (t < 0.5) return 0.5 * Power(2 * t, n);
  return 1 - 0.5 * Power(2 - 2 * t, n);
}

double FlashInner(Ease e, double u) {
  switch (e) {
    case Ease::InFlash:
      return u * u;
    case Ease::OutFlash:
      return u * (2 - u);
    case Ease::InOutFlash:
      return InOutPower(u, 2);
    default:
      return u;
  }
}

int FlashCount(float count) { return std::max(1, static_cast<int>(std::lround(count))); }

// The value the curve passes at the end of flash j (0 is the start). Flashes
// alternate between the end value (odd j) and the start (even j). With a
// period the turning points in between are pulled in: towards the final value
// for weaker later flashes, towards the start for weaker early ones.
double FlashPoint(int j, int n, double period) {
  double raw = (j % 2 == 0) ? 0.0 : 1.0;
  // Two flashes have one inner point and nothing to spread the weights over: n - 2 would divide by
  // zero.
  if (j == 0 || j == n || period == 0 || n < 3) return raw;
  double p = std::clamp(period, -1.0, 1.0);
  if (p < 0) {
    double last = (n % 2 == 0) ? 0.0 : 1.0;
    // w falls from 1 at j = 1 to 1 + p at j = n - 1. With n = 4 and p = -1 the inner points become
    // 1, 0, 0.
    double w = 1 + p * (j - 1) / (n - 2);
    return last + (raw - last) * w;
  }
  // w rises from 1 - p at j = 1 to 1 at j = n - 1. With n = 4 and p = 0.5 the inner points become
  // 0.5, 0, 1.
  double w = 1 - p * (n - 1 - j) / (n - 2);
  return raw * w;
}

double FlashValue(Ease e, double t, float count, float period) {
  int n = FlashCount(count);
  double pos = t * n;
  // k is the flash that t falls in, capped so that k + 1 stays within n. With 4 flashes, t = 0.625
  // gives pos 2.5: halfway from point 2 to point 3.
  int k = std::min(n - 1, static_cast<int>(std::floor(pos)));
  double a = FlashPoint(k, n, period), b = FlashPoint(k + 1, n, period);
  return a + (b - a) * FlashInner(e, pos - k);
}

double Evaluate(Ease e, double t, float overshoot, float period) {
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -0.5 * (std::cos(t * kTwoPi / 2) - 1);
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      return InOutPower(t, 2);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - Power(1 - t, 3);
    case Ease::InOutCubic:
      return InOutPower(t, 3);
    case Ease::InQuart:
      return Power(t, 4);
    case Ease::OutQuart:
      return 1 - Power(1 - t, 4);
    case Ease::InOutQuart:
      return InOutPower(t, 4);
    case Ease::InQuint:
      return Power(t, 5);
    case Ease::OutQuint:
      return 1 - Power(1 - t, 5);
    case Ease::InOutQuint:
      return InOutPower(t, 5);
    case Ease::InExpo:
      // Near t = 0 this is still about 0.001 (2^-10), so the exact 0 comes from EaseValue.
      return std::exp2(10 * (t - 1));
    case Ease::OutExpo:
      return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      if (t < 0.5) return 0.5 * std::exp2(20 * t - 10);
      return 1 - 0.5 * std::exp2(10 - 20 * t);
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      if (t < 0.5) return 0.5 * (1 - std::sqrt(1 - 4 * t * t));
      return 0.5 * (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1);
    case Ease::InElastic:
      // A period of 0 selects the default, which also keeps ElasticWave from dividing by zero.
      return InElastic(t, ElasticAmplitude(overshoot), period == 0 ? 0.3 : period);
    case Ease::OutElastic:
      return OutElastic(t, ElasticAmplitude(overshoot), period == 0 ? 0.3 : period);
    case Ease::InOutElastic:
      return InOutElastic(t, ElasticAmplitude(overshoot), period == 0 ? 0.45 : period);
    case Ease::InBack: {
      double s = overshoot;
      // Negative while t < s / (s + 1): with s = 1.5, t = 0.4 gives 0.16 * (1 - 1.5) = -0.08.
      return t * t * ((s + 1) * t - s);
    }
    case Ease::OutBack: {
      double s = overshoot, u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::InOutBack: {
      double s = overshoot * 1.525;
      if (t < 0.5) {
        double u = 2 * t;
        return 0.5 * u * u * ((s + 1) * u - s);
      }
      double u = 2 * t - 2;
      return 0.5 * (u * u * ((s + 1) * u + s) + 2);
    }
    case Ease::InBounce:
      return InBounce(t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      if (t < 0.5) return 0.5 * InBounce(2 * t);
      return 0.5 * OutBounce(2 * t - 1) + 0.5;
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash:
      return FlashValue(e, t, overshoot, period);
  }
  return t;
}

// Relies on the flash eases being neighbours in the enum, from Flash to InOutFlash.
bool IsFlash(Ease e) { return e >= Ease::Flash && e <= Ease::InOutFlash; }

// The order must match the enum, because both name lookups cast between index and Ease.
constexpr const char* kNames[kEaseCount] = {
    "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",     "OutQuad",
    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",    "OutQuart",
    "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",     "OutExpo",
    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic",  "OutElastic",
    "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",   "OutBounce",
    "InOutBounce",  "Flash",   "InFlash",  "OutFlash",   "InOutFlash",
};

}  // namespace

float EaseValue(Ease e, float t, float overshootOrAmplitude, float period) {
  // Exact ends (and no NaN from a t outside the curve's domain).
  if (!(t > 0)) return 0.0f;
  if (t >= 1) {
    // An even number of flashes ends back at the start value: 4 gives 0, 3 gives 1.
    if (IsFlash(e)) return FlashCount(overshootOrAmplitude) % 2 == 0 ? 0.0f : 1.0f;
    return 1.0f;
  }
  return static_cast<float>(Evaluate(e, t, overshootOrAmplitude, period));
}

// The match is exact, case included. ok may be null, but it alone tells an unknown name from a
// real "OutQuad".
Ease EaseFromName(std::string_view name, bool* ok) {
  for (int i = 0; i < kEaseCount; ++i) {
    if (name == kNames[i]) {
      if (ok) *ok = true;
      return static_cast<Ease>(i);
    }
  }
  if (ok) *ok = false;
  return Ease::OutQuad;
}

const char* EaseName(Ease e) {
  int i = static_cast<int>(e);
  return (i >= 0 && i < kEaseCount) ? kNames[i] : "OutQuad";
}

}  // namespace engine
