// The printer and picture hooks of the text layout.
#include "reptexthooks.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <memory>

#include "persist/filevalue.h"
#include "ui/drawsurface.h"
#include "ui/printer.h"
#include "ui/reptext.h"

DrawSurface* repMeasuringPrinter() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
    // Made after the program's printer, so it goes away before it.
    static const std::unique_ptr<PrinterSurface> surface = std::make_unique<PrinterSurface>(prnCurrentPrinter());
    return surface.get();
}

void repDrawStoredPicture(DrawSurface& target, const std::string& fileValue, double x, double y,
                          double width, double height) {
    if (width <= 0 || height <= 0) return;
    const QString path = neSaveFileValue(fileValue, -1, QString(), std::string());
    if (path.isEmpty()) return;
    QImageReader reader(path);
    const QImage picture = reader.read();
    if (picture.isNull()) return;
    target.DrawPicture(picture, QRectF(x, y, width, height));
}

void repInstallTextHooks() {
    RepTextHooks& hooks = repTextHooks();
    hooks.printer = repMeasuringPrinter;
    hooks.drawFieldPicture = repDrawStoredPicture;
}
