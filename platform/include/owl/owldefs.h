// ObjectWindows: the common definitions — class pointer types, error
// codes, TMessage and the response tables that route messages to member
// functions.
#ifndef OWL_OWLDEFS_H_
#define OWL_OWLDEFS_H_

#include <windows.h>

#include <type_traits>

class TModule;
class TApplication;
class TWindowsObject;
class TWindow;
typedef TModule* PTModule;
typedef TApplication* PTApplication;
typedef TWindowsObject* PTWindowsObject;
typedef TWindow* PTWindow;

// Error codes, given to TModule::Error and kept in Status.  Only their
// values are relied on: -3 for a main window that could not be made and
// -6 for the low-memory check of MakeWindow.
#define EM_INVALIDWINDOW (-1)      // a window could not be created
#define EM_OUTOFMEMORY (-2)        // an object could not be allocated (for programs; unused here)
#define EM_INVALIDMAINWINDOW (-3)  // InitInstance made no main window
#define EM_INVALIDCHILD (-4)       // a child window could not be created
#define EM_INVALIDCLIENT (-5)      // a client window could not be created
#define EM_LOWMEMORY (-6)          // MakeWindow found memory running low
#define EM_INVALIDMODULE (-7)      // a module could not be set up

// A message as the response functions receive it.  WP and LP are the
// bytes and words of WParam and LParam, filled when the message is
// built; Result is what the window procedure returns.
struct TMessage {
  HWND Receiver;
  UINT Message;
  WPARAM WParam;
  LPARAM LParam;
  struct {
    BYTE Lo;
    BYTE Hi;
  } WP;
  struct {
    WORD Lo;
    WORD Hi;
  } LP;
  LRESULT Result;
};
typedef TMessage& RTMessage;

// Builds a TMessage with Result 0.
TMessage MakeTMessage(HWND receiver, UINT message, WPARAM wparam, LPARAM lparam);

// The window procedure of every window ObjectWindows creates: it hands
// each message to the window's object.
LRESULT CALLBACK StdWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// ---------------------------------------------------------------------------
// Response tables
//
// Each class that answers messages has one static table of entries; a
// message is looked up in the object's own class's table, then in its
// base class's and so on; when no table has it, DefWndProc answers it.
// WM_COMMAND is looked up by its command id (EV_COMMAND, any notification
// code; the code is in LP.Hi) before the message itself (EV_MESSAGE) at
// each level.  In the class:
//
//   class TMyWindow : public TWindow {
//     ...
//     void WMTimer(RTMessage msg);
//     void HandleApply(RTMessage msg);
//     DECLARE_RESPONSE_TABLE(TMyWindow);
//   };
//
// and in one source file:
//
//   DEFINE_RESPONSE_TABLE(TMyWindow, TWindow)
//     EV_MESSAGE(WM_TIMER, WMTimer)
//     EV_COMMAND(108, HandleApply)
//   END_RESPONSE_TABLE
//
// A handler may be a member of the class or of a base class, virtual or
// not; a linear scan of a few entries per level finds it.
// DECLARE_RESPONSE_TABLE leaves the access of what follows public.

enum class TResponseKind : unsigned char { kEnd, kMessage, kCommand };

struct TResponseEntry {
  TResponseKind Kind;
  UINT Key;  // the message, or the command id
  void (*Handler)(TWindowsObject& receiver, TMessage& message);
};

struct TResponseTable {
  const TResponseTable* Base;     // the base class's table; null for TWindowsObject's
  const TResponseEntry* Entries;  // ends with a kEnd entry

  // The entry for `message` (with `wparam` for WM_COMMAND) in this table
  // or the nearest base table that has one; null when none has.
  const TResponseEntry* Find(UINT message, WPARAM wparam) const;
};

namespace owl_detail {
template <class T, auto Function>
void CallHandler(TWindowsObject& receiver, TMessage& message) {
  (static_cast<T&>(receiver).*Function)(message);
}
}  // namespace owl_detail

#define DECLARE_RESPONSE_TABLE(cls)                                            \
 public:                                                                       \
  static const ::TResponseTable& StaticResponseTable();                       \
  const ::TResponseTable& GetResponseTable() const override {                 \
    return cls::StaticResponseTable();                                         \
  }                                                                            \
  static_assert(true, "")

#define DEFINE_RESPONSE_TABLE(cls, base)                                       \
  const ::TResponseTable& cls::StaticResponseTable() {                         \
    using TResponseSelf_ = cls;                                                \
    using TResponseBase_ = base;                                               \
    static_assert(std::is_base_of_v<TResponseBase_, TResponseSelf_>,           \
                  #base " must be a base class of " #cls);                     \
    static const ::TResponseEntry entries_[] = {
#define EV_MESSAGE(message, function)                                          \
  {::TResponseKind::kMessage, static_cast<UINT>(message),                      \
   &::owl_detail::CallHandler<TResponseSelf_, &TResponseSelf_::function>},
#define EV_COMMAND(id, function)                                               \
  {::TResponseKind::kCommand, static_cast<UINT>(id),                           \
   &::owl_detail::CallHandler<TResponseSelf_, &TResponseSelf_::function>},
#define END_RESPONSE_TABLE                                                     \
  {::TResponseKind::kEnd, 0, nullptr}};                                        \
  static const ::TResponseTable table_ = {&TResponseBase_::StaticResponseTable(), entries_}; \
  return table_;                                                               \
  }

#endif  // OWL_OWLDEFS_H_
