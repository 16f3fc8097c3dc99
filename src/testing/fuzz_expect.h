// How a fuzzer stops on a broken property, so that libFuzzer keeps the input.
#ifndef BFTEXT_TESTING_FUZZ_EXPECT_H_
#define BFTEXT_TESTING_FUZZ_EXPECT_H_

#include <cstdio>
#include <cstdlib>

namespace bftext {

// Returns when `ok`; otherwise says "SUBJECT: WHAT" on standard error and
// aborts, which libFuzzer reports as a crash with its input.
inline void fuzz_expect(bool ok, const char* subject, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s: %s\n", subject, what);
  std::abort();
}

}  // namespace bftext

#endif  // BFTEXT_TESTING_FUZZ_EXPECT_H_
