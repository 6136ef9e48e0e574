#include "app/BonusFall.h"

#include <cmath>


void BonusFall::Start()
{
    m_bonusVelocity = 0.0;
    m_bonusY = kStartY;
    m_bonusShown = true;
    m_firstBounce = true;
}

bool BonusFall::Resting() const { return std::fabs(m_bonusVelocity) < 0.01 && m_bonusY > kRestY - 1.0; }

void BonusFall::Step(double dt)
{
    const double v = dt * kGravity + m_bonusVelocity;
    m_bonusVelocity = v;
    // A first contact found deep below the rest line bounces harder, so that the picture
    // comes back up into view.
    if (m_firstBounce && m_bonusY >= 118.0) {
        m_bonusVelocity = v * -0.9;
        m_firstBounce = false;
    } else if (m_bonusY >= kRestY && v >= 0.0) {
        m_bonusVelocity = v * -0.5;
    }
    m_bonusY += dt * m_bonusVelocity;
}

void BonusFall::Advance(std::uint32_t ms)
{
    const std::uint32_t steps = (ms + kMaxStepMs - 1) / kMaxStepMs;
    const double dt = steps == 0 ? 0.0 : static_cast<double>(ms) / steps;
    for (std::uint32_t i = 0; i < steps; ++i) Step(dt);
}
