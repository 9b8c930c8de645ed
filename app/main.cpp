// Entry point of the program KZM_VN: creates the application, registers the
// services that the lower layers call upward, and shows the main window.
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

#include "core/services.h"
#include "strovane.h"

namespace {

// Message boxes of the lower layers, shown modally with Qt.
class WidgetMessageBox final : public MessageBoxService {
public:
    int msgBox(const std::string& text, int buttons, const std::string& title, bool) override {
        QMessageBox box;
        box.setWindowTitle(title.empty() ? QStringLiteral("KZM_VN") : QString::fromLatin1(title));
        box.setText(QString::fromLatin1(text));
        switch (buttons & 0x70) {
            case vbCritical: box.setIcon(QMessageBox::Critical); break;
            case vbQuestion: box.setIcon(QMessageBox::Question); break;
            case vbExclamation: box.setIcon(QMessageBox::Warning); break;
            case vbInformation: box.setIcon(QMessageBox::Information); break;
            default: break;
        }
        struct Button { QMessageBox::StandardButton qt; int answer; };
        static const std::vector<Button> kSets[6] = {
            {{QMessageBox::Ok, vbOK}},
            {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}},
            {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry},
             {QMessageBox::Ignore, vbIgnore}},
            {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}},
            {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}},
            {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}},
        };
        int set = buttons & 0x0F;
        if (set > 5) set = 0;
        const auto& list = kSets[set];
        for (const auto& b : list) box.addButton(b.qt);
        size_t def = static_cast<size_t>((buttons & 0x300) >> 8);
        box.setDefaultButton(list[def < list.size() ? def : 0].qt);
        auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
        for (const auto& b : list)
            if (b.qt == pressed) return b.answer;
        return strovaneDefaultAnswer(buttons);
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KZM_VN"));

    WidgetMessageBox messageBox;
    setMessageBoxService(&messageBox);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("KZM_VN"));
    window.resize(1024, 700);
    window.show();

    int rc = app.exec();
    setMessageBoxService(nullptr);
    return rc;
}
