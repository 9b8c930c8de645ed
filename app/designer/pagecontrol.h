// Placing a control on a page of the designer's property panel: made as a
// child of the page frame, named, placed in twips and shown.
#pragma once

#include <QString>
#include <QWidget>

// The height of one row of controls on the panel's pages (twips).
inline constexpr int kEdPageRow = 315;

template <typename C>
C* edPlaceControl(QWidget& parent, const char* name, int left, int top, int width,
                  int height = kEdPageRow) {
    auto* c = new C(&parent);
    c->setObjectName(QString::fromLatin1(name));
    c->Move(left, top, width, height);
    c->SetVisible(true);
    return c;
}
