// The designer's rubber band: the rectangle a drag on the empty canvas
// draws to select the elements it touches. A QRubberBand with the control
// layer's geometry in twips, so the canvas code places it like any other
// control of the canvas.
#pragma once

#include <QRubberBand>

#include "ui/controls.h"

class RubberBand : public QRubberBand, public Control {
    Q_OBJECT
public:
    explicit RubberBand(QWidget* parent = nullptr);
};
