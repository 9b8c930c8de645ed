// The template editor's preview window (see textpreview.h).
#include "export/textpreview.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/textable.h"
#include "ui/modal.h"
#include "ui/uitext.h"

namespace {

// The window's first size in pixels.
constexpr int kWidth = 640, kHeight = 420;
// Text 8: "Close".
constexpr int16_t kCloseText = 8;

}  // namespace

// The window lives on the stack and owns its layout, text box and button box as children, so they
// go when the function returns. That is why it has to be shown modally from here.
void toShowTextPreview(const QString& title, const QString& text) {
    QDialog window;
    window.setObjectName(QLatin1String(kTextPreviewObjectName));
    window.setWindowTitle(title);
    window.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QPlainTextEdit(&window);
    box->setObjectName(QLatin1String(kTextPreviewTextObjectName));
    box->setReadOnly(true);
    // Without wrapping each output line stays on one row, and the fixed-width font keeps its
    // columns aligned.
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    box->setPlainText(text);
    layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(&window);
    QPushButton* close = buttons->addButton(uiToWidget(txtGet(kCloseText, 0)), QDialogButtonBox::RejectRole);
    close->setDefault(true);
    // A button with RejectRole makes the box emit rejected, which ends the dialog just as Escape
    // does.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    layout->addWidget(buttons);
    window.resize(kWidth, kHeight);
    uiShowModal(window);
}
