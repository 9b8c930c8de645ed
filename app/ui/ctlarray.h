// Control arrays: sparse maps from index to control. Asking for an index that
// has no control yet creates it (as loading an array item does): a child of
// the array's parent, hidden until shown, its Index() set. The parent owns
// the controls; Unload deletes one.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

template <class C>
class ControlArray {
public:
    // Makes the control of an index; by default `new C(parent)`. The factory
    // is where the window connects the new item's events.
    using Factory = std::function<C*(QWidget* parent, int index)>;

    explicit ControlArray(QWidget* parent, Factory factory = {})
        : parent_(parent), factory_(std::move(factory)) {}

    // The control of an index, created when it does not exist.
    C& operator[](int index) {
        if (C* c = find(index)) return *c;
        C* c = factory_ ? factory_(parent_, index) : new C(parent_);
        c->SetIndex(index);
        c->hide();
        items_[index] = c;
        return *c;
    }
    // The control of an index, or nullptr when it does not exist.
    C* find(int index) const {
        auto it = items_.find(index);
        return it == items_.end() ? nullptr : it->second.data();
    }
    bool Exists(int index) const { return find(index) != nullptr; }
    // Deletes the control of an index (nothing when there is none).
    void Unload(int index) {
        auto it = items_.find(index);
        if (it == items_.end()) return;
        delete it->second.data();
        items_.erase(it);
    }
    // Indexes of the existing controls, ascending.
    std::vector<int> Indices() const {
        std::vector<int> out;
        for (const auto& [i, c] : items_)
            if (c) out.push_back(i);
        return out;
    }
    int Count() const { return static_cast<int>(Indices().size()); }
    // Lowest and highest existing index; 0 and -1 when the array is empty.
    int LBound() const {
        auto v = Indices();
        return v.empty() ? 0 : v.front();
    }
    int UBound() const {
        auto v = Indices();
        return v.empty() ? -1 : v.back();
    }

private:
    QPointer<QWidget> parent_;
    Factory factory_;
    std::map<int, QPointer<C>> items_;
};
