// ObjectWindows: TScrollBar, an object bound to a scroll bar control of
// a dialog.
//
// The object keeps the range and the position (every position clamped
// into the range) and writes them to the control; the dialog hands it the
// SB_ codes of the control's WM_HSCROLL / WM_VSCROLL, and it moves by
// LineMagnitude (1) and PageMagnitude (10).
#ifndef OWL_SCROLLBA_H_
#define OWL_SCROLLBA_H_

#include <owl/windobj.h>

class TScrollBar : public TWindowsObject {
 public:
  // The control `resource_id` of `parent`'s dialog.
  TScrollBar(PTWindowsObject parent, int resource_id, PTModule module = nullptr);

  int LineMagnitude = 1;
  int PageMagnitude = 10;

  // Attaches to the control (inside the parent's SetupWindow); FALSE with
  // Status EM_INVALIDCHILD when the dialog has no such control.
  BOOL Create() override;
  // Sets the range 0..100 unless SetRange came first.
  void SetupWindow() override;

  // `low` > `high` is taken as high..low.
  void SetRange(int low, int high);
  void GetRange(int& low, int& high) const;
  // Clamped into the range.
  void SetPosition(int position);
  int GetPosition() const { return position_; }
  // Moves by `delta`, clamped; returns the new position.
  int DeltaPos(int delta);

  // The SB_ code of a scroll message (WParam) applied to the position.
  virtual void HandleScroll(RTMessage message);
  virtual void SBLineUp(RTMessage message);
  virtual void SBLineDown(RTMessage message);
  virtual void SBPageUp(RTMessage message);
  virtual void SBPageDown(RTMessage message);
  virtual void SBThumbPosition(RTMessage message);
  virtual void SBThumbTrack(RTMessage message);
  virtual void SBTop(RTMessage message);
  virtual void SBBottom(RTMessage message);

  int ResourceId() const { return resource_id_; }

 private:
  void Push();  // range and position to the control

  int resource_id_;
  int low_ = 0, high_ = 100;
  int position_ = 0;
  bool range_set_ = false;
};

typedef TScrollBar* PTScrollBar;

#endif  // OWL_SCROLLBA_H_
