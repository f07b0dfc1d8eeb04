#pragma once
// Callback<> is a parameterless callable; Callback<T> carries one argument.
#include <functional>

namespace engine {
template <class... Args>
using Callback = std::function<void(Args...)>;
}
