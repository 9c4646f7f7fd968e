#pragma once

#include <string>
#include <utility>
#include <variant>

namespace pk {

// Why the core did not do what it was asked, in words for a person. The message is complete: a
// front end shows it as it stands, in a box or after the program's name on standard error, and
// adds nothing but that. It is text in the disk's 8-bit character set: plain ASCII, but for the
// disk names and file names it quotes.
struct Refusal {
  std::string message;
};

inline Refusal Refuse(std::string message) {
  return Refusal{std::move(message)};
}

// The outcome of a request that the core may refuse: done, with its value, or refused, with why.
// A refused request has changed nothing unless its contract says otherwise. Failed I/O is not a
// refusal: it throws FileError (platform/fileerror.h), and programming errors are not refusals
// either.
template <typename T = void>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
  Outcome(Refusal refusal) : m_state(std::in_place_index<1>, std::move(refusal)) {}

  explicit operator bool() const { return m_state.index() == 0; }
  bool Refused() const { return m_state.index() == 1; }

  // The value of a request that was done.
  T& Value() & { return std::get<0>(m_state); }
  const T& Value() const& { return std::get<0>(m_state); }
  T&& Value() && { return std::get<0>(std::move(m_state)); }
  T* operator->() { return &Value(); }
  const T* operator->() const { return &Value(); }
  T& operator*() & { return Value(); }
  const T& operator*() const& { return Value(); }

  // Why the request was refused; empty when it was done.
  const std::string& Message() const {
    static const std::string kNone;
    return Refused() ? std::get<1>(m_state).message : kNone;
  }

 private:
  std::variant<T, Refusal> m_state;
};

template <>
class [[nodiscard]] Outcome<void> {
 public:
  Outcome() = default;
  Outcome(Refusal refusal) : m_message(std::move(refusal.message)), m_refused(true) {}

  explicit operator bool() const { return !m_refused; }
  bool Refused() const { return m_refused; }
  const std::string& Message() const { return m_message; }

 private:
  std::string m_message;
  bool m_refused = false;
};

// The outcome of a request without a value that was done.
inline Outcome<> Done() {
  return {};
}

}  // namespace pk
