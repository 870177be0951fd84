// The parts of the run-time library whose behaviour differs from the
// host's: the 15-bit random generator and text-mode file streams.
#ifndef WIN16_RTL_H_
#define WIN16_RTL_H_

#include <stdint.h>

#include <memory>

namespace rtl {

constexpr int kRandMax = 0x7FFF;

// state = state * 22695477 + 1 (mod 2^32); returns bits 16-30 of the new
// state, 0 to 32767.
int rand();
// Sets the state to `seed`.
void srand(uint32_t seed);

enum class OpenMode { kText, kBinary };

// An input file stream over a DOS-form path (mapped like every path of the
// layer).  Text mode means what it meant on DOS: every carriage return is
// dropped and the first byte 26 ends the file.
class ifstream {
 public:
  ifstream();
  explicit ifstream(const char* path, OpenMode mode = OpenMode::kText);
  ifstream(const ifstream&) = delete;
  ifstream& operator=(const ifstream&) = delete;
  ~ifstream();

  // Opens `path` for reading; the file is never created.  On failure the
  // stream is not open and fail() is true.
  void open(const char* path, OpenMode mode = OpenMode::kText);
  bool is_open() const;
  void close();

  bool good() const;  // open, and neither end of file nor an error met
  bool eof() const;   // the end of the file was met
  bool fail() const;  // not open, or a read error
  bool bad() const;   // a read error

  // Returns the next byte (0-255), or -1 at the end of the file.
  int get();

  // Reads one line into `buffer` (room for `size` bytes, size >= 1): bytes
  // are stored until size - 1 are stored, a line feed is met (consumed and
  // not stored) or the file ends; the text is always terminated.  gcount()
  // then tells how many bytes were consumed, the line feed included.  A
  // line longer than size - 1 continues at the next call.
  ifstream& getline(char* buffer, int size);
  long gcount() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace rtl

#endif  // WIN16_RTL_H_
