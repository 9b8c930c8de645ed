// The rubber band on the designer's canvas: a press on the empty canvas
// notes its start (placing.h), a move with the left button beyond three
// pixels shows the band, and the release selects every element of the
// shown sheet (or of all sheets) that the band touches. During an element
// drag the canvas's moves track the pointer and show the guide lines, and
// its release drops the element first.
#pragma once

#include <cstdint>
#include <vector>

struct ElementRec;
struct FormRec;

// A move over the canvas at (x, y) canvas twips with the button mask (1
// left, 2 right, 4 middle).
void edCanvasMove(int button, double x, double y);
// The release of button over the canvas.
void edCanvasRelease(int button);

// The elements of form that the band (left, top, width, height; twips)
// touches, shared edges counting, on all sheets (sheet id 0) or on sheet
// sheetId, in element order.
std::vector<ElementRec> edBandElements(const FormRec& form, int32_t sheetId, int32_t left, int32_t top,
                                       int32_t width, int32_t height);
