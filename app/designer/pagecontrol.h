// Placing a control on a page of the designer's property panel: made as a
// child of the page frame, named, placed in twips and shown; and the width
// a list needs to show its entries whole.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;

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

// The room in pixels a list has for the text of its shown entry, at its
// present width (the style's text field less its inner margin).
int edComboTextRoomPx(const QComboBox& combo);
// The width in twips at which the list shows its longest entry whole (or
// the longest of texts, the entries it may be given); at least least.
int edComboWidthFor(const QComboBox& combo, int least);
int edComboWidthFor(const QComboBox& combo, const QStringList& texts, int least);
