// The printer and picture hooks of the text layout.
#include "reptexthooks.h"

#include <QGuiApplication>

#include <cmath>
#include <cstdint>
#include <memory>

#include "repfigure.h"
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
    // The same drawing as a picture field's: fitted, proportions kept, centred.
    repDrawFieldPicture(target, static_cast<int32_t>(std::nearbyint(x)), static_cast<int32_t>(std::nearbyint(y)),
                        static_cast<int32_t>(std::nearbyint(width)), static_cast<int32_t>(std::nearbyint(height)),
                        fileValue);
}

void repInstallTextHooks() {
    RepTextHooks& hooks = repTextHooks();
    hooks.printer = repMeasuringPrinter;
    hooks.drawFieldPicture = repDrawStoredPicture;
}
