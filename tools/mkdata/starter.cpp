// The shipped databases and data files, made with the program's own routines.
#include "starter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/codec.h"
#include "core/partext.h"
#include "persist/dbclose.h"
#include "persist/dbcreate.h"
#include "persist/defaults.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/headhooks.h"
#include "persist/head.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/newobjects.h"
#include "persist/records.h"

namespace starter {

namespace {

// A 16 x 16 icon: a filled shape on the magenta key colour.
QImage icon(QColor fill, QColor edge, int shape) {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(QColor(255, 0, 255));
    QPainter p(&img);
    p.setPen(edge);
    p.setBrush(fill);
    switch (shape) {
        case 0:  // folder
            p.drawRect(1, 4, 13, 9);
            p.drawRect(1, 2, 5, 2);
            break;
        case 1:  // record: a sheet with lines
            p.drawRect(3, 1, 9, 13);
            p.drawLine(5, 5, 10, 5);
            p.drawLine(5, 8, 10, 8);
            p.drawLine(5, 11, 10, 11);
            break;
        case 2:  // no icon: a crossed frame
            p.setBrush(Qt::NoBrush);
            p.drawRect(2, 2, 11, 11);
            p.drawLine(2, 2, 13, 13);
            p.drawLine(13, 2, 2, 13);
            break;
        case 4:  // chart: three bars on a base line
            p.drawRect(2, 8, 3, 6);
            p.drawRect(6, 4, 3, 10);
            p.drawRect(10, 6, 3, 8);
            p.drawLine(1, 14, 14, 14);
            break;
        case 5:  // calendar: a page with a header band and a grid
            p.drawRect(1, 2, 13, 12);
            p.fillRect(2, 3, 12, 3, edge);
            p.drawLine(1, 9, 14, 9);
            p.drawLine(5, 6, 5, 14);
            p.drawLine(10, 6, 10, 14);
            break;
        case 6:  // page: a globe
            p.drawEllipse(2, 2, 11, 11);
            p.drawLine(2, 7, 13, 7);
            p.drawEllipse(5, 2, 5, 11);
            break;
        case 7:  // query results: a magnifier over a list
            p.drawRect(1, 1, 9, 11);
            p.drawLine(3, 4, 8, 4);
            p.drawLine(3, 7, 8, 7);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(7, 7, 5, 5);
            p.drawLine(11, 11, 14, 14);
            break;
        case 8:  // plain list item: a pointer to the right
        {
            const QPoint arrow[] = {QPoint(5, 3), QPoint(11, 8), QPoint(5, 13)};
            p.drawPolygon(arrow, 3);
            break;
        }
        case 9:  // the heading of a section: a small pointer down
        {
            const QPoint arrow[] = {QPoint(3, 5), QPoint(12, 5), QPoint(7, 11)};
            p.drawPolygon(arrow, 3);
            break;
        }
        default:  // recycle bin
            p.drawRect(4, 4, 8, 10);
            p.drawLine(2, 3, 13, 3);
            p.drawLine(6, 1, 9, 1);
            break;
    }
    return img;
}

bool saveImage(const QImage& img, const QString& path, const char* format) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return img.save(path, format);
}

void setProp(std::string& props, const std::string& key, const std::string& value) {
    ParSet(props, key, value);
}

}  // namespace

bool closeGenerated() {
    if (!neSaveAll()) return false;
    // Saved as neCloseDB would save it; closed without its activity line.
    NoDatabaseOpen = true;
    return neCloseDB();
}

bool createDatabase(const QString& path) {
    QFile::remove(path);
    QString p = path;
    if (!neCreateDB(p)) return false;
    // The first folder beside the Recycle Bin, named after a text too.
    FolderRec first;
    neLoadFolder(kFirstFolderId, first, false, true);
    if (first.id == kFirstFolderId && first.name.empty()) {
        first.name = "New folder";
        neSaveFolder(kFirstFolderId, first, false);
    }
    // Its first form, named as the program names a new form: without a
    // name its entry in the Add menu would be a blank line.
    if (Head.formCount >= 1 && FormsTable.size() > 1 && FormsTable[1].name.empty()) {
        FormsTable[1].name = "Form";
        neSaveForms();
    }
    // The default users and groups, named as the program's English texts
    // name them (the head keeps them).
    const std::string groupNames[] = {"Administrators", "Users"};
    for (size_t g = 0; g < 2 && g < GroupList.items.size(); ++g)
        if (GroupList.items[g].name.empty()) GroupList.items[g].name = groupNames[g];
    if (!GroupList.items.empty() && GroupList.items[0].description.empty())
        GroupList.items[0].description = "Full rights";
    for (int32_t u = 0; u < UserList.count && static_cast<size_t>(u) < UserList.items.size(); ++u) {
        UserRec& user = UserList.items[static_cast<size_t>(u)];
        if (user.login.empty() || user.login == " " + std::to_string(u))
            user.login = u == 0 ? std::string("Admin") : "User " + std::to_string(u);
    }
    if (Head.queryCount >= 1 && !Head.queries.empty()) Head.queries[0].name = "All records";
    neSaveHead(Head);
    return true;
}

bool writeGif(const QImage& source, const QString& path) {
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    std::vector<QRgb> palette;
    std::vector<uint8_t> indexes;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y) | 0xFF000000u;
            auto it = std::find(palette.begin(), palette.end(), c);
            if (it == palette.end()) {
                if (palette.size() == 256) return false;
                palette.push_back(c);
                it = palette.end() - 1;
            }
            indexes.push_back(static_cast<uint8_t>(it - palette.begin()));
        }
    palette.resize(256, qRgb(0, 0, 0));
    QByteArray out("GIF87a");
    auto put16 = [&](int v) {
        out.append(static_cast<char>(v & 0xFF));
        out.append(static_cast<char>((v >> 8) & 0xFF));
    };
    put16(img.width());
    put16(img.height());
    out.append(static_cast<char>(0xF7));  // global table of 256 colours
    out.append('\0');
    out.append('\0');
    for (QRgb c : palette) {
        out.append(static_cast<char>(qRed(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qBlue(c)));
    }
    out.append(',');
    put16(0);
    put16(0);
    put16(img.width());
    put16(img.height());
    out.append('\0');
    out.append(static_cast<char>(8));  // minimum code size
    QByteArray data;
    uint32_t bits = 0;
    int count = 0;
    auto code = [&](int c) {
        bits |= static_cast<uint32_t>(c) << count;
        count += 9;
        while (count >= 8) {
            data.append(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    constexpr int kClear = 256, kEnd = 257;
    for (size_t i = 0; i < indexes.size(); ++i) {
        if (i % 254 == 0) code(kClear);
        code(indexes[i]);
    }
    code(kEnd);
    if (count > 0) data.append(static_cast<char>(bits & 0xFF));
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        out.append(static_cast<char>(block.size()));
        out.append(block);
    }
    out.append('\0');
    out.append(';');
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

bool writeFormIcons(const QString& root) {
    // The combo box's picture: a drop-down arrow on a button face.
    QImage combo(16, 16, QImage::Format_RGB32);
    combo.fill(QColor(212, 208, 200));
    {
        QPainter p(&combo);
        p.setPen(QColor(128, 128, 128));
        p.drawRect(0, 0, 15, 15);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        const QPoint arrow[] = {QPoint(4, 6), QPoint(12, 6), QPoint(8, 10)};
        p.drawPolygon(arrow, 3);
    }
    bool ok = writeGif(combo, root + "icons/combo.gif");
    // The link fields' pointer: a globe.
    QImage www(32, 32, QImage::Format_ARGB32);
    www.fill(Qt::transparent);
    {
        QPainter p(&www);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(20, 60, 140), 2));
        p.setBrush(QColor(120, 170, 230));
        p.drawEllipse(2, 2, 20, 20);
        p.drawLine(2, 12, 22, 12);
        p.drawEllipse(8, 2, 8, 20);
    }
    QDir().mkpath(root + "icons");
    ok = www.save(root + "icons/www.ico", "ICO") && ok;
    return ok;
}

bool writeDefaultPictures(const QString& root) {
    bool ok = saveImage(icon(QColor(240, 200, 80), QColor(120, 90, 20), 0),
                        root + "icons/default/root.bmp", "BMP");
    ok = saveImage(icon(QColor(255, 255, 255), QColor(60, 60, 140), 1),
                   root + "icons/default/record.bmp", "BMP") && ok;
    ok = saveImage(icon(QColor(255, 255, 255), QColor(128, 128, 128), 2),
                   root + "icons/default/noico.bmp", "BMP") && ok;
    ok = saveImage(icon(QColor(200, 220, 200), QColor(40, 90, 40), 3),
                   root + "icons/default/recycle.bmp", "BMP") && ok;
    // The icons of the special folders (chart, calendar, page, query results).
    ok = saveImage(icon(QColor(120, 170, 230), QColor(30, 60, 120), 4),
                   root + "icons/default/chart.bmp", "BMP") && ok;
    ok = saveImage(icon(QColor(255, 255, 255), QColor(170, 40, 40), 5),
                   root + "icons/default/calendar.bmp", "BMP") && ok;
    ok = saveImage(icon(QColor(170, 210, 240), QColor(20, 60, 140), 6),
                   root + "icons/default/html.bmp", "BMP") && ok;
    ok = saveImage(icon(QColor(255, 255, 230), QColor(90, 90, 90), 7),
                   root + "icons/default/query.bmp", "BMP") && ok;
    // The picture of a plain entry of the list dialogs ("dbnext").
    ok = saveImage(icon(QColor(90, 130, 200), QColor(30, 60, 120), 8),
                   root + "icons/default/dbnext.bmp", "BMP") && ok;
    // The picture of the section headings of the windows ("arsel").
    ok = saveImage(icon(QColor(240, 170, 60), QColor(150, 90, 20), 9),
                   root + "icons/default/arsel.bmp", "BMP") && ok;

    // The sample picture: a soft landscape of gradients and a sun.
    QImage pic(240, 160, QImage::Format_RGB32);
    QPainter p(&pic);
    QLinearGradient sky(0, 0, 0, 100);
    sky.setColorAt(0, QColor(110, 160, 230));
    sky.setColorAt(1, QColor(220, 235, 250));
    p.fillRect(0, 0, 240, 100, sky);
    QLinearGradient land(0, 100, 0, 160);
    land.setColorAt(0, QColor(120, 180, 90));
    land.setColorAt(1, QColor(60, 120, 50));
    p.fillRect(0, 100, 240, 60, land);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 220, 90));
    p.drawEllipse(170, 20, 40, 40);
    p.end();
    ok = saveImage(pic, root + "Data/simple.jpg", "JPG") && ok;
    return ok;
}

bool writeSplashPicture(const QString& root) {
    // A deep blue field that lightens towards the bottom, with soft circles;
    // the top right corner stays dark, so the title is drawn in white there.
    QImage pic(480, 280, QImage::Format_RGB32);
    QPainter p(&pic);
    QLinearGradient back(0, 0, 0, 280);
    back.setColorAt(0, QColor(20, 40, 90));
    back.setColorAt(1, QColor(70, 120, 190));
    p.fillRect(pic.rect(), back);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(QPoint(60, 230), 120, 120);
    p.setBrush(QColor(255, 255, 255, 25));
    p.drawEllipse(QPoint(300, 300), 160, 90);
    p.setBrush(QColor(250, 200, 80));
    p.drawRoundedRect(24, 20, 60, 60, 12, 12);
    p.end();
    return saveImage(pic, root + "KZM_VN/logo.png", "PNG");
}

bool writeWelcomePictures(const QString& root) {
    // The banner: a light band with a soft blue gradient; the selection
    // picture: a pale blue bar the current button of the column sits on.
    QImage top(625, 99, QImage::Format_RGB32);
    QPainter p(&top);
    QLinearGradient back(0, 0, 625, 0);
    back.setColorAt(0, QColor(40, 80, 150));
    back.setColorAt(1, QColor(150, 190, 235));
    p.fillRect(top.rect(), back);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 35));
    p.drawEllipse(QPoint(520, 120), 160, 90);
    p.end();
    QImage sel(184, 36, QImage::Format_RGB32);
    QPainter q(&sel);
    QLinearGradient bar(0, 0, 184, 0);
    bar.setColorAt(0, QColor(255, 255, 255));
    bar.setColorAt(1, QColor(215, 228, 250));
    q.fillRect(sel.rect(), bar);
    q.end();
    return saveImage(top, root + "KZM_VN/welcome_top.jpg", "JPG") &&
           saveImage(sel, root + "KZM_VN/welcome_sel.png", "PNG");
}

void stackElement(FormRec& form, int16_t p) {
    ElementRec& el = form.elements[static_cast<size_t>(p)];
    if (p == 0) {
        el.top = 300;
    } else {
        const ElementRec& above = form.elements[static_cast<size_t>(p) - 1];
        el.top = above.top + std::max<int32_t>(above.height, 300) + 120;
    }
    form.designHeight = std::max<int32_t>(form.designHeight, el.top + el.height + 300);
}

int32_t addForm(const std::string& name, const std::vector<ElementSpec>& elements) {
    int16_t index = static_cast<int16_t>(Head.formCount);
    neInitNewForm(index);
    ++Head.formCount;
    FormRec& form = FormsTable[static_cast<size_t>(index) + 1];
    form.name = name;
    for (size_t i = 0; i < elements.size(); ++i) {
        const auto p = static_cast<int16_t>(i);
        if (p > 0) {
            neInitNewElement(index, p, elements[i].kind);
            form.elementCount = static_cast<int16_t>(p + 1);
        }
        ElementRec& el = form.elements[i];
        el.name = elements[i].name;
        stackElement(form, p);
        if (!elements[i].items.empty()) setProp(el.props, "liststr", elements[i].items);
    }
    neSaveForms();
    return index + 1;
}

namespace {

// Forms are laid out as a user lays out a form in the designer:
// a column of captions at the left and the fields right of them, each field
// sized by its kind.
constexpr int32_t kCaptionLeft = 200;
constexpr int32_t kCaptionWidth = 1500;
constexpr int32_t kFieldLeft = 1800;
constexpr int32_t kFieldGap = 120;
constexpr int32_t kFormMargin = 300;
// The rich-text bar sits right above the box it serves, over the form: the
// box leaves that room free above it (the bar's height on the record
// window, the taller one) and is as wide as the compact bar.
constexpr int32_t kRichTextBarRoom = 470;
constexpr int32_t kRichTextWidth = 4800;

// Fields that show their name beside them in a caption (a check box and a
// button name themselves; labels, shapes and pictures are no fields).
bool takesCaption(int16_t kind) {
    switch (kind) {
        case ekImage: case ekText: case ekLink: case ekCombo: case ekMultiLine: case ekList:
        case ekRelGrid: case ekActionText: case ekRichText:
            return true;
        default:
            return false;
    }
}

// Gives element el its place in the field column and its size by kind; the
// kinds not named keep the size a new element gets.
void sizeField(ElementRec& el) {
    const auto size = [&el](int32_t w, int32_t h) {
        el.width = w;
        el.height = h;
    };
    switch (el.kind) {
        case ekText: case ekActionText: size(3600, 285); break;
        case ekLink: size(3600, 285); break;
        case ekCombo: size(2400, 315); break;
        case ekFlag: size(2400, 300); break;
        case ekMultiLine: size(3600, 800); break;
        // As wide as the compact rich-text bar that sits above it.
        case ekRichText: size(kRichTextWidth, 800); break;
        case ekList: size(2400, 1300); break;
        case ekRelGrid: size(3600, 1200); break;
        case ekImage: size(1500, 1500); break;
        default: break;
    }
    el.left = el.kind == ekLabel ? kCaptionLeft : kFieldLeft;
}

}  // namespace

// Lays out the form at FormsTable[pos]: its elements one under the other in
// element order, each field with a caption label beside it. The captions are
// appended after the fields, so the fields keep their element positions (the
// records below address them by position) and their tab order.
void layOutForm(int32_t pos) {
    FormRec& form = FormsTable[static_cast<size_t>(pos)];
    const int16_t fields = form.elementCount;
    int32_t top = kFormMargin;
    int32_t right = 0;
    // Buttons, shapes and pictures that follow each other share one row.
    const auto inRow = [](int16_t kind) { return kind == ekButton || kind == ekShape || kind == ekStaticImage; };
    const ElementRec* rowStart = nullptr;
    int32_t rowRight = 0;
    // A label among the elements is the form's heading: it goes first, in
    // bold, over both columns.
    for (const bool heading : {true, false}) {
        for (int16_t p = 0; p < fields; ++p) {
            ElementRec& el = form.elements[static_cast<size_t>(p)];
            if ((el.kind == ekLabel) != heading) continue;
            sizeField(el);
            if (heading) {
                el.font.bold = true;
                el.width = kFieldLeft - kCaptionLeft + 3600;
            }
            if (rowStart && inRow(el.kind)) {
                el.left = rowRight + 2 * kFieldGap;
                el.top = rowStart->top;
                top = std::max(top, el.top + el.height + kFieldGap);
            } else {
                if (el.kind == ekRichText) top += kRichTextBarRoom;
                el.top = top;
                top += el.height + kFieldGap;
                rowStart = inRow(el.kind) ? &el : nullptr;
            }
            rowRight = el.left + el.width;
            right = std::max(right, rowRight);
        }
    }
    for (int16_t p = 0; p < fields; ++p) {
        const ElementRec field = form.elements[static_cast<size_t>(p)];
        if (!takesCaption(field.kind)) continue;
        const auto c = form.elementCount;
        neInitNewElement(static_cast<int16_t>(pos - 1), c, ekLabel);
        form.elementCount = static_cast<int16_t>(c + 1);
        ElementRec& caption = form.elements[static_cast<size_t>(c)];
        caption.name = field.name;
        caption.left = kCaptionLeft;
        caption.top = field.top + 30;
        caption.width = kCaptionWidth;
        caption.height = 255;
    }
    form.designWidth = std::max<int32_t>(form.designWidth, right + kFormMargin);
    form.designHeight = top + kFormMargin;
}

int32_t addFolder(int32_t parentId, const std::string& name) {
    int32_t id = 0;
    neCreateEmptyEl(id, kTypeFolder);
    if (id == 0) return 0;
    FolderRec folder;
    neInitNewFolder(folder, "0");
    folder.id = id;
    folder.parentId = parentId;
    folder.name = name;
    neSaveFolder(id, folder, false);
    FolderRec parent;
    neLoadFolder(parentId, parent, false, true);
    if (parent.subfolderCount < kMaxSubfolders) {
        parent.subfolderIds[static_cast<size_t>(parent.subfolderCount)] = id;
        ++parent.subfolderCount;
        neSaveFolder(parentId, parent, false);
    }
    return id;
}

int32_t renameFolder(int32_t folderId, const std::string& name) {
    FolderRec folder;
    neLoadFolder(folderId, folder, false, true);
    if (folder.id != folderId) return 0;
    folder.name = name;
    neSaveFolder(folderId, folder, false);
    return folderId;
}

int32_t addRecord(int32_t folderId, int32_t formPos,
                  const std::vector<std::pair<int32_t, std::string>>& values) {
    int32_t id = 0;
    neCreateEmptyEl(id, kTypeRecord);
    if (id == 0) return 0;
    const FormRec& form = FormsTable[static_cast<size_t>(formPos)];
    std::vector<std::pair<int32_t, std::string>> fields;
    // The texts here are UTF-8; records hold the code page's bytes.
    for (const auto& [pos, text] : values)
        fields.emplace_back(form.elements[static_cast<size_t>(pos)].id,
                            codecFromQString(QString::fromUtf8(text.c_str())));
    std::sort(fields.begin(), fields.end());
    RecordRec record;
    neInitRecord(record);
    record.id = id;
    record.folderId = folderId;
    record.formId = form.id;
    record.fieldCount = static_cast<int16_t>(fields.size());
    for (const auto& [fieldId, text] : fields) {
        record.fieldIds.push_back(fieldId);
        record.texts.push_back(text);
    }
    record.fieldIds.resize(fields.size() + 3);
    record.texts.resize(fields.size() + 3);
    int32_t user = -1;
    neWriteRecord(record, user);

    FolderRec folder;
    neLoadFolder(folderId, folder, false, true);
    folder.recordIds.resize(static_cast<size_t>(folder.recordCount) + 6);
    folder.recordIds[static_cast<size_t>(folder.recordCount)] = id;
    ++folder.recordCount;
    neSaveFolder(folderId, folder, false);
    return id;
}

bool makeStarterDatabase(const QString& path) {
    if (!createDatabase(path)) return false;
    // The tool bar every new database starts with.
    ToolbarRec& bar = Head.toolbar;
    bar.count = 3;
    bar.buttons[1] = ToolbarButton{};
    bar.buttons[1].kind = kToolbarSeparator;
    bar.buttons[2] = ToolbarButton{};
    bar.buttons[2].caption = "New record";
    bar.buttons[2].tip = "Adds a record to the current folder";
    bar.buttons[2].icon = "<ico>record";
    bar.buttons[2].action = neActionLine("addrec");
    neSaveHead(Head);
    return closeGenerated();
}

bool makeEmptyDatabase(const QString& path) {
    if (!createDatabase(path)) return false;
    // A database the wizards make from this file starts with an empty tool
    // bar: the user's own buttons go there.
    Head.toolbar.count = 0;
    neSaveHead(Head);
    return closeGenerated();
}

bool makeTemplateDatabase(const QString& path) {
    if (!createDatabase(path)) return false;
    // The first form of a new database is the wizard's to make: this file
    // only offers forms to copy.
    FormsTable[1].name = "Notes";
    FormsTable[1].elements[0].name = "Title";
    const int32_t contacts = addForm("Contacts", {{2, "Name", {}},
                                                  {2, "Company", {}},
                                                  {2, "Phone", {}},
                                                  {3, "E-mail", {}},
                                                  {6, "Address", {}},
                                                  {5, "Favourite", {}}});
    const int32_t tasks = addForm("Tasks", {{2, "Task", {}},
                                            {4, "Priority", "High\r\nNormal\r\nLow"},
                                            {4, "State", "Open\r\nIn progress\r\nDone"},
                                            {2, "Due date", {}},
                                            {6, "Description", {}}});
    const int32_t inventory = addForm("Inventory", {{2, "Item", {}},
                                                    {2, "Quantity", {}},
                                                    {2, "Price", {}},
                                                    {7, "Location", "Store room\r\nOffice\r\nWarehouse"},
                                                    {0, "Picture", {}}});
    // Fields that hold a date, a number or a mail address are of that kind,
    // as the designer makes them: a date or number text field (its "ttype";
    // numbers right-aligned, money with two decimals) and a mail link. A
    // form copied from here keeps them, in both wizards.
    struct Typed {
        int32_t formPos;
        size_t element;
        const char* key;
        const char* value;
        bool rightAligned;
    };
    const Typed typed[] = {{contacts, 3, "doing", "0", false},
                           {tasks, 3, "ttype", "3", false},
                           {inventory, 1, "ttype", "5", true},
                           {inventory, 2, "ttype", "5", true},
                           {inventory, 2, "tformat", "math 0.00", true}};
    for (const Typed& t : typed) {
        ElementRec& el = FormsTable[static_cast<size_t>(t.formPos)].elements[t.element];
        ParSet(el.props, t.key, t.value);
        if (t.rightAligned) el.alignment = 1;
    }
    // Laid out with captions, as a form copied from here shows in the new
    // database; each record is titled by its first field.
    for (int32_t pos = 1; pos <= Head.formCount; ++pos) {
        layOutForm(pos);
        FormRec& form = FormsTable[static_cast<size_t>(pos)];
        form.titleElementId = form.elements[0].id;
    }
    neSaveForms();
    // The print templates of the report-style wizard, with their pictures
    // beside the program's other icons (path is <root>KZM_VN/templates.dat).
    const bool printed = addPrintTemplates(QFileInfo(path).absolutePath() + "/../");
    return closeGenerated() && printed;
}

}  // namespace starter
