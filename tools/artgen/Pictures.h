// The groups of pictures the generator draws, each adding its pictures to the book.
#pragma once

#include <string>

#include "ArtBook.h"
#include "Materials.h"
#include "TextRenderer.h"

// Shape kinds in the game's order: bar, triangle, square, cross, arrow.
constexpr int kShapeKinds = 5;
Rgb ShapeColour(int kind);
// The silhouette of a shape kind in the square (x, y) to (x + size, y + size).
Mask ShapeMask(const Canvas& canvas, int kind, float x, float y, float size);
// A shape painted into a canvas: outline, glossy body.
void PaintShape(Canvas& canvas, int kind, float x, float y, float size);

void DrawShapes(ArtBook& book);
void DrawExplosions(ArtBook& book);
void DrawMarkers(ArtBook& book);
void DrawEmblemAndIcon(ArtBook& book);
void DrawFrame(ArtBook& book, TextRenderer& text);
void DrawGameOver(ArtBook& book, TextRenderer& text);
void DrawControls(ArtBook& book, TextRenderer& text);
void DrawAboutPanel(ArtBook& book, TextRenderer& text);
void DrawHighScoreScreen(ArtBook& book, TextRenderer& text);
void DrawNameEntry(ArtBook& book, TextRenderer& text);
void DrawFont(ArtBook& book, TextRenderer& text);

// The help document, with its pictures inline.
std::string HelpDocument(const ArtBook& book);
// The playing screen put together from the pictures, to judge how they look side by side.
enum class Scene { Playing, GameMenu, LevelMenu, HelpMenu, TimeUp, NoMoves, About, HighScores, Bonus };
Image8 ScreenMockup(const ArtBook& book, Scene scene);
// Every picture at twice its size on a neutral ground, each labelled with its id.
Image8 ContactSheet(const ArtBook& book, TextRenderer& text);
