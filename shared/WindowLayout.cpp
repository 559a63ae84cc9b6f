#include "shared/WindowLayout.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pt {

namespace {

bool IsOption(const WindowLayout& window, int i) {
    return window.controls[static_cast<std::size_t>(i)].kind == ControlKind::OptionButton;
}

bool SameGroup(const ControlLayout& a, const ControlLayout& b) {
    if (!a.container || !b.container) return a.container == b.container;
    return std::strcmp(a.container, b.container) == 0;
}

// The indexes of the controls that pass `keep`, in tab-index order.
std::vector<int> InTabOrder(const WindowLayout& window, const std::function<bool(int)>& keep) {
    std::vector<int> order;
    for (std::size_t i = 0; i < window.controls.size(); ++i) {
        if (keep(static_cast<int>(i))) order.push_back(static_cast<int>(i));
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return window.controls[static_cast<std::size_t>(a)].tabIndex <
               window.controls[static_cast<std::size_t>(b)].tabIndex;
    });
    return order;
}

std::vector<int> GroupOf(const WindowLayout& window, int option) {
    const ControlLayout& o = window.controls[static_cast<std::size_t>(option)];
    return InTabOrder(window, [&](int i) {
        const ControlLayout& c = window.controls[static_cast<std::size_t>(i)];
        return c.kind == ControlKind::OptionButton && c.tabStop && SameGroup(c, o);
    });
}

// Whether the option button is its group's stop.
bool IsGroupStop(const WindowLayout& window, int option, const std::function<bool(int)>& selected) {
    if (selected(option)) return true;
    const std::vector<int> group = GroupOf(window, option);
    const bool any = std::any_of(group.begin(), group.end(), selected);
    return !any && !group.empty() && group.front() == option;
}

}  // namespace

int NextTabStop(const WindowLayout& window, int from, bool forward,
                const std::function<bool(int)>& available,
                const std::function<bool(int)>& selected) {
    const std::vector<int> stops = InTabOrder(
        window, [&](int i) { return window.controls[static_cast<std::size_t>(i)].tabStop; });
    const int n = static_cast<int>(stops.size());
    if (n == 0) return -1;
    const auto at = std::find(stops.begin(), stops.end(), from);
    int pos = at == stops.end() ? (forward ? -1 : n) : static_cast<int>(at - stops.begin());
    for (int step = 0; step < n; ++step) {
        pos = ((forward ? pos + 1 : pos - 1) % n + n) % n;
        const int candidate = stops[static_cast<std::size_t>(pos)];
        if (candidate == from) continue;
        if (IsOption(window, candidate) && !IsGroupStop(window, candidate, selected)) continue;
        if (available(candidate)) return candidate;
    }
    return -1;
}

int NextInGroup(const WindowLayout& window, int from, bool forward) {
    const std::vector<int> group = GroupOf(window, from);
    const auto at = std::find(group.begin(), group.end(), from);
    if (at == group.end()) return from;
    const int n = static_cast<int>(group.size());
    const int pos = static_cast<int>(at - group.begin());
    return group[static_cast<std::size_t>(((forward ? pos + 1 : pos - 1) % n + n) % n)];
}

PixelRect KeepInside(PixelRect window, PixelRect area) {
    const int right = area.left + area.width, bottom = area.top + area.height;
    window.left = std::max(area.left, std::min(window.left, right - window.width));
    window.top = std::max(area.top, std::min(window.top, bottom - window.height));
    return window;
}

}  // namespace pt
