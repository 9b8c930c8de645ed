// The designer's rubber band (rubberband.h).
#include "designer/rubberband.h"

RubberBand::RubberBand(QWidget* parent)
    : QRubberBand(QRubberBand::Rectangle, parent),
      Control(*this, 0, QPalette::Base, 0, QPalette::Text) {
    // Mouse events go to the widget beneath, as if the band were absent.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}
