// Pressing and dragging element controls on the designer's canvas. A press
// selects the element and notes where it went down; a move of more than 10
// twips with the left button alone starts a drag, during which the guide
// lines show the snapped landing place; the drop moves the control there
// (clamped to the canvas) and stores the layout. The same routines serve
// the multi-selection frame msSelPic (press mode "ms"), whose drop moves
// every member. The state lives on the window (designerform.h: desPressX,
// desPressed, desObjInDrag, ...).
//
// Coordinates are twips: x and y of a control's events in that control's
// own coordinates, canvas points relative to MainPic.
#pragma once

#include <cstdint>
#include <string>

#include <QPoint>

class Control;
class QWidget;

// A press on element control `control` of kind and control index at (x, y)
// with button (1 left, 2 right, 4 middle): labels, shapes and static images
// first try to create the armed tool's element there; then the element is
// selected and the press noted; a list deselects its items, labels and
// shapes set the focus flag.
void edElementPress(int16_t kind, int16_t controlIndex, Control& control, int button, double x, double y);
// Notes a press on control (an element control or the frame): the press
// point, size and mode; placing mode ends.
void ElMouseDown(Control& control, double x, double y, int button, const std::string& mode);
// Tracks the pointer over control with the button mask (1 left, 2 right,
// 4 middle); shift is not used.
void ElMouseMove(Control& control, int button, int shift, double x, double y);
// The release on an element control: drops a running drag, clears the
// press and resize state; the right button shows the Edit menu.
void ElMouseUp(int button);
// Drops the dragged control at the last tracked pointer place (an image
// shifted by its border); nothing unless a press waits and a drag runs.
void ElDropDragged();
// Moves control to (left, top) on the canvas, clamped unless the form is
// selected, with the combo's cover or the shape's figure; places the
// handles and stores the layout; in mode "ms" the multi-selection follows.
void MoveElTo(Control& control, int32_t& left, int32_t& top);
// Moves the selected element (or the multi-selection) by stepsX and
// stepsY grid steps (ProgramOptions.gridx and gridy), as a drop there
// does: clamped to the canvas, handles placed, layout stored. Nothing
// when the form itself is selected.
void edNudgeSelection(int stepsX, int stepsY);
// A drop of the dragged control on the bare canvas at (x, y) canvas twips:
// moved to the pointer less the press point, snapped, no border shift.
void edCanvasDrop(Control& source, double x, double y);
// The guide lines and outline of the dragged control at canvas point
// (x, y) less the press point, snapped to the grid.
void ShowDragOutline(double x, double y);
// The focus flag of the canvas.
void SetCanvasFocused();
void ClearCanvasFocused();

// The release of a press that began on control: while a drag runs, the
// widget under the pointer (global position) decides the drop: the bare
// canvas drops there, the multi-selection frame takes it as its own drop,
// anything else on the canvas (the control itself, another element, a
// guide line, a handle) drops at the tracked place. Then ElMouseUp.
void edControlReleased(Control& control, int button, QPoint global);
// The control dragged now (nullptr none).
Control* edDraggedControl();
