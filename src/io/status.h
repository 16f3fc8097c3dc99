// The outcome of an operation: success, or a message that says what went wrong.
#ifndef BFTEXT_IO_STATUS_H_
#define BFTEXT_IO_STATUS_H_

#include <string>
#include <utility>

namespace bftext {

class Status {
 public:
  // A success.
  Status() = default;

  // A failure; `message` names the file and what is wrong with it.
  static Status error(std::string message) { return Status(std::move(message), true); }

  bool ok() const { return !failed_; }
  const std::string& message() const { return message_; }

 private:
  Status(std::string message, bool failed)
      : message_(std::move(message)), failed_(failed) {}

  std::string message_;
  bool failed_ = false;
};

}  // namespace bftext

#endif  // BFTEXT_IO_STATUS_H_
