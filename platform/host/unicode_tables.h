// Unicode data the layer needs: simple case mappings, simple case
// folding and the letter classes (generated: platform/host/unicode_tables.cc).
#ifndef WIN16_HOST_UNICODE_TABLES_H_
#define WIN16_HOST_UNICODE_TABLES_H_

#include <cstddef>

namespace win16::host::unicode {

// Code points first, first + stride, ... up to last map to themselves
// plus delta; the runs are sorted and do not overlap.
struct CaseRun {
  char32_t first, last;
  int delta;
  int stride;
};

struct CodeRange {
  char32_t first, last;  // inclusive
};

extern const CaseRun kLowerRuns[];
extern const size_t kLowerRunsCount;
extern const CaseRun kUpperRuns[];
extern const size_t kUpperRunsCount;
extern const CaseRun kFoldRuns[];
extern const size_t kFoldRunsCount;
extern const CodeRange kAlphabetic[];
extern const size_t kAlphabeticCount;
extern const CodeRange kUppercase[];
extern const size_t kUppercaseCount;
extern const CodeRange kLowercase[];
extern const size_t kLowercaseCount;

}  // namespace win16::host::unicode

#endif  // WIN16_HOST_UNICODE_TABLES_H_
