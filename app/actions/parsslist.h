// A list of items kept flattened in an owner's parameter string: the count
// under prefix + "_n" and each key of item i under prefix + "_" + i + "_" +
// key (a form's popup menu: "pmenu_n", "pmenu_0_name", "pmenu_0_script").
// A bound list box shows each item's "name".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The list box the list keeps in step (the designer binds a real one).
class ParSSListView {
public:
    virtual ~ParSSListView() = default;
    virtual void clear() = 0;
    virtual void addLine(const std::string& text) = 0;
    virtual void setLineText(int32_t line, const std::string& text) = 0;
    virtual void selectLine(int32_t line) = 0;
    virtual void beep() = 0;
};

class ParSSListClass {
public:
    // Loads the list from owner: prefix + "_n" items, each from the pairs
    // whose names begin with prefix + "_" + i + "_". The list box is not
    // touched.
    void InitByParSS(const std::string& owner, const std::string& prefix);
    // Writes the count and every item's pairs into owner (pairs of deleted
    // items beyond the count stay; readers ignore them).
    void ApplyToParSS(std::string& owner) const;
    // Appends an item with only "name"; refills the list box and selects it.
    void Add(const std::string& name);
    // Removes item i (-1: a beep); selects line i, else the last line.
    void Delete(int32_t i);
    // Swap item i with its neighbour and select where it went; nothing at
    // the ends.
    void MoveUp(int32_t i);
    void MoveDown(int32_t i);
    // Binds the list box (may be null), refills it and selects line 0.
    void SetListBox(ParSSListView* view);
    // A key of item i ("" / 0 when absent or i is out of range).
    std::string GetPar(int32_t i, const std::string& key) const;
    int32_t GetParL(int32_t i, const std::string& key) const;
    // Sets a key of item i; "name" also changes the list-box line.
    void SetPar(int32_t i, const std::string& key, const std::string& value);
    // Refills the list box with every item's "name".
    void UpdateListBox();

    int32_t ItemN = 0;
    std::vector<std::string> ItemParSS;
    std::string KeyPrefix;

private:
    bool valid(int32_t i) const { return i >= 0 && i < ItemN; }
    void select(int32_t line);
    ParSSListView* mLB = nullptr;
};
