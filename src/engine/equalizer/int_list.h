// A list of 32-bit integers that remembers where its last search found a value.
#pragma once
#include <QList>

namespace korvex {

class IntList {
public:
    int lastIndex = -1; // index found by the last indexOf, -1 when not found

    void add(int value) { items_.append(value); }
    int indexOf(int value) {
        lastIndex = static_cast<int>(items_.indexOf(value));
        return lastIndex;
    }
    // Reads outside the list give 0 and writes outside it are ignored.
    int at(int index) const { return index >= 0 && index < count() ? items_.at(index) : 0; }
    void set(int index, int value) {
        if (index >= 0 && index < count())
            items_[index] = value;
    }
    void removeAt(int index) {
        if (index >= 0 && index < count())
            items_.removeAt(index);
    }
    void clear() {
        items_.clear();
        lastIndex = -1;
    }
    int count() const { return static_cast<int>(items_.size()); }

private:
    QList<int> items_;
};

} // namespace korvex
