// TScrollBar: a scroll bar control of a dialog with its range and
// position kept by the object.
#include <owl/scrollba.h>

#include <algorithm>

TScrollBar::TScrollBar(PTWindowsObject parent, int resource_id, PTModule module)
    : TWindowsObject(parent, module), resource_id_(resource_id) {}

// Makes no window of its own: it takes over the control with this id in the parent, so the
// parent's window must exist first.
BOOL TScrollBar::Create() {
  if (HWindow != 0) return TRUE;
  HWND control = Parent != nullptr && Parent->HWindow != 0
                     ? GetDlgItem(Parent->HWindow, static_cast<INT>(resource_id_))
                     : 0;
  // A control that already has an object is refused, because a handle maps to one object only.
  if (control == 0 || TWindowsObject::FromHandle(control) != nullptr) {
    Status = EM_INVALIDCHILD;
    return FALSE;
  }
  // The control's messages go through the object from now on; its own
  // procedure answers what the object leaves (DefaultProc).
  {
    // While the scope lasts this object is the pending one, which lets StdWndProc attach it when
    // WM_NULL arrives.
    TCreationScope scope(this);
    DefaultProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(control, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(StdWndProc)));
    SendMessage(control, WM_NULL, 0, 0);  // the first message ties it to us
  }
  // The control was not tied to this object, so its former procedure is put back and it goes on
  // working alone.
  if (HWindow != control) {
    SetWindowLongPtr(control, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(DefaultProc));
    DefaultProc = nullptr;
    Status = EM_INVALIDCHILD;
    return FALSE;
  }
  SetupWindow();
  return Status == 0;
}

void TScrollBar::SetupWindow() {
  TWindowsObject::SetupWindow();
  // A range chosen before the window existed is kept; Push then hands it to the control.
  if (!range_set_) SetRange(0, 100);
  Push();
}

void TScrollBar::SetRange(int low, int high) {
  if (low > high) std::swap(low, high);
  low_ = low;
  high_ = high;
  range_set_ = true;
  // A position outside the new range moves to the nearer end: 80 becomes 50 when the range changes
  // to 0..50.
  position_ = std::clamp(position_, low_, high_);
  Push();
}

void TScrollBar::GetRange(int& low, int& high) const {
  low = low_;
  high = high_;
}

void TScrollBar::SetPosition(int position) {
  position_ = std::clamp(position, low_, high_);
  if (HWindow != 0) SetScrollPos(HWindow, SB_CTL, static_cast<INT>(position_), TRUE);
}

// Returns the position really reached, which may be less than asked: from 95 in 0..100, a delta of
// 10 gives 100.
int TScrollBar::DeltaPos(int delta) {
  SetPosition(position_ + delta);
  return position_;
}

void TScrollBar::Push() {
  if (HWindow == 0) return;
  // The range is set without a redraw, as the position call that follows redraws the bar once for
  // both.
  SetScrollRange(HWindow, SB_CTL, static_cast<INT>(low_), static_cast<INT>(high_), FALSE);
  SetScrollPos(HWindow, SB_CTL, static_cast<INT>(position_), TRUE);
}

// Reached from the parent's scroll handler, since a control's scroll messages go to its parent.
// Codes not listed, such as SB_ENDSCROLL, change nothing.
void TScrollBar::HandleScroll(RTMessage message) {
  switch (message.WParam) {
    case SB_LINEUP: SBLineUp(message); break;
    case SB_LINEDOWN: SBLineDown(message); break;
    case SB_PAGEUP: SBPageUp(message); break;
    case SB_PAGEDOWN: SBPageDown(message); break;
    case SB_THUMBPOSITION: SBThumbPosition(message); break;
    case SB_THUMBTRACK: SBThumbTrack(message); break;
    case SB_TOP: SBTop(message); break;
    case SB_BOTTOM: SBBottom(message); break;
    default: break;
  }
}

void TScrollBar::SBLineUp(RTMessage) { DeltaPos(-LineMagnitude); }
void TScrollBar::SBLineDown(RTMessage) { DeltaPos(LineMagnitude); }
void TScrollBar::SBPageUp(RTMessage) { DeltaPos(-PageMagnitude); }
void TScrollBar::SBPageDown(RTMessage) { DeltaPos(PageMagnitude); }
// The thumb's position is a signed 16-bit value in the low word.
void TScrollBar::SBThumbPosition(RTMessage message) {
  SetPosition(static_cast<SHORT>(message.LP.Lo));
}
void TScrollBar::SBThumbTrack(RTMessage message) {
  SetPosition(static_cast<SHORT>(message.LP.Lo));
}
void TScrollBar::SBTop(RTMessage) { SetPosition(low_); }
void TScrollBar::SBBottom(RTMessage) { SetPosition(high_); }
