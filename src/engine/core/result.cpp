/*
 * Names each ErrorCode for messages; a value outside the enumerators leaves the switch and gets
 * "unknown".
 */
#include "core/result.h"

namespace orvik {

const char* ErrorCodeName(ErrorCode code) {
  switch (code) {
    case ErrorCode::kOpenFailed:
      return "open failed";
    case ErrorCode::kReadFailed:
      return "read failed";
    case ErrorCode::kWriteFailed:
      return "write failed";
    case ErrorCode::kTruncated:
      return "truncated";
    case ErrorCode::kBadFormat:
      return "bad format";
    case ErrorCode::kUnsupported:
      return "unsupported";
    case ErrorCode::kTooLarge:
      return "too large";
  }
  return "unknown";
}

}  // namespace orvik
