/*
 * Turns the compositor's text-input events into the session's kCharacters and kComposition events,
 * and tells the compositor when and where text is wanted. Strings are only stored as they arrive;
 * Done applies them together. Enter, Want and Forget change the focus or the wish, then leave it
 * to Update to compare the two and send requests only when the outcome or the caret differs from
 * what was last committed.
 */
#include "display/wayland/wayland_text_input.h"

#include "display/wayland/wayland_top_level.h"
#include "text-input-unstable-v3-client-protocol.h"

namespace win16::display::wayland {
namespace {

TextInput* Of(void* data) { return static_cast<TextInput*>(data); }

const zwp_text_input_v3_listener kListener = {
    [](void* data, zwp_text_input_v3*, wl_surface* surface) { Of(data)->Enter(surface); },
    [](void* data, zwp_text_input_v3*, wl_surface*) { Of(data)->Leave(); },
    [](void* data, zwp_text_input_v3*, const char* text, int32_t, int32_t) {
      Of(data)->PreeditString(text);
    },
    [](void* data, zwp_text_input_v3*, const char* text) { Of(data)->CommitString(text); },
    // No surrounding text is sent, so none can be asked to go.
    [](void*, zwp_text_input_v3*, uint32_t, uint32_t) {},
    [](void* data, zwp_text_input_v3*, uint32_t) { Of(data)->Done(); }};

}  // namespace

TextInput::TextInput(Session* session, zwp_text_input_manager_v3* manager, wl_seat* seat)
    : session_(session) {
  // input_ stays null here; Update and the destructor test for it, so the other methods need no
  // check of their own.
  if (manager == nullptr || seat == nullptr) return;
  input_ = zwp_text_input_manager_v3_get_text_input(manager, seat);
  zwp_text_input_v3_add_listener(input_, &kListener, this);
}

TextInput::~TextInput() {
  if (input_ != nullptr) zwp_text_input_v3_destroy(input_);
}

void TextInput::Want(wl_surface* surface, const std::optional<pixels::IntRect>& caret) {
  if (caret) {
    wanted_ = surface;
    caret_ = *caret;
  } else if (wanted_ == surface) {
    // A window withdraws only its own wish: a late nullopt from one cannot cancel what another has
    // asked for since.
    wanted_ = nullptr;
  }
  Update();
}

void TextInput::Forget(wl_surface* surface) {
  if (focus_ == surface) focus_ = nullptr;
  if (wanted_ == surface) wanted_ = nullptr;
  Update();
}

void TextInput::Enter(wl_surface* surface) {
  focus_ = surface;
  // A new focus starts disabled: what it is to take is sent again.
  enabled_ = false;
  Update();
}

void TextInput::Leave() {
  focus_ = nullptr;
  enabled_ = false;
  committed_.clear();
  preedit_.clear();
  Compose("");
}

void TextInput::PreeditString(const char* text) { preedit_ = text != nullptr ? text : ""; }

void TextInput::CommitString(const char* text) { committed_ = text != nullptr ? text : ""; }

uint32_t TextInput::FocusWindow() const {
  // A focus that is null or not among the session's views gives 0, and Done then drops its
  // strings.
  auto view = session_->views.find(focus_);
  return view != session_->views.end() ? view->second->top->Id() : 0;
}

void TextInput::Done() {
  std::string text, preedit;
  // Swapping empties the pending strings, so a done that brought no new pre-edit passes "" to
  // Compose and ends the composition.
  text.swap(committed_);
  preedit.swap(preedit_);
  uint32_t window = FocusWindow();
  if (window == 0) return;
  // The pre-edit goes, the committed text is typed, the new pre-edit
  // shows.
  if (!text.empty()) {
    Event typed;
    typed.type = Event::Type::kCharacters;
    typed.window_id = window;
    typed.text = std::move(text);
    session_->events.push_back(typed);
  }
  Compose(preedit);
}

void TextInput::Compose(const std::string& text) {
  if (text == composing_) return;
  composing_ = text;
  Event composing;
  composing.type = Event::Type::kComposition;
  composing.window_id = FocusWindow();
  composing.text = text;
  session_->events.push_back(composing);
}

void TextInput::Update() {
  if (input_ == nullptr) return;
  bool wanted = focus_ != nullptr && focus_ == wanted_;
  // Once enabled, only a changed caret gets in here, and it is sent without a second enable.
  if (wanted && (!enabled_ || caret_ != sent_caret_)) {
    if (!enabled_) {
      zwp_text_input_v3_enable(input_);
      zwp_text_input_v3_set_content_type(input_, ZWP_TEXT_INPUT_V3_CONTENT_HINT_NONE,
                                         ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL);
    }
    zwp_text_input_v3_set_cursor_rectangle(input_, caret_.left, caret_.top, caret_.Width(),
                                           caret_.Height());
    // The protocol holds the requests above back until this commit, which applies them together.
    zwp_text_input_v3_commit(input_);
    enabled_ = true;
    sent_caret_ = caret_;
  } else if (!wanted && enabled_) {
    zwp_text_input_v3_disable(input_);
    zwp_text_input_v3_commit(input_);
    enabled_ = false;
    Compose("");
  }
}

}  // namespace win16::display::wayland
