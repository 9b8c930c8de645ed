// The event-firing rules of the controls.
#include "ui/events.h"

// Decides which event a changed control fires by looking up its kind and the change in a fixed
// table; the muting flag is not consulted here.
int16_t ControlEventsMuted = 0;

namespace {

constexpr CtlEventRule kRules[] = {
    {CtlKind::TextBox, CtlChange::Text, CtlEvent::Change},
    {CtlKind::ComboBox, CtlChange::Text, CtlEvent::Change},
    {CtlKind::ComboBox, CtlChange::ListIndex, CtlEvent::Click},
    {CtlKind::ListBox, CtlChange::ListIndex, CtlEvent::Click},
    {CtlKind::CheckBox, CtlChange::Value, CtlEvent::Click},
    {CtlKind::OptionButton, CtlChange::Value, CtlEvent::Click},
    {CtlKind::ScrollBar, CtlChange::Value, CtlEvent::Change},
    {CtlKind::CommandButton, CtlChange::Pressed, CtlEvent::Click},
};

}  // namespace

std::span<const CtlEventRule> uiEventRules() { return kRules; }

std::optional<CtlEvent> uiEventFor(CtlKind kind, CtlChange change) {
    // A pair without a rule fires nothing: ComboBox with ListIndex gives Click, but TextBox with
    // ListIndex gives nullopt.
    for (const auto& r : kRules)
        if (r.kind == kind && r.change == change) return r.event;
    return std::nullopt;
}
