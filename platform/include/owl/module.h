// ObjectWindows: TModule, a program module and the window objects it makes.
#ifndef OWL_MODULE_H_
#define OWL_MODULE_H_

#include <owl/owldefs.h>

#include <string>

class TModule {
 public:
  TModule(LPCSTR name, HINSTANCE instance, LPSTR command_line);
  TModule(const TModule&) = delete;
  TModule& operator=(const TModule&) = delete;
  virtual ~TModule() = default;

  HINSTANCE hInstance;
  LPSTR lpCmdLine;
  LPSTR Name;  // the module's own copy
  int Status = 0;

  // Reports error `error_code` (an EM_ value).  By default a message box
  // "Error code = N. Continue?" with the module's name as caption; Yes
  // goes on (the caller decides what that means: Run ends the program
  // after an error of its own), No also ends the message loop with
  // `error_code` as the quit code.  Headless displays answer Yes.
  virtual void Error(int error_code);

  // True when memory runs low: when a block of the size of ObjectWindows'
  // safety pool (8 KB) cannot be had from the global heap.  Tests make it
  // true with win16::testing::FailNthGlobalAllocation(1) (or override it).
  virtual BOOL LowMemory();

  // Checks an object before its window is made: null stays null; low
  // memory (Error(EM_LOWMEMORY)) or a nonzero Status (Error(Status))
  // delete the object and give null.
  virtual PTWindowsObject ValidWindow(PTWindowsObject object);

  // ValidWindow, then Create.  When the creation fails, calls Error with
  // the object's Status, deletes the object and returns null; otherwise
  // returns the object.
  virtual PTWindowsObject MakeWindow(PTWindowsObject object);

 private:
  std::string name_;
};

#endif  // OWL_MODULE_H_
