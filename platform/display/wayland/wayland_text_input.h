// Text from the compositor's input method (text-input-v3), where it
// offers one: while a window of the program has the keyboard and an edit
// control of it the focus, the text input is enabled with the caret's
// box, so that the input method places its window there; the strings it
// commits come to that window as typed text (kCharacters events), and
// what it is still composing (the pre-edit) as kComposition events, for
// the edit control to show at its caret (the pre-edit's own cursor is
// not shown: the caret stays after it).
#ifndef WIN16_DISPLAY_WAYLAND_WAYLAND_TEXT_INPUT_H_
#define WIN16_DISPLAY_WAYLAND_WAYLAND_TEXT_INPUT_H_

#include <wayland-client.h>

#include <optional>
#include <string>

#include "pixels/surface.h"

struct zwp_text_input_manager_v3;
struct zwp_text_input_v3;

namespace win16::display::wayland {

struct Session;

class TextInput {
 public:
  // Without `manager` (the compositor offers no text input) or a seat,
  // it does nothing.
  TextInput(Session* session, zwp_text_input_manager_v3* manager, wl_seat* seat);
  ~TextInput();
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;

  // `surface` takes typed text with its caret at `caret` (surface
  // coordinates); nullopt: it takes none.  Only changes reach the
  // compositor.
  void Want(wl_surface* surface, const std::optional<pixels::IntRect>& caret);
  // `surface` is about to be destroyed.
  void Forget(wl_surface* surface);

  // Listener entries.
  void Enter(wl_surface* surface);
  void Leave();
  void PreeditString(const char* text);
  void CommitString(const char* text);
  void Done();

 private:
  // Enables, moves or disables the text input as the focus and the
  // program's wish now say, in one commit.
  void Update();
  // Tells the program what is being composed, when that changed.
  void Compose(const std::string& text);
  uint32_t FocusWindow() const;

  Session* session_;
  zwp_text_input_v3* input_ = nullptr;
  wl_surface* focus_ = nullptr;   // the compositor's text-input focus
  wl_surface* wanted_ = nullptr;  // the surface whose edit control has the focus
  pixels::IntRect caret_;
  bool enabled_ = false;
  pixels::IntRect sent_caret_;
  std::string committed_, preedit_;  // pending until done
  std::string composing_;            // the pre-edit the program was told of
};

}  // namespace win16::display::wayland

#endif  // WIN16_DISPLAY_WAYLAND_WAYLAND_TEXT_INPUT_H_
