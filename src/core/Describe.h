#pragma once

#include <QString>

#include <exception>

namespace tamrix {

// The text a log line or a message gives for a failure: the exception's own what(), or
// "unknown error" for anything that is not a std::exception.
[[nodiscard]] QString describe(const std::exception_ptr &error);

} // namespace tamrix
