// A list of 32-bit integers that remembers where its last search found a value.
#pragma once
#include <QList>

namespace korvex {

class IntList {
public:
    int lastind = -1; // index found by the last indexOf, -1 when not found

    void Add(int value) { items_.append(value); }
    int indexOf(int value) {
        lastind = static_cast<int>(items_.indexOf(value));
        return lastind;
    }
    // Reads outside the list give 0 and writes outside it are ignored.
    int Rc(int index) const { return index >= 0 && index < Count() ? items_.at(index) : 0; }
    void Wc(int index, int value) {
        if (index >= 0 && index < Count())
            items_[index] = value;
    }
    void Delete(int index) {
        if (index >= 0 && index < Count())
            items_.removeAt(index);
    }
    void Clear() {
        items_.clear();
        lastind = -1;
    }
    int Count() const { return static_cast<int>(items_.size()); }

private:
    QList<int> items_;
};

} // namespace korvex
