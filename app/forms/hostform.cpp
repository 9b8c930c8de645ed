// Host forms and their element control arrays (see hostform.h).
#include "forms/hostform.h"

#include <QEvent>
#include <QFocusEvent>
#include <QImage>

#include "core/dblog.h"
#include "core/services.h"
#include "core/codec.h"
#include "dialogs/dlgutil.h"
#include "forms/elsetup.h"
#include "forms/formhooks.h"
#include "forms/values.h"
#include "persist/model.h"
#include "records/formlookups.h"

namespace {

// Builds the element controls of a form window and turns what happens in them into one kind of
// event, ElementEventRouted. The control arrays make their items through factories, which connect
// the signals to route and have adopt tag the control with its kind and index. Focus changes take
// another path: FocusRouter, an event filter, reads those tags back and calls route. The free
// functions find the control of an element of the form at FormFormI, creating it when needed, and
// frUnloadEls takes the arrays back to item 0 when the form goes.
constexpr char kKindProperty[] = "kzm_el_kind";
constexpr char kIndexProperty[] = "kzm_el_index";
constexpr char kHostProperty[] = "kzm_host_form";

// Runs f on the array of kind (0..13).
template <class F>
void withArray(HostForm& h, int16_t kind, F&& f) {
    // The arrays hold different control types, so f has to be a generic lambda. A kind without a
    // case leaves f uncalled, which is why callers give their result a start value first.
    switch (kind) {
    case kElImage: f(h.SomeImage); break;
    case kElLabel: f(h.SomeLabel); break;
    case kElText: f(h.SomeText); break;
    case kElLink: f(h.SomeButt); break;
    case kElCombo: f(h.SomeCombo); break;
    case kElFlag: f(h.SomeFlag); break;
    case kElMultiText: f(h.SomeTextM); break;
    case kElList: f(h.SomeP); break;
    case kElButton: f(h.SomeRB); break;
    case kElGrid: f(h.SomeMR2); break;
    case kElActionText: f(h.SomeAT); break;
    case kElShape: f(h.SomeGr); break;
    case kElStaticImage: f(h.SomeStIm); break;
    case kElRichText: f(h.SomeRTF); break;
    default: break;
    }
}

bool kindInRange(int16_t kind) { return kind >= 0 && kind < kElKindCount; }

}  // namespace

// Routes focus changes of the element controls to the host.
class HostForm::FocusRouter : public QObject {
public:
    explicit FocusRouter(HostForm& host) : host_(host) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Both event types arrive as a QFocusEvent, which the cast below relies on.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // A popup opening over the control (its right-click menu, a
            // list) and closing again is no leaving of the field: the
            // field keeps its edit, its selection and its pending check.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) return false;
            // A widget without the tag gives an invalid QVariant and is passed over.
            const QVariant kind = watched->property(kKindProperty);
            if (kind.isValid())
                host_.route(static_cast<int16_t>(kind.toInt()), watched->property(kIndexProperty).toInt(),
                            event->type() == QEvent::FocusIn ? ElEventType::GotFocus
                                                             : ElEventType::LostFocus);
        }
        // False passes the event on to the control; true would swallow it, and the control would
        // not notice its own focus change.
        return false;
    }

private:
    HostForm& host_;
};

// Made in the body of the HostForm constructor, and only for the designer, because its parts take
// MainPic and BackPic as parents and those must exist first.
HostForm::DesignerPart::DesignerPart(HostForm& host)
    : SomeGrR(&host.MainPic), SelPic(&host.MainPic), PlaceHerePic(&host.BackPic),
      FormTitleCombo(&host.hostWindow(), false) {
    // Indexing an array creates the item, so this statement needs no result.
    SomeGrR[0];
    PlaceHerePic.hide();
}

// The factories below use kind_ and focusRouter_, so no array may be indexed before the
// constructor's body runs. They also capture this, which ties every control to this one host
// object.
HostForm::HostForm(QWidget& window, HostKind kind)
    : BackPic(&window),
      MainPic(&BackPic),
      VScroll1(Qt::Vertical, &window),
      HScroll1(Qt::Horizontal, &window),
      CornerPic(&BackPic),
      FormsSwitch(&BackPic),
      SomeImage(&MainPic, [this](QWidget* p, int i) {
          auto* c = new ImageCtl(p);
          // The control is the context object of its own connection, so the connection ends when
          // the control is deleted. The index is captured by value and stays fixed for the
          // control's life.
          QObject::connect(c, &ImageCtl::Click, c, [this, i] { route(kElImage, i, ElEventType::Click); });
          adopt(*c, kElImage, i);
          return c;
      }),
      SomeLabel(&MainPic, [this](QWidget* p, int i) {
          auto* c = new Label(p);
          QObject::connect(c, &Label::Click, c, [this, i] { route(kElLabel, i, ElEventType::Click); });
          adopt(*c, kElLabel, i);
          return c;
      }),
      SomeText(&MainPic, [this](QWidget* p, int i) {
          auto* c = new TextBox(p);
          QObject::connect(c, &TextBox::Change, c, [this, i] { route(kElText, i, ElEventType::Change); });
          QObject::connect(c, &TextBox::EditingEnded, c, [this, i] { route(kElText, i, ElEventType::EditingEnded); });
          adopt(*c, kElText, i);
          routeContextMenu(*c, kElText, i);
          return c;
      }),
      SomeButt(&MainPic, [this](QWidget* p, int i) {
          auto* c = new PicBox(p);
          c->SetTabStop(true);
          // The right click offers the field's menu (use, copy, edit, delete).
          c->SetRightClick(true);
          // With this policy Qt delivers right presses to the control as plain mouse events and
          // does not pass a menu request on to the parent.
          c->setContextMenuPolicy(Qt::PreventContextMenu);
          QObject::connect(c, &PicBox::Click, c, [this, i] { route(kElLink, i, ElEventType::Click); });
          adopt(*c, kElLink, i);
          return c;
      }),
      SomeCombo(&MainPic, [this](QWidget* p, int i) {
          auto* c = new ComboBox(p, true);
          QObject::connect(c, &ComboBox::Click, c, [this, i] { route(kElCombo, i, ElEventType::Click); });
          QObject::connect(c, &ComboBox::Change, c, [this, i] { route(kElCombo, i, ElEventType::Change); });
          adopt(*c, kElCombo, i);
          return c;
      }),
      SomeFlag(&MainPic, [this](QWidget* p, int i) {
          auto* c = new CheckBox(p);
          QObject::connect(c, &CheckBox::Click, c, [this, i] { route(kElFlag, i, ElEventType::Click); });
          adopt(*c, kElFlag, i);
          return c;
      }),
      SomeTextM(&MainPic, [this](QWidget* p, int i) {
          auto* c = new TextBoxM(p);
          QObject::connect(c, &TextBoxM::Change, c, [this, i] { route(kElMultiText, i, ElEventType::Change); });
          QObject::connect(c, &TextBoxM::EditingEnded, c,
                  [this, i] { route(kElMultiText, i, ElEventType::EditingEnded); });
          adopt(*c, kElMultiText, i);
          routeContextMenu(*c, kElMultiText, i);
          return c;
      }),
      SomeP(&MainPic, [this](QWidget* p, int i) {
          auto* c = new ListBox(p);
          c->SetMultiSelect(1);
          QObject::connect(c, &ListBox::Click, c, [this, i] { route(kElList, i, ElEventType::Click); });
          adopt(*c, kElList, i);
          return c;
      }),
      SomeRB(&MainPic, [this](QWidget* p, int i) {
          auto* c = new CommandButton(p);
          QObject::connect(c, &CommandButton::Click, c, [this, i] { route(kElButton, i, ElEventType::Click); });
          adopt(*c, kElButton, i);
          return c;
      }),
      SomeMR2(&MainPic, [this](QWidget* p, int i) {
          // No signal is connected here: the only events routed from this control are the focus
          // changes seen by the filter that adopt installs.
          auto* c = new Grid(p);
          adopt(*c, kElGrid, i);
          return c;
      }),
      SomeAT(&MainPic, [this](QWidget* p, int i) {
          // Unlike a SomeText box, this one routes neither EditingEnded nor a context menu.
          auto* c = new TextBox(p);
          QObject::connect(c, &TextBox::Change, c, [this, i] { route(kElActionText, i, ElEventType::Change); });
          adopt(*c, kElActionText, i);
          return c;
      }),
      SomeGr(&MainPic, [this](QWidget* p, int i) {
          auto* c = new Shape(p);
          // On the designer the shape's area takes the pointer (a press
          // selects and drags it) and draws nothing: its figure is drawn by
          // SomeGrR in the element's shape and border. Elsewhere a shape
          // lets the pointer through to what lies under it.
          if (kind_ == HostKind::Designer) {
              c->setAttribute(Qt::WA_TransparentForMouseEvents, false);
              c->SetBorderStyle(0);
          }
          adopt(*c, kElShape, i);
          return c;
      }),
      SomeStIm(&MainPic, [this](QWidget* p, int i) {
          auto* c = new ImageCtl(p);
          QObject::connect(c, &ImageCtl::Click, c, [this, i] { route(kElStaticImage, i, ElEventType::Click); });
          adopt(*c, kElStaticImage, i);
          return c;
      }),
      SomeRTF(&MainPic, [this](QWidget* p, int i) {
          auto* c = new RichTextBox(p);
          QObject::connect(c, &RichTextBox::Change, c, [this, i] { route(kElRichText, i, ElEventType::Change); });
          adopt(*c, kElRichText, i);
          routeContextMenu(*c, kElRichText, i);
          return c;
      }),
      ComboPic(&MainPic, [this](QWidget* p, int i) {
          // The cover reports a click under the combo's kind and index, so a handler sees it as a
          // click on the combo. It is not adopted, so its focus changes are not routed.
          auto* c = new PicBox(p);
          QObject::connect(c, &PicBox::Click, c, [this, i] { route(kElCombo, i, ElEventType::Click); });
          return c;
      }),
      window_(window),
      kind_(kind),
      focusRouter_(std::make_unique<FocusRouter>(*this)) {
    // Indexed by the value of HostKind, so the names must stay in the order of that enumeration. A
    // name the window already has is kept.
    static constexpr const char* kNames[] = {"MainForm", "RecordForm", "DesignerForm"};
    if (window.objectName().isEmpty())
        window.setObjectName(QString::fromLatin1(kNames[static_cast<int>(kind)]));
    // A host has one of the two parts and the other pointer stays null, so code shared by all
    // hosts must test before using either.
    if (kind == HostKind::Designer) designer = std::make_unique<DesignerPart>(*this);
    else recordMenus = std::make_unique<RecordMenus>();
    // The way back from the picture to its host, read by frHostOfMainPic. It is stored as void*
    // and must be cast back to exactly HostForm*.
    MainPic.setProperty(kHostProperty, QVariant::fromValue(static_cast<void*>(this)));
    BackPic.SetBorderStyle(0);
    MainPic.SetBorderStyle(0);
    CornerPic.SetBorderStyle(0);
    FormsSwitch.SetBorderStyle(0);
    FormsSwitch.hide();
    CornerPic.hide();
    VScroll1.hide();
    HScroll1.hide();
    // The form area's layout keeps the scroll bars' own thickness and sets
    // only their length: they start as thick as the style draws them.
    VScroll1.resize(VScroll1.sizeHint().width(), VScroll1.height());
    HScroll1.resize(HScroll1.width(), HScroll1.sizeHint().height());
    // Item 0 of every array comes with the window.
    for (int16_t k = 0; k < kElKindCount; ++k) withArray(*this, k, [](auto& a) { a[0]; });
    // withArray does not reach ComboPic, which is no element kind of its own, so the loop above
    // leaves it out.
    ComboPic[0];
}

// addAction and addSeparator append to the menu, so the order in which these members are
// initialised is the order of the entries. The actions start without a text.
HostForm::RecordMenus::RecordMenus()
    : mnuAttMan(mnuAtts.addAction(QString())),
      mnuLine34555(mnuAtts.addSeparator()),
      mnuAtt2(mnuAtts),
      mnuRecLinkDel(mnuRecLinks.addAction(QString())),
      mnuLine345(mnuRecLinks.addSeparator()),
      mnuRecLinks2(mnuRecLinks) {}

// Defined here because the unique_ptr to FocusRouter needs the complete class to delete it, and
// that class is defined in this file.
HostForm::~HostForm() = default;

void HostForm::SetCaption(const std::string& caption) { window_.setWindowTitle(codecToQString(caption)); }

// Passes the strip's present visibility along, so a redraw asks for it to stay shown or hidden as
// it is.
void HostForm::drawFormsSwitch(const RecordRec& record) {
    formHooks().drawFormsSwitch(*this, record, FormsSwitch.Visible());
}

void HostForm::focusElement(int32_t elementId) {
    const FormRec* form = frHostForm(*this);
    if (!form) return;
    // An element's id is not its position: the id is looked up first, since frElObj takes the
    // position in the form's element list. An id the form does not have ends the call without
    // moving the focus.
    const int16_t index = frElIndex(elementId, *form);
    if (index < 0) return;
    if (Control* c = frElObj(*this, index)) suSetFocus(&c->widget());
}

bool HostForm::commitTextEdits(RecordRec& record) { return frCommitTextEdits(*this, record); }

// Serves events that need no position. Context menu requests raise ElementEventRouted themselves
// because they carry the point.
void HostForm::route(int16_t kind, int index, ElEventType type) {
    ElementEventRouted(ElementEvent{kind, index, type});
}

void HostForm::routeContextMenu(QWidget& control, int16_t kind, int index) {
    // On the designer the control keeps its own menu policy and no request is routed. Elsewhere
    // CustomContextMenu replaces the built-in menu by a signal, whose point is relative to the
    // control (its viewport for a scroll area), not to the screen.
    if (kind_ == HostKind::Designer) return;
    control.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&control, &QWidget::customContextMenuRequested, &control, [this, kind, index](const QPoint& at) {
        ElementEventRouted(ElementEvent{kind, index, ElEventType::ContextMenu, at.x(), at.y()});
    });
}

// Sets the tags before the filter is installed, so FocusRouter finds them at the first focus
// event. The signal connections do not need them, as their lambdas hold kind and index themselves.
void HostForm::adopt(QWidget& control, int16_t kind, int index) {
    control.setProperty(kKindProperty, static_cast<int>(kind));
    control.setProperty(kIndexProperty, index);
    control.installEventFilter(focusRouter_.get());
}

// Gives the index after the highest one loaded, not the number of items: with 0, 1 and 4 loaded
// the result is 5. Indexes from kTemplateItemIndex up are left out, and an array without other
// items gives 0, as does an unknown kind after it is reported.
int16_t frGetObjN(HostForm& host, int16_t kind) {
    if (!kindInRange(kind)) {
        suReportFault("frGetObjN", "element kind " + std::to_string(kind) + " is unknown");
        return 0;
    }
    int highest = -1;
    withArray(host, kind, [&](auto& a) {
        for (int i : a.Indices())
            if (i < kTemplateItemIndex) highest = std::max(highest, i);
    });
    return static_cast<int16_t>(highest + 1);
}

// Finds or creates the control; null comes back only for an unknown kind or a negative index. The
// array keeps ownership, so the pointer must not be used after the item is unloaded.
Control* frGetObj(HostForm& host, int16_t kind, int controlIndex) {
    if (!kindInRange(kind)) {
        suReportFault("frGetObj", "element kind " + std::to_string(kind) + " is unknown");
        return nullptr;
    }
    if (controlIndex < 0) return nullptr;
    // Asked before any indexing, which would itself create the item. Only a new item gets the
    // stacking or reset below; an existing one keeps its place and content.
    bool exists = false;
    withArray(host, kind, [&](auto& a) { exists = a.Exists(controlIndex); });
    if (!exists) {
        switch (kind) {
        // Puts a new label on top of the controls already on the picture.
        case kElLabel: host.SomeLabel[controlIndex].raise(); break;
        case kElCombo:
            // The designer's cover is drawn by frDrawComboCover as the
            // record form draws the combo.
            host.SomeCombo[controlIndex];
            host.ComboPic[controlIndex];
            break;
        case kElShape:
            // Shapes go to the bottom so that they do not cover the fields. On the designer the
            // drawn figure is lowered second and so ends up beneath the area that takes the
            // pointer.
            host.SomeGr[controlIndex].lower();
            if (auto* r = host.SomeGrR()) (*r)[controlIndex].lower();
            break;
        case kElRichText: formHooks().rtfResetBox(host.SomeRTF[controlIndex]); break;
        default: withArray(host, kind, [&](auto& a) { a[controlIndex]; }); break;
        }
    }
    // On the designer the caller gets the cover in place of the combo, so whatever it places,
    // shows or hides is the cover.
    if (kind == kElCombo && host.isDesigner()) return &host.ComboPic[controlIndex];
    Control* out = nullptr;
    withArray(host, kind, [&](auto& a) { out = &a[controlIndex]; });
    return out;
}

// A picture without the property yields a null pointer. The address comparison also turns away a
// picture that carries the property but is not that host's own MainPic.
HostForm* frHostOfMainPic(const PicBox& picture) {
    auto* host = static_cast<HostForm*>(picture.property(kHostProperty).value<void*>());
    return host && &host->MainPic == &picture ? host : nullptr;
}

// Null while FormFormI is -1 or past the end of the table. The pointer leads into FormsTable
// itself, so fetch it again after the table has changed instead of keeping it.
FormRec* frHostForm(HostForm& host) {
    if (host.FormFormI < 0 || static_cast<size_t>(host.FormFormI) >= FormsTable.size()) return nullptr;
    return &FormsTable[static_cast<size_t>(host.FormFormI)];
}

// elementIndex counts over all elements of the form, while controls are numbered within their
// kind, so frCtlIndex translates between the two. A control not yet loaded is created by frGetObj,
// and a negative control index ends as null there.
Control* frElObj(HostForm& host, int elementIndex) {
    FormRec* form = frHostForm(host);
    if (!form || elementIndex < 0 || static_cast<size_t>(elementIndex) >= form->elements.size())
        return nullptr;
    const int16_t kind = form->elements[static_cast<size_t>(elementIndex)].kind;
    return frGetObj(host, kind, frCtlIndex(host.FormFormI, kind, elementIndex));
}

void frUnloadEls(HostForm& host) {
    // Cleared before any control goes, so that a handler running during the unload gets null from
    // frHostForm and frElObj instead of an element whose control is disappearing.
    host.FormFormI = -1;
    for (int16_t k = 0; k < kElKindCount; ++k) {
        withArray(host, k, [&](auto& a) {
            for (int i : a.Indices()) {
                // Template items are not tied to a form and stay loaded.
                if (i >= kTemplateItemIndex) continue;
                // Item 0 stays loaded but must not go on showing the element
                // of a form that is gone.
                if (i == 0) {
                    a[0].SetVisible(false);
                    // Exists is asked first because indexing alone would create the cover.
                    if (k == kElCombo && host.ComboPic.Exists(0)) host.ComboPic[0].SetVisible(false);
                    if (k == kElShape)
                        if (auto* r = host.SomeGrR(); r && r->Exists(0)) (*r)[0].SetVisible(false);
                    continue;
                }
                // The cover and the designer's figure share the index of their control but live in
                // arrays of their own. Without these unloads they would stay on the picture after
                // the control is gone.
                if (k == kElCombo) host.ComboPic.Unload(i);
                if (k == kElShape)
                    if (auto* r = host.SomeGrR()) r->Unload(i);
                a.Unload(i);
            }
        });
    }
}
