// The BONUS picture's fall: it drops from y 20, bounces where it reaches y 90 and settles
// there, integrated by the time that each frame took.
#pragma once

#include <cstdint>

class BonusFall {
public:
    static constexpr double kStartY = 20.0;
    static constexpr double kRestY = 90.0;
    static constexpr double kGravity = 0.0004;  // pixels a millisecond squared
    // The longest step the fall is integrated in, about one frame at 60 Hz. The bounce rule
    // only settles when gravity adds less than the rest speed in one step; a slow frame is
    // split into steps of this length instead of being taken whole.
    static constexpr std::uint32_t kMaxStepMs = 17;

    // Shows the picture at the top, still.
    void Start();
    // Lets `ms` milliseconds of the fall pass, in steps of at most kMaxStepMs.
    void Advance(std::uint32_t ms);
    // One step of the bounce rule over `dt` milliseconds.
    void Step(double dt);
    bool Resting() const;

    double m_bonusVelocity = 0.0;  // pixels a millisecond, downwards
    double m_bonusY = 0.0;         // top of the picture
    bool m_bonusShown = false;

private:
    bool m_firstBounce = true;
};
