// A value or a named error: how engine calls that can fail report it.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace orvik {

enum class ErrorCode {
  kOpenFailed,   // the file could not be opened
  kReadFailed,   // reading stopped before the data ended
  kWriteFailed,  // the file could not be written
  kTruncated,    // the data ends before a field or block it announces
  kBadFormat,    // the data is not of the expected kind, or contradicts itself
  kUnsupported,  // a valid variant of the format that this program does not read
  kTooLarge,     // sizes beyond what the program accepts or memory can hold
};

struct Error {
  ErrorCode Code;
  std::string Message;
};

const char* ErrorCodeName(ErrorCode code);

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : data_(std::move(value)) {}      // NOLINT(google-explicit-constructor)
  Result(Error error) : data_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return data_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(data_); }
  const T& value() const& { return std::get<0>(data_); }
  T&& value() && { return std::get<0>(std::move(data_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const Error& error() const { return std::get<1>(data_); }

 private:
  std::variant<T, Error> data_;
};

// For calls that produce nothing but can fail.
struct Ok {};
using Status = Result<Ok>;

inline Error MakeError(ErrorCode code, std::string message) {
  return Error{code, std::move(message)};
}

}  // namespace orvik
