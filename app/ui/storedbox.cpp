// The texts a window stores, refused when the open database cannot hold
// their letters (storedbox.h).
#include "ui/storedbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

#include "core/codec.h"
#include "core/storedtext.h"
#include "ui/uitext.h"

namespace {

// Property of a box left out of the checks.
constexpr const char* kNotStored = "kzmNotStored";
// Property holding the letters last told for a box typed into.
constexpr const char* kToldUnfit = "kzmToldUnfit";

// Whether the user may type into w and its text is one the checks read:
// not inside a box left out (an editable combo's or a tree's editor is its
// box's).
bool typedInto(const QWidget& w) {
    if (!w.isVisible() || !w.isEnabled()) return false;
    for (const QWidget* p = &w; p; p = p->parentWidget())
        if (uiIsNotStored(*p)) return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(&w)) return !line->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&w)) return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(&w)) return !rich->isReadOnly();
    return false;
}

// The letters of box's text that the database it is written to lacks.
QString unfitIn(const QWidget& box) { return codecUnfit(uiBoxText(box), uiTargetPage(box)); }

// The refusal told for box, which takes the focus with its text kept.
void refuse(QWidget& box, const QString& unfit) {
    stTellUnfit(unfit);
    box.setFocus(Qt::OtherFocusReason);
}

}  // namespace

void uiMarkNotStored(QWidget& box) { box.setProperty(kNotStored, true); }

bool uiIsNotStored(const QWidget& box) { return box.property(kNotStored).toBool(); }

QString uiBoxText(const QWidget& box) {
    if (const auto* line = qobject_cast<const QLineEdit*>(&box)) return line->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&box)) return plain->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(&box)) return rich->toPlainText();
    if (const auto* combo = qobject_cast<const QComboBox*>(&box)) return combo->currentText();
    return {};
}

QWidget* uiUnfitBox(QWidget& area) {
    QList<QWidget*> boxes = area.findChildren<QWidget*>();
    boxes.prepend(&area);
    for (QWidget* w : boxes)
        if (typedInto(*w) && !unfitIn(*w).isEmpty()) return w;
    return nullptr;
}

bool uiRefuseUnfitIn(QWidget& area) {
    QWidget* box = uiUnfitBox(area);
    if (!box) return false;
    refuse(*box, unfitIn(*box));
    return true;
}

bool uiRefuseUnfitTyped(QWidget& area) {
    QWidget* box = uiUnfitBox(area);
    if (!box) {
        // Every box fits again: the same letters typed later are told again.
        for (QWidget* w : area.findChildren<QWidget*>())
            if (w->property(kToldUnfit).isValid()) w->setProperty(kToldUnfit, QVariant());
        return false;
    }
    // Told once while the box stays unfit: again only for a letter not told
    // yet (removing letters one by one, the user is left to correct).
    const QString unfit = unfitIn(*box);
    QString told = box->property(kToldUnfit).toString();
    const qsizetype before = told.size();
    codecAddUnfit(told, unfit);
    if (told.size() != before) {
        box->setProperty(kToldUnfit, told);
        refuse(*box, unfit);
    }
    return true;
}

void uiForgetTold(QWidget& box) {
    if (box.property(kToldUnfit).isValid()) box.setProperty(kToldUnfit, QVariant());
}

std::optional<std::string> uiStoredText(QWidget& box) {
    // Line breaks as the model keeps them (CR LF), the letters through the
    // one routine that refuses what the database lacks.
    QString text = uiBoxText(box);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\n'), QStringLiteral("\r\n"));
    QString unfit;
    std::optional<std::string> bytes = codecStoredText(text, uiTargetPage(box), &unfit);
    if (!bytes) refuse(box, unfit);
    return bytes;
}
