// The designer's image lists (edimages.h).
#include "designer/edimages.h"

#include <QImage>
#include <QString>

#include <string>

#include "core/services.h"
#include "ui/imagelist.h"

namespace {

void loadInto(ImageList& list, const QString& folder, const std::string& key) {
    // The parts are joined as they stand, so folder must end in a slash: "Data/editor/" and "cut"
    // give Data/editor/cut.png.
    const QImage picture(suProgramFolder() + folder + QString::fromStdString(key) + QStringLiteral(".png"));
    if (!picture.isNull()) list.Add(key, picture);
}

}  // namespace

ImageList& edEditorImages() {
    // Filled on the first call only; a picture file changed later is not read again during the
    // run.
    static ImageList list = [] {
        ImageList l;
        for (const char* key : kEditorImageKeys) loadInto(l, QStringLiteral("Data/editor/"), key);
        return l;
    }();
    return list;
}

ImageList& edDragImages() {
    static ImageList list = [] {
        ImageList l;
        // Keys count from 1, so the bound is inclusive.
        for (int i = 1; i <= kDragImageCount; ++i) loadInto(l, QStringLiteral("Data/drag/"), std::to_string(i));
        return l;
    }();
    return list;
}
