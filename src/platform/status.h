// The outcome of an operation: success, or a failure of some kind with a
// message that says what went wrong. The kind lets a caller act on a missing
// file, a held lock or a damaged file without asking the file system again.
#ifndef BFTEXT_PLATFORM_STATUS_H_
#define BFTEXT_PLATFORM_STATUS_H_

#include <string>
#include <utility>

namespace bftext {

class [[nodiscard]] Status {
 public:
  enum class Kind {
    kOk,
    kError,     // a failure of no kind below
    kNotFound,  // the file or folder is not there
    kBusy,      // another run holds its lock
    kDamaged,   // the file is there but its contents are not what they must be
    kIoError,   // the system failed to read, write or sync it
    kRefused,   // the system refused it: no permission, or not a regular file
  };

  // A success.
  Status() = default;

  // A failure; `message` names the file and what is wrong with it.
  static Status error(std::string message) {
    return Status(Kind::kError, std::move(message));
  }
  static Status not_found(std::string message) {
    return Status(Kind::kNotFound, std::move(message));
  }
  static Status busy(std::string message) {
    return Status(Kind::kBusy, std::move(message));
  }
  static Status damaged(std::string message) {
    return Status(Kind::kDamaged, std::move(message));
  }
  static Status io_error(std::string message) {
    return Status(Kind::kIoError, std::move(message));
  }
  static Status refused(std::string message) {
    return Status(Kind::kRefused, std::move(message));
  }

  // This failure's kind with `message` in its place; a success stays one.
  Status with_message(std::string message) const {
    return ok() ? Status() : Status(kind_, std::move(message));
  }

  bool ok() const { return kind_ == Kind::kOk; }
  Kind kind() const { return kind_; }
  bool is_not_found() const { return kind_ == Kind::kNotFound; }
  bool is_busy() const { return kind_ == Kind::kBusy; }
  bool is_damaged() const { return kind_ == Kind::kDamaged; }
  bool is_io_error() const { return kind_ == Kind::kIoError; }
  bool is_refused() const { return kind_ == Kind::kRefused; }
  const std::string& message() const { return message_; }

 private:
  Status(Kind kind, std::string message) : message_(std::move(message)), kind_(kind) {}

  std::string message_;
  Kind kind_ = Kind::kOk;
};

}  // namespace bftext

#endif  // BFTEXT_PLATFORM_STATUS_H_
