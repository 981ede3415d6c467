#pragma once

#include <array>
#include <cstddef>

namespace tq {

// An indexed control array whose elements are reached by a scoped enum naming what each one
// is (cmdDown[DownCommand::PowerOff]) instead of a bare number. `Index` lists the elements
// in the array's design order, numbered from 0, and ends with `Count`; the enum's numbers
// stay the design indices, which the controls' objectNames carry (cmdDown_5).
template <typename Control, typename Index> class ControlArray {
public:
    static constexpr std::size_t kSize = std::size_t(Index::Count);

    ControlArray() = default;
    // One value per element in the enum's order: a table of widths, captions or states.
    template <typename... Values>
    constexpr ControlArray(const Values &...values) : m_items{static_cast<Control>(values)...} {
        static_assert(sizeof...(Values) == kSize, "one value per element");
    }

    Control &operator[](Index index) { return m_items[std::size_t(index)]; }
    const Control &operator[](Index index) const { return m_items[std::size_t(index)]; }

    static constexpr std::size_t size() { return kSize; }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::array<Control, kSize> m_items{};
};

// Every index of an enum that ends with `Count`, in order, for loops that make or walk each
// element of a control array by its index.
template <typename Index> constexpr auto AllIndices() {
    std::array<Index, std::size_t(Index::Count)> all{};
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = Index(i);
    return all;
}

} // namespace tq
