// A board reduced to one 64-bit mask per shape kind (bit i = cell i), and which cells of
// such a board would find a pattern. The move search tries its swaps on these masks; they
// must answer exactly as the shapes' own FindPattern tests do.
#pragma once

#include <array>
#include <cstdint>

#include "board/Shape.h"

class PatternMasks {
public:
    std::uint64_t Mask(ShapeKind kind) const { return m_masks[kind]; }
    void Add(int index, ShapeKind kind) { m_masks[kind] |= Bit(index); }

    // The cells of `mask` (all holding `kind`) whose FindPattern would append anything.
    static constexpr std::uint64_t Tested(ShapeKind kind, std::uint64_t mask);

    bool HoldsPattern(ShapeKind kind) const { return Tested(kind, m_masks[kind]) != 0; }
    // Bit k set when some shape of kind k finds a pattern.
    unsigned KindsHoldingPatterns() const
    {
        unsigned kinds = 0;
        for (int kind = 0; kind < kShapeKinds; ++kind) {
            kinds |= HoldsPattern(static_cast<ShapeKind>(kind)) ? 1u << kind : 0u;
        }
        return kinds;
    }

    static constexpr std::uint64_t Bit(int index) { return std::uint64_t{1} << index; }

private:
    static constexpr std::uint64_t kNotColumn0 = ~0x0101010101010101ULL;
    static constexpr std::uint64_t kNotColumn7 = ~0x8080808080808080ULL;

    // Bit i of each result: cell i's neighbour in that direction exists and is in the mask.
    static constexpr std::uint64_t Right(std::uint64_t m) { return (m >> 1) & kNotColumn7; }
    static constexpr std::uint64_t Left(std::uint64_t m) { return (m << 1) & kNotColumn0; }
    static constexpr std::uint64_t Down(std::uint64_t m) { return m >> 8; }
    static constexpr std::uint64_t Up(std::uint64_t m) { return m << 8; }
    static constexpr std::uint64_t DownRight(std::uint64_t m) { return (m >> 9) & kNotColumn7; }
    static constexpr std::uint64_t DownLeft(std::uint64_t m) { return (m >> 7) & kNotColumn0; }
    static constexpr std::uint64_t UpRight(std::uint64_t m) { return (m << 7) & kNotColumn7; }
    static constexpr std::uint64_t UpLeft(std::uint64_t m) { return (m << 9) & kNotColumn0; }

    std::array<std::uint64_t, kShapeKinds> m_masks{};
};

// Each case mirrors one kind's FindPattern: a cell finds a pattern exactly when the
// neighbours its test looks at hold its kind.
constexpr std::uint64_t PatternMasks::Tested(ShapeKind kind, std::uint64_t m)
{
    switch (kind) {
    case Bar: {
        // A line of three: bars on both sides, or two on one side.
        const std::uint64_t r = Right(m), l = Left(m), u = Up(m), d = Down(m);
        const std::uint64_t row = (r & l) | (r & Right(r)) | (l & Left(l));
        const std::uint64_t column = (u & d) | (u & Up(u)) | (d & Down(d));
        return m & (row | column);
    }
    case Triangle:
        return m & ((Down(m) & DownRight(m)) | (Up(m) & UpRight(m)) | (Down(m) & DownLeft(m)) |
                    (Up(m) & UpLeft(m)));
    case Square:
        return m & Down(m) & DownRight(m) & Right(m);
    case Cross:
        return m & UpRight(m) & UpLeft(m) & DownRight(m) & DownLeft(m);
    case Arrow: {
        const std::uint64_t ur = UpRight(m), ul = UpLeft(m), dr = DownRight(m), dl = DownLeft(m);
        return m & ((ur & ul) | (ur & dr) | (dr & dl) | (dl & ul));
    }
    }
    return 0;
}
