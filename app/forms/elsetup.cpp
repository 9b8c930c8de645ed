// Element control set-up (see elsetup.h).
#include "forms/elsetup.h"

#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <QTextOption>

#include <algorithm>
#include <vector>

#include "core/codec.h"
#include "core/dblog.h"
#include "core/numtext.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dialogs/dlgutil.h"
#include "dialogs/fonts.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "forms/layout.h"
#include "forms/paintback.h"
#include "persist/dbopen.h"
#include "persist/lookups.h"
#include "records/formlookups.h"
#include "sheets/mainsurface.h"
#include "sheets/sheetgrid.h"
#include "ui/elframe.h"
#include "ui/imagelist.h"
#include "ui/subclass.h"

namespace {

// Gives a pointer into FormsTable itself, not a copy, and nullptr for a negative index or one past
// the end. The functions below test for nullptr before they read any element.
const FormRec* formAt(int32_t formIndex) {
    if (formIndex < 0 || static_cast<size_t>(formIndex) >= FormsTable.size()) return nullptr;
    return &FormsTable[static_cast<size_t>(formIndex)];
}

// Text alignment of a text control: 0 left, 1 right, 2 centre.
Qt::Alignment textAlignment(int16_t alignment) {
    return alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

// The main window's menu icon of a code, its background transparent.
QImage buttonIcon(const std::string& code) {
    // The hook, when one is set, runs before the list is searched, so an icon it adds is found at
    // once. IndexOf giving 0 counts as not in the list and yields a null image.
    if (openHooks().ensureMenuIcon) openHooks().ensureMenuIcon(code);
    const ImageList* images = uiMenuImages();
    if (!images || images->IndexOf(code) == 0) return {};
    const QImage source = images->Image(std::string_view(code));
    QImage canvas(source.size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so without this fill the parts the icon leaves untouched
    // would show as noise.
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    images->Draw(p, code, 0, 0, true);
    return canvas;
}

// The link-field pointer from the program's "icons/www.ico", loaded once;
// a missing file gives the default pointer and one log line.
const QCursor& linkPointer() {
    // The function-local static puts the load off until the first call. QPixmap needs a running
    // GUI application, so this could not be a global built before main.
    static const QCursor cursor = [] {
        QPixmap pixmap(suProgramFolder() + QStringLiteral("icons/www.ico"));
        if (pixmap.isNull()) {
            txtDbLog("Picture missing: icons/www.ico", "log");
            return QCursor();
        }
        return QCursor(pixmap);
    }();
    return cursor;
}

void applyFont(const ElementRec& el, QWidget& w) { suApplyFont(el.font, w); }
void applyColours(const ElementRec& el, Control& c) {
    c.SetBackColor(el.backColour);
    c.SetForeColor(el.foreColour);
}

}  // namespace

// Ranks the element by counting the earlier ones of its kind. With the kinds text, label, text,
// element 2 asked for as text gives 1. The answer 0 stands both for the first item and for a
// failed lookup, so a caller that must tell them apart has to check the element first.
int16_t frCtlIndex(int32_t formIndex, int16_t kind, int32_t elementIndex) {
    const FormRec* form = formAt(formIndex);
    if (!form || elementIndex < 0 || static_cast<size_t>(elementIndex) >= form->elements.size()) return 0;
    if (form->elements[static_cast<size_t>(elementIndex)].kind != kind) return 0;
    int16_t n = 0;
    for (int32_t i = 0; i < elementIndex; ++i)
        if (form->elements[static_cast<size_t>(i)].kind == kind) ++n;
    return n;
}

// The inverse of frCtlIndex: it walks the elements and counts those of kind until the count
// reaches itemIndex. With text, label, text, item 1 of text gives element 2. Here too 0 can mean
// either element 0 or nothing found.
int16_t frElByCtl(int32_t formIndex, int16_t kind, int32_t itemIndex) {
    const FormRec* form = formAt(formIndex);
    if (!form) return 0;
    int32_t n = 0;
    for (size_t i = 0; i < form->elements.size(); ++i) {
        if (form->elements[i].kind != kind) continue;
        if (n == itemIndex) return static_cast<int16_t>(i);
        ++n;
    }
    return 0;
}

int16_t frCountElKind(int32_t formIndex, int16_t kind) {
    const FormRec* form = formAt(formIndex);
    if (!form) return 0;
    return static_cast<int16_t>(std::count_if(form->elements.begin(), form->elements.end(),
                                              [kind](const ElementRec& e) { return e.kind == kind; }));
}

int32_t frTextMaxLength(const std::string& props) {
    if (ParGetNum(props, "ttype") != 0) return kTypedTextMaxLength;
    const std::string format = ParGet(props, "tformat");
    // A masked box takes as many letters as the mask has (not bytes).
    int32_t length = format.empty() ? kTextMaxLength : static_cast<int32_t>(codecCharCount(format));
    // This size replaces the mask's length as well as the default. A tformat of 8 characters gives
    // 8, but with initdatetime 1 and tsize 40 the result is 40, and a tsize of 50000 is cut to
    // 32700.
    if (ParGetNum(props, "initdatetime") == 1)
        length = static_cast<int32_t>(glClamp(ParGetNum(props, "tsize"), 0, kTextMaxLength));
    return length;
}

bool frElTakesTyping(const ElementRec& el) {
    if (el.kind == kElText) {
        // The value kinds of records/fieldvalues.h: text, password,
        // formula, date, time and number; any other type stores nothing.
        const int32_t type = ParGetNum(el.props, "ttype");
        return type >= 0 && type <= 5;
    }
    // The action is trimmed first, so one made of nothing but blanks counts as no action.
    if (el.kind == kElActionText) return !txtTrimBlanks(ParGet(el.props, "action")).empty();
    return el.kind != kElLabel && el.kind != kElButton && el.kind != kElShape && el.kind != kElStaticImage;
}

// Checks the request, shows the control through frShowEl, then sets the designed look in the
// branch for the element's kind. The form is taken from host.FormFormI, not from the formIndex
// argument, so the host must already point at the form that owns elementIndex. It may run again on
// the same control, which is why several branches clear old content first.
void frSetEl(HostForm& host, int32_t formIndex, Control* control, int32_t elementIndex,
             int16_t designMode) {
    (void)formIndex;
    if (frIsMainHost(&host) && MainListOnly == -1) return;
    const FormRec* form = formAt(host.FormFormI);
    if (!form || !control || elementIndex < 0 || static_cast<size_t>(elementIndex) >= form->elements.size())
        return;
    const ElementRec& el = form->elements[static_cast<size_t>(elementIndex)];
    const std::string& props = el.props;
    const bool design = designMode != 0;
    const int16_t kind = el.kind;
    // The kind passed is the element's own and its index was checked above, so here 0 really means
    // the first item. The same i selects the matching entries of host arrays such as SomeMR2,
    // SomeCombo and ComboPic.
    const int16_t i = frCtlIndex(host.FormFormI, kind, elementIndex);
    QWidget& w = control->widget();
    // Stays in force until the function returns, so it covers frShowEl and the branches below.
    // Without it, setting a text or refilling a list could run element routines as if the user had
    // made the change.
    ElEventsMute mute;

    // The grid is disabled while frShowEl works on it and enabled again right after, whatever its
    // state was before. A return added between the two would leave it disabled.
    if (kind == kElGrid) host.SomeMR2[i].SetEnabled(false);
    // A field that ignores typing looks read-only, but not on the designer's
    // canvas, which locks every field and shows it as designed.
    control->SetReadOnlyLook(!design);
    txtDebugLog("frSetEl. i=" + std::to_string(i) + ",i2 = " + std::to_string(kind));
    // An empty result is read as not visible. The flag is used further down for the designer's
    // shape, which is a different control from the one frShowEl handled.
    const std::optional<int16_t> shown = frShowEl(host, RecordNow, control, elementIndex);
    const bool visible = shown.value_or(0) != 0;
    if (kind == kElGrid) host.SomeMR2[i].SetEnabled(true);
    w.setToolTip(codecToQString(txtTrimBlanks(ParGet(props, "tip"))));
    // Must come before the switch, because the link branch then sets a pointer of its own.
    if (kind != kElGrid && kind != kElShape && kind != kElStaticImage) {
        if (design)
            w.setCursor(Qt::ArrowCursor);
        else
            w.unsetCursor();
    }

    switch (kind) {
    case kElShape: {
        Shape* shape = dynamic_cast<Shape*>(control);
        // On the designer a shape is drawn by the item of the same index in the host's SomeGrR
        // array. That item takes over the control's place and visibility, and the settings below
        // go to it instead of to control.
        if (design && host.SomeGrR()) {
            shape = &(*host.SomeGrR())[i];
            shape->Move(control->Left(), control->Top(), control->Width(), control->Height());
            shape->SetVisible(visible);
        }
        // The cast gives null when control is not a Shape. With no designer shape to stand in for
        // it, there is nothing to style.
        if (!shape) break;
        shape->SetShapeKind(static_cast<int>(ccVal(ParGet(props, "gr_shape"))));
        // The stored width counts from zero: 0 gives a line of 1, and 2 gives 3.
        shape->SetBorderWidth(static_cast<int>(ccVal(ParGet(props, "gr_borderwidth"))) + 1);
        shape->SetBorderStyle(static_cast<int>(ccVal(ParGet(props, "gr_borderstyle"))));
        shape->SetBackStyle(el.transparent != 0 ? 0 : 1);
        shape->SetBackColor(el.backColour);
        shape->SetBorderColor(el.foreColour);
        break;
    }
    case kElStaticImage: {
        auto& image = static_cast<ImageCtl&>(*control);
        image.SetStretch(true);
        suSetControlBorder(w, el.borderStyle);
        image.SetBackColor(el.backColour);
        const std::string name = ParGet(props, "stim_pic");
        // With no picture name the control keeps the picture it has.
        if (!name.empty()) image.SetPicture(frStoredPicture(nePictureIdByName(name, 0)));
        // Moves the image to the bottom of its siblings, so that it lies behind the fields placed
        // over it.
        w.lower();
        break;
    }
    case kElImage: {
        auto& image = static_cast<ImageCtl&>(*control);
        suSetControlBorder(w, el.borderStyle);
        image.SetStretch(vbVal(ParGet(props, "imsize")) == 1);
        image.SwitchMode(design ? 1 : 0);
        image.SetCanFocused(!design);
        image.SetBackColor(el.backColour);
        break;
    }
    case kElLabel: {
        auto& label = static_cast<Label&>(*control);
        applyFont(el, w);
        suSetControlBorder(w, el.borderStyle);
        label.SetAlignment(el.alignment);
        // The line break is added even when mlinetext is empty. Caption, font and border are all
        // set before the label is fitted at the end, since its size depends on them.
        label.SetCaption(el.name + "\r\n" + ParGet(props, "mlinetext"));
        label.SetBackStyle(el.transparent != 0 ? 0 : 1);
        applyColours(el, label);
        // A label grows to show its whole caption in its font.
        frFitLabel(label);
        break;
    }
    case kElText: {
        auto& box = static_cast<TextBox&>(*control);
        if (design) sysNoContextMenuOff(&w, i);
        applyFont(el, w);
        applyColours(el, box);
        suSetControlBorder(w, el.borderStyle);
        box.setAlignment(textAlignment(el.alignment));
        // Set for each type, not just for passwords, so a box that was a password field before
        // loses its mask character.
        box.SetPasswordChar(ParGetNum(props, "ttype") == 1 ? "*" : "");
        box.SetMaxLength(frTextMaxLength(props));
        // This branch sets the lock but does not release it. A box that takes typing keeps the
        // lock state it came with.
        if (design) {
            sysNoContextMenuOn(&w, i);
            box.SetLocked(true);
        } else if (!frElTakesTyping(el)) {
            box.SetLocked(true);
        }
        box.SetText(el.name);
        break;
    }
    case kElMultiText: {
        auto& box = static_cast<TextBoxM&>(*control);
        // Each kind of text box uses its own range of numbers for the context menu calls, so equal
        // ranks do not collide: item 3 is 3 for a text element, 10003 for a multi-line one and
        // 30003 for an action text.
        if (design) sysNoContextMenuOff(&w, 10000 + i);
        applyFont(el, w);
        suSetControlBorder(w, el.borderStyle);
        // The option is read, changed and put back, so that the document's other text options,
        // such as wrapping, survive the change of alignment.
        QTextOption option = box.document()->defaultTextOption();
        option.setAlignment(textAlignment(el.alignment));
        box.document()->setDefaultTextOption(option);
        applyColours(el, box);
        box.SetMaxLength(static_cast<int>(ccVal(ParGet(props, "tlimit"))));
        // Outside the designer neither text nor lock is touched here, so both stay as they were.
        if (design) {
            box.SetText(el.name);
            sysNoContextMenuOn(&w, 10000 + i);
            box.SetLocked(true);
        }
        break;
    }
    case kElCombo: {
        // A combo element has two controls of the same index, the combo and its cover. The cover
        // needs the font too, because frDrawComboCover takes the sample's font from it. Colours
        // and height must also be set before the drawing, which copies the combo's palette and
        // fills the cover's present size.
        ComboBox& combo = host.SomeCombo[i];
        PicBox& pic = host.ComboPic[i];
        applyFont(el, combo);
        applyFont(el, pic);
        applyColours(el, *control);
        if (design) {
            pic.SetHeight(combo.Height());
            frDrawComboCover(host, i, el);
        } else if (ParGetNum(props, "combo_type") != 1) {
            frFillCombo(host, host.FormFormI, elementIndex, RecordNow);
        }
        break;
    }
    case kElFlag: {
        auto& flag = static_cast<CheckBox&>(*control);
        applyFont(el, w);
        flag.SetAppearance(static_cast<int>(ccVal(ParGet(props, "fstyle"))));
        flag.SetAlignment(static_cast<int>(ccVal(ParGet(props, "boxalign"))));
        flag.SetCaption(glCaptionText(el.name));
        applyColours(el, flag);
        break;
    }
    case kElLink: {
        auto& button = static_cast<PicBox&>(*control);
        applyFont(el, w);
        button.SetBorderStyle(el.borderStyle != 0 ? 1 : 0);
        // A bordered face is framed by one plain line on all four sides (a
        // sunken panel's light lower edges vanish on a light form, and its
        // two-pixel frame cut the text's foot).
        if (el.borderStyle != 0) {
            button.setFrameStyle(QFrame::Box | QFrame::Plain);
            button.setLineWidth(1);
        }
        applyColours(el, button);
        // Clears the old face before the designer's caption is put on, so a renamed element does
        // not show both names.
        button.SetPicture(QImage());
        if (design) {
            frSetButtCaption(host, i, el.name);
        } else if (vbVal(ParGet(props, "doing")) != 4) {
            button.SetMouseIcon(linkPointer());
        } else {
            button.SetMouseIcon(QCursor());
        }
        break;
    }
    case kElGrid: tsSet(static_cast<Grid&>(*control), props); break;
    case kElList: {
        auto& list = static_cast<ListBox&>(*control);
        applyFont(el, w);
        applyColours(el, list);
        // The list turns fstyle round, 0 giving appearance 1 and 1 giving 0, while the flag
        // element above uses the value as it is.
        list.SetAppearance(1 - static_cast<int>(ccVal(ParGet(props, "fstyle"))));
        list.Clear();
        std::vector<std::string> items;
        int32_t count = 0;
        frSplitList(ParGet(props, "liststr"), 2, items, count);
        for (int32_t k = 0; k < count; ++k) list.AddItem(items[static_cast<size_t>(k)]);
        break;
    }
    case kElRichText: {
        auto& box = static_cast<RichTextBox&>(*control);
        uiSetElementBorder(w, 2);
        box.SetBackColor(el.backColour);
        // Sets the lock both ways, unlike the text and multi-line branches: any mode other than -1
        // releases it.
        box.SetLocked(designMode == -1);
        applyFont(el, w);
        if (design) {
            box.SetText(el.name);
        } else {
            // The old content goes first, so the selection font settings below act on an empty box
            // and not on left-over text.
            box.SetText("");
            box.SetTextRTF("");
            box.SetSelFontName(el.font.name);
            box.SetSelBold(el.font.bold);
            box.SetSelFontSize(el.font.size);
            box.SetSelItalic(el.font.italic);
        }
        break;
    }
    case kElButton: {
        auto& button = static_cast<CommandButton&>(*control);
        applyFont(el, w);
        applyColours(el, button);
        // The caption has to be set before the icon branch, which reads it back to choose the
        // picture alignment: 4 when there is no caption, 3 when there is one.
        button.SetCaption(ParGetNum(props, "hide_caption") != 0 ? std::string() : glCaptionText(el.name));
        const std::string icon = ParGet(props, "ico");
        if (icon.empty()) {
            button.SetPicture(QImage());
            if (!design) button.SetPictureAlignment(4);
        } else {
            if (!design) button.SetPictureAlignment(button.Caption().empty() ? 4 : 3);
            button.SetPicture(buttonIcon(icon));
        }
        break;
    }
    case kElActionText: {
        auto& box = static_cast<TextBox&>(*control);
        if (design) sysNoContextMenuOff(&w, 30000 + i);
        applyFont(el, w);
        applyColours(el, box);
        suSetControlBorder(w, el.borderStyle);
        box.setAlignment(textAlignment(el.alignment));
        if (design) sysNoContextMenuOn(&w, 30000 + i);
        box.SetText(design ? el.name : std::string());
        // Set in both directions, so an action text that has gained an action since the last
        // set-up is unlocked again.
        box.SetLocked(design || !frElTakesTyping(el));
        break;
    }
    default: break;
    }
    txtDebugLog("frSetEl End");
}

// Builds a temporary combo that looks like the real one, renders it into an image and paints that
// image on the cover. Nothing happens when no cover has this index.
void frDrawComboCover(HostForm& host, int controlIndex, const ElementRec& el) {
    PicBox* cover = host.ComboPic.find(controlIndex);
    if (!cover) return;
    // The cover shows the combo as the record form draws it: a box of the
    // same size, font and colours, the drop button at its right, with the
    // element's name as its entry. The face draws the box, so the cover has
    // no frame of its own (a sunken frame around the face showed as half a
    // box with a loose line).
    cover->SetBorderStyle(0);
    cover->SetPicture(QImage());
    cover->Cls();
    // Measured after the border was removed, since a frame would make the contents area smaller.
    // An empty area leaves the cover cleared.
    const QSize size = cover->contentsRect().size();
    if (size.isEmpty()) return;
    ComboBox sample;
    sample.setFont(cover->font());
    // The colours come from the real combo, so they must be applied to it before the cover is
    // drawn, as frSetEl does.
    if (ComboBox* real = host.SomeCombo.find(controlIndex)) sample.setPalette(real->palette());
    // An element named City shows as "City*" when the user may edit its list, and as "City"
    // otherwise.
    sample.AddItem(el.name + (vbVal(ParGet(el.props, "canedit")) == 1 ? "*" : ""));
    sample.SetListIndex(0);
    sample.setFixedSize(size);
    // Qt polishes a widget when it is first shown. The sample is never shown, so its style has to
    // be applied by hand before it is rendered.
    sample.ensurePolished();
    // Drawn at one image pixel per logical pixel, as the cover keeps its
    // picture: a grab at the screen's scale (1.5 at 144 dpi) would be shrunk
    // into the picture and lose the box's thin lines.
    QImage face(size, QImage::Format_ARGB32_Premultiplied);
    face.setDevicePixelRatio(1);
    face.fill(cover->palette().color(QPalette::Window));
    sample.render(&face);
    cover->PaintPicture(face, 0, 0, cover->ScaleWidth(), cover->ScaleHeight());
}

// Rebuilds the whole list from what frComboItems returns for this record. It finds the combo by
// the element's rank, so elementIndex should name a combo element: for another kind the rank comes
// back as 0, which is the first combo.
void frFillCombo(HostForm& host, int32_t formIndex, int32_t elementIndex, const RecordRec& record) {
    const FormRec* form = formAt(formIndex);
    if (!form || elementIndex < 0 || static_cast<size_t>(elementIndex) >= form->elements.size()) return;
    const ElementRec& el = form->elements[static_cast<size_t>(elementIndex)];
    std::vector<std::string> items;
    int32_t count = 0;
    frComboItems(formIndex, elementIndex, record, items, count);
    ComboBox& combo = host.SomeCombo[frCtlIndex(formIndex, kElCombo, elementIndex)];
    // Needed although frSetEl mutes as well, because this function can also be called on its own.
    ElEventsMute mute;
    combo.Clear();
    for (int32_t k = 0; k < count && static_cast<size_t>(k) < items.size(); ++k)
        combo.AddItem(items[static_cast<size_t>(k)]);
    // Comes before the command entry, so that entry is never alone in the list: no items and
    // canedit 1 give an empty entry followed by the command.
    if (combo.ListCount() == 0) combo.AddItem("");
    if (vbVal(ParGet(el.props, "canedit")) == 1) {
        combo.AddItem(txtGet(5465, ParGetNum(el.props, "combo_type") > 1 ? 1 : 0));
        // NewIndex refers to the entry just added, so this must directly follow its AddItem. The
        // item data is what tells the command apart from a value with the same text.
        combo.SetItemData(combo.NewIndex(), kComboCommandItem);
    }
}

void frFillMainFieldMenu() {
    MenuArray* menu = mainSurface().mnuMainField2;
    if (!menu) return;
    const int last = static_cast<int>(menu->menu().actions().size());
    // Unloads from the highest index down and stops at 1. Item 0 stays loaded and is reused for
    // the first data-holding element.
    for (int k = last; k >= 1; --k)
        if (menu->Exists(k)) menu->Unload(k);
    const FormRec* form = formAt(ShownFormI);
    if (!form) return;
    int n = 0;
    for (const ElementRec& el : neFormElements(*form)) {
        // Skipped elements do not advance n, so a menu index is not an element index. With a
        // label, a text and a date field, the text becomes item 0 if the label holds no data. The
        // id stored with each item is the link back to its element.
        if (!neElementHoldsData(el, false)) continue;
        QAction& item = menu->Item(n);
        menu->SetCaption(n, glCaptionText(el.name));
        item.setData(QString::number(el.id));
        item.setCheckable(true);
        item.setChecked(el.id == form->titleElementId);
        ++n;
    }
}
