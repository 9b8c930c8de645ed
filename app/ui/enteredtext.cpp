// The text a line box held when the user went into it (see enteredtext.h).
#include "ui/enteredtext.h"

#include <QEvent>
#include <QLineEdit>
#include <QVariant>

namespace {

constexpr const char* kEnteredText = "kzmEnteredText";

class EntryWatch final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            if (auto* box = qobject_cast<QLineEdit*>(watched)) box->setProperty(kEnteredText, box->text());
        return false;
    }
};

}  // namespace

void uiRememberEnteredText(QLineEdit& box) { box.installEventFilter(new EntryWatch(&box)); }

QString uiEnteredText(const QLineEdit& box) {
    const QVariant entered = box.property(kEnteredText);
    return entered.isValid() ? entered.toString() : box.text();
}
