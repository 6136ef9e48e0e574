// The five shape kinds: each tells its kind and finds the patterns of its own kind; where
// it stands is kept for the renderer, which draws its picture.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Cell;

enum ShapeKind : std::uint32_t { Bar = 0, Triangle = 1, Square = 2, Cross = 3, Arrow = 4 };
inline constexpr int kShapeKinds = 5;

class Shape;

// A new shape of `kind`, not yet placed.
std::unique_ptr<Shape> MakeShape(ShapeKind kind);

class Shape {
public:
    virtual ~Shape() = default;
    // Appends the cells of every pattern of this kind that `cell` (this shape's cell) is in.
    virtual void FindPattern(Cell* cell, std::vector<Cell*>& out) const = 0;
    virtual ShapeKind Kind() const = 0;

    void SetPosition(std::int32_t x, std::int32_t y)
    {
        m_x = x;
        m_y = y;
    }
    std::int32_t X() const { return m_x; }
    std::int32_t Y() const { return m_y; }

protected:
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
};

class BarShape final : public Shape {
public:
    void FindPattern(Cell* cell, std::vector<Cell*>& out) const override;
    ShapeKind Kind() const override { return Bar; }
};

class TriangleShape final : public Shape {
public:
    void FindPattern(Cell* cell, std::vector<Cell*>& out) const override;
    ShapeKind Kind() const override { return Triangle; }
};

class SquareShape final : public Shape {
public:
    void FindPattern(Cell* cell, std::vector<Cell*>& out) const override;
    ShapeKind Kind() const override { return Square; }
};

class CrossShape final : public Shape {
public:
    void FindPattern(Cell* cell, std::vector<Cell*>& out) const override;
    ShapeKind Kind() const override { return Cross; }
};

class ArrowShape final : public Shape {
public:
    void FindPattern(Cell* cell, std::vector<Cell*>& out) const override;
    ShapeKind Kind() const override { return Arrow; }
};
