#pragma once
// Results that can fail: std::expected where the standard library offers it. libstdc++ 12 hides
// <expected> from compilers that do not report C++20 concepts in full (clang 14, which builds the
// fuzz targets), so those get a small stand-in with the same names and the members we use.

#if __has_include(<expected>)
#include <expected>
#endif

#if defined(__cpp_lib_expected)
namespace velvane {
using std::expected;
using std::unexpected;
}  // namespace velvane
#else
#include <type_traits>
#include <utility>
#include <variant>

namespace velvane {

template <class E>
class unexpected {
 public:
  explicit unexpected(E e) : err_(std::move(e)) {}
  const E& error() const& { return err_; }
  E& error() & { return err_; }
  E&& error() && { return std::move(err_); }

 private:
  E err_;
};
template <class E>
unexpected(E) -> unexpected<E>;

template <class T, class E>
class expected {
 public:
  expected() requires std::is_default_constructible_v<T> : v_(std::in_place_index<0>) {}
  template <class U = T>
    requires std::is_constructible_v<T, U&&>
  expected(U&& v) : v_(std::in_place_index<0>, std::forward<U>(v)) {}
  template <class G>
  expected(const unexpected<G>& u) : v_(std::in_place_index<1>, u.error()) {}
  template <class G>
  expected(unexpected<G>&& u) : v_(std::in_place_index<1>, std::move(u).error()) {}

  bool has_value() const { return v_.index() == 0; }
  explicit operator bool() const { return has_value(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T& operator*() & { return std::get<0>(v_); }
  const T& operator*() const& { return std::get<0>(v_); }
  T&& operator*() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  E& error() & { return std::get<1>(v_); }
  const E& error() const& { return std::get<1>(v_); }
  template <class U>
  T value_or(U&& d) const& {
    return has_value() ? value() : static_cast<T>(std::forward<U>(d));
  }

 private:
  std::variant<T, E> v_;
};

template <class E>
class expected<void, E> {
 public:
  expected() = default;
  template <class G>
  expected(const unexpected<G>& u) : err_(u.error()), ok_(false) {}
  template <class G>
  expected(unexpected<G>&& u) : err_(std::move(u).error()), ok_(false) {}
  bool has_value() const { return ok_; }
  explicit operator bool() const { return ok_; }
  void value() const {}
  const E& error() const& { return err_; }
  E& error() & { return err_; }

 private:
  E err_{};
  bool ok_ = true;
};

}  // namespace velvane
#endif
