// The widths of the lists on the property panel's pages (pagecontrol.h).
#include "designer/pagecontrol.h"

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStringList>

#include <algorithm>

#include "ui/geometry.h"

int edComboTextRoomPx(const QComboBox& combo) {
    QStyleOptionComboBox opt;
    opt.initFrom(&combo);
    opt.editable = combo.isEditable();
    opt.frame = combo.hasFrame();
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &combo);
    // The style draws the shown entry one pixel inside the field each side.
    return field.width() - 2;
}

int edComboWidthFor(const QComboBox& combo, const QStringList& texts, int least) {
    int widest = 0;
    for (const QString& text : texts) widest = std::max(widest, combo.fontMetrics().horizontalAdvance(text));
    // The frame and the arrow take what the list's width gives beyond the
    // text area.
    const int around = combo.width() - edComboTextRoomPx(combo);
    return std::max(least, uiPxToTwips(widest + around + 1));
}

int edComboWidthFor(const QComboBox& combo, int least) {
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i) texts << combo.itemText(i);
    return edComboWidthFor(combo, texts, least);
}
